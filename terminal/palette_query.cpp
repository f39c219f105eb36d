/*
 * Builds the escape sequences that ask for, set and restore a terminal's 16 colours, and picks the
 * replies out of the bytes that come back. AskTerminalPalette runs the exchange: it takes the
 * input descriptor out of line mode, sends the question, parses what has come so far until the
 * device attributes show up, and puts the old settings back. The Take functions match at one index
 * and report the index past the match, so the callers can step a single byte and try again when
 * nothing fits.
 */
#include "terminal/palette_query.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "terminal/direct_color.h"
#include "terminal/terminal_answer.h"
#include "terminal/terminal_type.h"

namespace {

constexpr char kStringTerminator[] = "\x1b\\";

// A colour specification a terminal accepts back: "rgb:" and 1-4 hex digits per part.
bool LooksLikeColor(const std::string& text) {
  // With position 0, rfind can match only at the start, so this is a prefix test. The loop checks
  // a part's digits at its slash; the final return checks the last part, and "rgb:ff/00" fails
  // there with two parts.
  if (text.rfind("rgb:", 0) != 0) return false;
  int parts = 1, digits = 0;
  for (std::size_t i = 4; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '/') {
      if (digits == 0 || digits > 4) return false;
      ++parts;
      digits = 0;
    } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 3 && digits >= 1 && digits <= 4;
}

// "ESC ] 4 ; N ; SPEC" up to BEL or ST, from `at`; the index past it, or npos.
std::size_t TakePaletteAnswer(const std::string& bytes, std::size_t at, PaletteAnswers& answers) {
  if (bytes.compare(at, 4, "\x1b]4;") != 0) return std::string::npos;
  std::size_t end = at + 4;
  std::size_t terminatorLength = 0;
  for (; end < bytes.size(); ++end) {
    if (bytes[end] == '\a') {
      terminatorLength = 1;
      break;
    }
    if (bytes[end] == '\x1b' && end + 1 < bytes.size() && bytes[end + 1] == '\\') {
      terminatorLength = 2;
      break;
    }
  }
  // Without a terminator nothing is taken, so a reply cut off in mid-read can still be found whole
  // when the longer buffer is parsed again.
  if (terminatorLength == 0) return std::string::npos;
  const std::string body = bytes.substr(at + 4, end - at - 4);
  const std::size_t semicolon = body.find(';');
  // At most three digits keep the index small. In "4;rgb:ffff/0000/0000" the semicolon is at 1 and
  // entry 4 gets the text after it. A body that fails a check is still consumed, so it does not
  // end up among the typed bytes.
  if (semicolon != std::string::npos && semicolon > 0 && semicolon <= 3) {
    int index = 0;
    bool number = true;
    for (std::size_t i = 0; i < semicolon; ++i) {
      if (body[i] < '0' || body[i] > '9') number = false;
      index = index * 10 + (body[i] - '0');
    }
    const std::string spec = body.substr(semicolon + 1);
    if (number && index < 16 && LooksLikeColor(spec)) answers.entries[static_cast<std::size_t>(index)] = spec;
  }
  return end + terminatorLength;
}

// "ESC [ ? digits/; c" from `at`; the index past it, or npos.
std::size_t TakeDeviceAttributes(const std::string& bytes, std::size_t at) {
  if (bytes.compare(at, 3, "\x1b[?") != 0) return std::string::npos;
  for (std::size_t i = at + 3; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == 'c') return i + 1;
    if (!((c >= '0' && c <= '9') || c == ';')) return std::string::npos;
  }
  return std::string::npos;
}

// "ESC [ row ; column R" from `at`: the column, and the index past it in `past`; 0 if none.
int TakeCursorReport(const std::string& bytes, std::size_t at, std::size_t& past) {
  if (bytes.compare(at, 2, "\x1b[") != 0) return 0;
  int numbers[2] = {0, 0};
  int which = 0;
  for (std::size_t i = at + 2; i < bytes.size() && i < at + 16; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      numbers[which] = numbers[which] * 10 + (c - '0');
    } else if (c == ';' && which == 0) {
      which = 1;
    } else if (c == 'R' && which == 1 && numbers[1] > 0) {
      past = i + 1;
      return numbers[1];
    } else {
      return 0;
    }
  }
  return 0;
}

// At the start of the line: a blank, one repeat of it, and the cursor's place asked for
// (column 3 where the repeat was done); then back to the start.
constexpr char kRepeatProbe[] = "\r \x1b[1b\x1b[6n\r";

}  // namespace

std::string PaletteEntriesQuestion() {
  std::string question = "\x1b]4";
  for (int index = 0; index < 16; ++index) question += ";" + std::to_string(index) + ";?";
  return question + kStringTerminator + kRepeatProbe;
}

