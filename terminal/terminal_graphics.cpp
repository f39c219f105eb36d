// The query: a kitty query image (a=q: checked, never stored or shown), xterm's
// XTSMGRAPHICS for the colour registers, the cell size report (CSI 16 t), then the primary
// device attributes, which every VT100-like terminal answers, last.
#include "terminal/terminal_graphics.h"

#include <sys/ioctl.h>

#include <cstring>
#include <vector>

#include "terminal/pixel_encoders.h"
#include "terminal/terminal_answer.h"

namespace {

constexpr char kKittyQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr char kRegistersQuery[] = "\x1b[?1;1;0S";
constexpr char kCellSizeQuery[] = "\x1b[16t";
constexpr char kDeviceAttributesQuery[] = "\x1b[c";

// The numbers of a CSI reply "ESC [ <prefix> n;n;... <final>" starting at `at`, or nothing.
std::optional<std::vector<int>> CsiNumbers(std::string_view text, std::size_t at, std::string_view prefix, char final,
                                           std::size_t& end) {
  if (text.compare(at, 2 + prefix.size(), std::string("\x1b[") + std::string(prefix)) != 0) return std::nullopt;
  std::vector<int> numbers{0};
  for (std::size_t i = at + 2 + prefix.size(); i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (numbers.back() > 100000) return std::nullopt;
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else if (c == ';') {
      numbers.push_back(0);
    } else if (c == final) {
      end = i + 1;
      return numbers;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<GraphicsMode> GraphicsModeNamed(std::string_view name) {
  for (GraphicsMode mode :
       {GraphicsMode::Auto, GraphicsMode::Kitty, GraphicsMode::Sixel, GraphicsMode::Symbols, GraphicsMode::None}) {
    if (name == GraphicsModeName(mode)) return mode;
  }
  return std::nullopt;
}

const char* GraphicsModeName(GraphicsMode mode) {
  switch (mode) {
    case GraphicsMode::Auto:
      return "auto";
    case GraphicsMode::Kitty:
      return "kitty";
    case GraphicsMode::Sixel:
      return "sixel";
    case GraphicsMode::Symbols:
      return "symbols";
    case GraphicsMode::None:
      return "none";
  }
  return "";
}

std::optional<GraphicsRequest> GraphicsRequestFromEnvironment(std::string_view value) {
  GraphicsRequest request;
  std::size_t at = 0;
  while (at < value.size()) {
    const std::size_t end = value.find_first_of(", ", at);
    const std::string_view word = value.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (word == "pixels") {
      request.pixels = true;
    } else if (const auto mode = GraphicsModeNamed(word)) {
      request.mode = *mode;
    } else if (!word.empty()) {
      return std::nullopt;
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return request;
}

std::string GraphicsQuery(bool inTmux) {
  std::string query = inTmux ? TmuxPassthrough(kKittyQuery) : std::string(kKittyQuery);
  // From the line's start, and that line erased after: whatever a terminal printed of it goes.
  return "\r" + query + kRegistersQuery + kCellSizeQuery + kDeviceAttributesQuery + "\r\x1b[K";
}

bool GraphicsRepliesComplete(std::string_view replies) {
  for (std::size_t at = replies.find("\x1b[?"); at != std::string_view::npos; at = replies.find("\x1b[?", at + 1)) {
    std::size_t end = 0;
    if (CsiNumbers(replies, at, "?", 'c', end)) return true;
  }
  return false;
}

TerminalGraphics ParseGraphicsReplies(std::string_view replies) {
  TerminalGraphics found;
  std::string other;
  std::size_t copied = 0;  // replies[copied, at) is other input
  for (std::size_t at = replies.find('\x1b'); at != std::string_view::npos; at = replies.find('\x1b', at + 1)) {
    std::size_t end = 0;
    if (replies.compare(at, 3, "\x1b_G") == 0) {
      const std::size_t close = replies.find("\x1b\\", at);
      if (close == std::string_view::npos) continue;
      const std::string_view body = replies.substr(at + 3, close - at - 3);
      if (body == "i=31;OK") found.kitty = true;
      end = close + 2;
    } else if (auto da = CsiNumbers(replies, at, "?", 'c', end)) {
      found.answered = true;
      for (std::size_t i = 1; i < da->size(); ++i) {
        if ((*da)[i] == 4) found.sixel = true;
      }
    } else if (auto registers = CsiNumbers(replies, at, "?", 'S', end)) {
      if (registers->size() == 3 && (*registers)[0] == 1 && (*registers)[1] == 0 && (*registers)[2] >= 2) {
        found.sixelRegisters = std::min((*registers)[2], 256);
      }
    } else if (auto cell = CsiNumbers(replies, at, "", 't', end)) {
      if (cell->size() == 3 && (*cell)[0] == 6 && (*cell)[1] > 0 && (*cell)[2] > 0 && (*cell)[1] <= 512 &&
          (*cell)[2] <= 512) {
        found.cellHeight = (*cell)[1];
        found.cellWidth = (*cell)[2];
      }
    }
    if (end > at) {
      other.append(replies, copied, at - copied);
      copied = end;
      at = end - 1;
    }
  }
  other.append(replies, copied, std::string_view::npos);
  // Only a terminal that answered at all is believed.
  if (!found.answered) found = TerminalGraphics{};
  found.otherInput = std::move(other);
  return found;
}

TerminalGraphics AskTerminalGraphics(int inFd, int outFd, int timeoutMs, bool inTmux, PaletteAnswers* palette) {
  const std::string query = (palette != nullptr ? PaletteEntriesQuestion() : std::string()) + GraphicsQuery(inTmux);
  const std::optional<std::string> answer = AskTerminal(inFd, outFd, query, timeoutMs, [](const std::string& soFar) {
    return GraphicsRepliesComplete(soFar) || soFar.size() >= 4096;
  });
  if (!answer) return {};
  std::string replies = *answer;
  if (palette != nullptr) {
    replies = TakePaletteAnswers(replies, *palette);
    palette->deviceAttributesSeen = GraphicsRepliesComplete(replies);
  }
  TerminalGraphics found = ParseGraphicsReplies(replies);
  if (found.answered && found.cellWidth == 0) {
    winsize size{};
    if (ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 && size.ws_xpixel > 0 &&
        size.ws_ypixel > 0) {
      found.cellWidth = size.ws_xpixel / size.ws_col;
      found.cellHeight = size.ws_ypixel / size.ws_row;
    }
  }
  return found;
}

GraphicsMode ChooseGraphicsMode(GraphicsMode asked, const TerminalGraphics& terminal) {
  if (asked != GraphicsMode::Auto) return asked;
  if (terminal.kitty) return GraphicsMode::Kitty;
  if (terminal.sixel) return GraphicsMode::Sixel;
  return GraphicsMode::Symbols;
}