// The attributes request must stay last, because AskTerminalPalette stops reading as soon as its
// reply is seen.
std::string PaletteQuestion() { return PaletteEntriesQuestion() + "\x1b[c"; }

bool ShouldAskForPalette() { return !NoColorAsked(std::getenv("NO_COLOR")) && TerminalTypeColors() >= 8; }

namespace {

// A palette answer, or the probe's cursor report where one is still awaited, from `at`
// into `answers`: the index past it, or npos.
std::size_t TakeAnswer(const std::string& bytes, std::size_t at, PaletteAnswers& answers, bool reportAwaited) {
  if (const std::size_t next = TakePaletteAnswer(bytes, at, answers); next != std::string::npos) return next;
  std::size_t reportEnd = 0;
  // When nothing matches, the assignment leaves probeColumn at 0 and the report stays awaited;
  // once a column is stored, later reports are left to the caller.
  if (reportAwaited && answers.probeColumn == 0 && (answers.probeColumn = TakeCursorReport(bytes, at, reportEnd)) != 0) {
    return reportEnd;
  }
  return std::string::npos;
}

}  // namespace

// Adds to `answers` without clearing it, so replies may come in over several calls. Device
// attributes are not looked for here and stay in the returned bytes.
std::string TakePaletteAnswers(const std::string& bytes, PaletteAnswers& answers) {
  std::string rest;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (const std::size_t next = TakeAnswer(bytes, at, answers, true); next != std::string::npos) {
      at = next;
    } else {
      rest += bytes[at++];
    }
  }
  return rest;
}

bool PaletteAnswers::Complete() const {
  for (const std::string& entry : entries) {
    if (entry.empty()) return false;
  }
  return true;
}

PaletteAnswers ReadPaletteAnswers(const std::string& bytes) {
  PaletteAnswers answers;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // A report after the attributes is no answer of ours (Shift+F3 has its form).
    if (const std::size_t next = TakeAnswer(bytes, at, answers, !answers.deviceAttributesSeen);
        next != std::string::npos) {
      at = next;
    } else if (const std::size_t past = TakeDeviceAttributes(bytes, at); past != std::string::npos) {
      answers.deviceAttributesSeen = true;
      at = past;
    } else {
      answers.otherBytes += bytes[at++];
    }
  }
  return answers;
}

std::string PaletteSetting(const Palette& palette) {
  std::string setting = "\x1b]4";
  for (int dos = 0; dos < 16; ++dos) {
    char spec[32];
    const Rgb& c = palette[static_cast<std::size_t>(dos)];
    // The loop runs over DOS colours but the index sent is the terminal's: DOS 4 holding aa, 00,
    // 00 becomes ";1;rgb:aa/00/00".
    std::snprintf(spec, sizeof spec, ";%d;rgb:%02x/%02x/%02x", DosToAnsi16(dos), c.r, c.g, c.b);
    setting += spec;
  }
  return setting + kStringTerminator;
}

std::string PaletteRestoring(const PaletteAnswers& answers) {
  // The reset has to come first, since after the entries it would undo them. It also covers the
  // entries for which the terminal gave no answer.
  std::string restoring = std::string("\x1b]104") + kStringTerminator;
  std::string entries;
  for (int index = 0; index < 16; ++index) {
    if (!answers.entries[static_cast<std::size_t>(index)].empty()) {
      entries += ";" + std::to_string(index) + ";" + answers.entries[static_cast<std::size_t>(index)];
    }
  }
  if (!entries.empty()) restoring += "\x1b]4" + entries + kStringTerminator;
  return restoring;
}

std::optional<PaletteAnswers> AskTerminalPalette(int inFd, int outFd, int timeoutMs) {
  if (!isatty(inFd) || !isatty(outFd)) return std::nullopt;
  struct termios saved {};
  if (tcgetattr(inFd, &saved) != 0) return std::nullopt;
  struct termios raw = saved;
  // Replies carry no newline, so line mode would hold them back, and echo would print them on the
  // screen. With VMIN and VTIME at 0 a read returns at once, which leaves the waiting to
  // AskTerminal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(inFd, TCSANOW, &raw) != 0) return std::nullopt;

  // A failed exchange becomes an empty string, so the caller gets answers with no entries; nullopt
  // is kept for descriptors that are no terminal or whose settings cannot be read or changed.
  const std::string bytes = AskTerminal(inFd, outFd, PaletteQuestion(), timeoutMs, [](const std::string& soFar) {
                              return ReadPaletteAnswers(soFar).deviceAttributesSeen;
                            }).value_or(std::string());
  tcsetattr(inFd, TCSANOW, &saved);
  return ReadPaletteAnswers(bytes);
}
