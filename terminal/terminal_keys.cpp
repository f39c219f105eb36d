// The key source over ncurses: its key codes as table keys, and the reading and waiting.
#include "terminal/terminal_keys.h"

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "console/keyboard.h"
#include "console/platform.h"
#include "console/timer.h"

TableKey TableKeyOfCurses(int keyCode, std::string_view name) {
  if (keyCode >= kPrivateKeyBase && keyCode < kPrivateKeyBase + 256) {
    return {TableKey::Kind::ScanCode, NamedKey::Up, {}, keyCode - kPrivateKeyBase};
  }
  const auto named = [](NamedKey key, bool shift = false) {
    TableKey table{TableKey::Kind::Named, key};
    table.modifiers.shift = shift;
    return table;
  };
  switch (keyCode) {
    case KEY_BACKSPACE:
      return {TableKey::Kind::Backspace};
    case KEY_ENTER:
      return {TableKey::Kind::KeypadEnter};
    case KEY_BTAB:
      return {TableKey::Kind::BackTab};
    case KEY_B2:
      return {TableKey::Kind::KeypadCenter};
    case KEY_UP:
      return named(NamedKey::Up);
    case KEY_DOWN:
      return named(NamedKey::Down);
    case KEY_LEFT:
      return named(NamedKey::Left);
    case KEY_RIGHT:
      return named(NamedKey::Right);
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1:
      return named(NamedKey::Home);
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1:
      return named(NamedKey::End);
    case KEY_PPAGE:
    case KEY_A3:
      return named(NamedKey::PgUp);
    case KEY_NPAGE:
    case KEY_C3:
      return named(NamedKey::PgDn);
    case KEY_IC:
      return named(NamedKey::Ins);
    case KEY_DC:
      return named(NamedKey::Del);
    case KEY_SR:
      return named(NamedKey::Up, true);
    case KEY_SF:
      return named(NamedKey::Down, true);
    case KEY_SLEFT:
      return named(NamedKey::Left, true);
    case KEY_SRIGHT:
      return named(NamedKey::Right, true);
    case KEY_SHOME:
      return named(NamedKey::Home, true);
    case KEY_SEND:
      return named(NamedKey::End, true);
    case KEY_SPREVIOUS:
      return named(NamedKey::PgUp, true);
    case KEY_SNEXT:
      return named(NamedKey::PgDn, true);
    case KEY_SIC:
      return named(NamedKey::Ins, true);
    case KEY_SDC:
      return named(NamedKey::Del, true);
    default:
      break;
  }
  if (keyCode >= KEY_F(1) && keyCode <= KEY_F(63))
    return {TableKey::Kind::Function, NamedKey::Up, {}, keyCode - KEY_F0};
  // terminfo extensions for modified keys: "kUP5" is Ctrl+Up, "kDC3" Alt+Del; the digit is
  // xterm's modifier parameter, 1 + (shift 1, alt 2, ctrl 4).
  static constexpr struct {
    std::string_view prefix;
    NamedKey key;
  } kExtended[] = {{"kUP", NamedKey::Up},     {"kDN", NamedKey::Down},  {"kLFT", NamedKey::Left},
                   {"kRIT", NamedKey::Right}, {"kHOM", NamedKey::Home}, {"kEND", NamedKey::End},
                   {"kPRV", NamedKey::PgUp},  {"kNXT", NamedKey::PgDn}, {"kIC", NamedKey::Ins},
                   {"kDC", NamedKey::Del}};
  for (const auto& e : kExtended) {
    const std::size_t length = e.prefix.size();
    if (name.size() == length + 1 && name.substr(0, length) == e.prefix && name[length] >= '2' && name[length] <= '8') {
      TableKey table{TableKey::Kind::Named, e.key};
      const int bits = name[length] - '1';
      table.modifiers.shift = (bits & 1) != 0;
      table.modifiers.alt = (bits & 2) != 0;
      table.modifiers.ctrl = (bits & 4) != 0;
      return table;
    }
  }
  return {};
}

TerminalInput CursesByteReader::Read(int timeoutMs) {
  wtimeout(stdscr, timeoutMs);
  errno = 0;
  const int result = wgetch(stdscr);
  lastErrno_ = errno;
  if (result == ERR) return {};
  if (result == KEY_RESIZE) return {TerminalInput::Kind::Resize};
  if (result >= KEY_MIN) {
    const char* name = keyname(result);
    return TerminalInput::OfKey(TableKeyOfCurses(result, name != nullptr ? name : ""));
  }
  return {TerminalInput::Kind::Character, result};
}

namespace {

constexpr int kSequenceByteTimeoutMs = 40;

class TerminalKeySource : public KeySource {
 public:
  void SetLayout(ShiftedFunctionKeys layout) { decoder_.SetLayout(layout); }
  void SetDisplay(TerminalDisplay& display) { display_ = &display; }

  void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    if (display_ == nullptr || !display_->Active()) {
      WaitWithoutTerminal(timeoutMs, wakeFd);
      return;
    }
    if (timeoutMs < 0 && wakeFd < 0 && !display_->NextTimedChangeMs()) {
      FetchBlocking(out, breakPressed);
      return;
    }
    // The timeout on the real clock (a test's clock may stand still); the phases on the
    // console's, as the presenter draws them.
    const auto realNow = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
    const std::int64_t deadline = timeoutMs < 0 ? -1 : realNow() + timeoutMs;
    for (;;) {
      // Whatever ncurses holds already, then wait for more.
      const std::size_t before = out.size();
      DrainAvailable(out, breakPressed);
      if (out.size() > before || breakPressed) return;
      // Until input, the deadline, or the picture's next phase, which is drawn then.
      std::int64_t wait = deadline < 0 ? -1 : std::max<std::int64_t>(deadline - realNow(), 0);
      const std::optional<std::int64_t> change = display_->NextTimedChangeMs();
      if (change) {
        const std::int64_t untilChange = std::max<std::int64_t>(*change - MonotonicMs(), 1);
        wait = wait < 0 ? untilChange : std::min(wait, untilChange);
      }
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeFd, POLLIN, 0}};
      const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(wait));
      if (ready < 0) return;  // a signal the caller looks at
      if (ready > 0) {
        if (fds[0].revents != 0 && DrainAvailable(out, breakPressed) == 0 && InputAtEnd()) KeyboardGone();
        return;
      }
      if (change && MonotonicMs() >= *change) display_->PresentTimedChange();
      if (deadline >= 0 && realNow() >= deadline) return;
    }
  }

  void Poll(std::deque<std::uint8_t>& out, bool& breakPressed) override {
    // A break is checked at every console write: a look every few milliseconds is soon
    // enough for a Ctrl-C and keeps the writes cheap.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll_ < kPollInterval) return;
    lastPoll_ = now;
    if (display_ != nullptr && display_->Active()) DrainAvailable(out, breakPressed);
  }

 private:
  void FetchBlocking(std::deque<std::uint8_t>& out, bool& breakPressed) {
    for (;;) {
      TerminalInput input = decoder_.HasPending() ? decoder_.TakePending() : reader_.Read(-1);
      if (input.kind == TerminalInput::Kind::Nothing) {
        // A signal (the caller checks for a break) or the end of the input.
        if (bytes_.LastErrno() != EINTR && InputAtEnd()) KeyboardGone();
        return;
      }
      if (Handle(input, out, breakPressed)) return;
    }
  }

  // Reads everything that is there without waiting; returns the number of inputs read.
  int DrainAvailable(std::deque<std::uint8_t>& out, bool& breakPressed) {
    int count = 0;
    for (;;) {
      TerminalInput input = decoder_.HasPending() ? decoder_.TakePending() : reader_.Read(0);
      if (input.kind == TerminalInput::Kind::Nothing) return count;
      ++count;
      Handle(input, out, breakPressed);
    }
  }

  // Decodes one input; true when it gave key codes or a break.
  bool Handle(const TerminalInput& input, std::deque<std::uint8_t>& out, bool& breakPressed) {
    if (input.kind == TerminalInput::Kind::Resize) {
      display_->HandleResize();
      return false;
    }
    std::deque<std::uint8_t> codes;
    bool pressedBreak = false;
    decoder_.Decode(input, reader_, codes, pressedBreak);
    if (pressedBreak) breakPressed = true;
    // Keys typed blind while the terminal is too small would act on a screen nobody sees,
    // but for the notice's way out: Escape (or q) leaves at once, with nothing more shown.
    if (display_->ShowsSizeNotice()) {
      if (codes.size() == 1 && (codes[0] == 27 || codes[0] == 'q' || codes[0] == 'Q')) Halt(0);
      codes.clear();
    }
    out.insert(out.end(), codes.begin(), codes.end());
    return pressedBreak || !codes.empty();
  }

  static bool InputAtEnd() {
    pollfd fd = {STDIN_FILENO, POLLIN, 0};
    return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL | POLLIN)) != 0;
  }

  // The terminal hung up or the input ended: nothing can ever be read again.
  [[noreturn]] static void KeyboardGone() { Halt(128 + SIGHUP); }

  static void WaitWithoutTerminal(int timeoutMs, int wakeFd) {
    pollfd fd = {wakeFd, POLLIN, 0};
    poll(&fd, wakeFd >= 0 ? 1 : 0, timeoutMs);
  }

  static constexpr std::chrono::milliseconds kPollInterval{5};

  TerminalDisplay* display_ = nullptr;
  std::chrono::steady_clock::time_point lastPoll_{};
  CursesByteReader bytes_;
  Utf8InputReader reader_{bytes_, kSequenceByteTimeoutMs};
  TerminalKeyDecoder decoder_{ShiftedFunctionKeys::FromF13, kSequenceByteTimeoutMs};
};

TerminalKeySource& Source() {
  static TerminalKeySource source;
  return source;
}

}  // namespace

KeySource& TerminalKeyboard() { return Source(); }

void SetUpTerminalKeys(TerminalDisplay& display) {
  Source().SetDisplay(display);
  const char* f13 = tigetstr("kf13");
  if (f13 == reinterpret_cast<const char*>(-1)) f13 = nullptr;
  Source().SetLayout(ShiftedFunctionKeysFor(f13));
  for (const ExtraKeySequence& extra : ExtraKeySequences()) {
    // Keep what terminfo already knows; only fill the gaps.
    if (key_defined(extra.sequence) == 0) define_key(extra.sequence, kPrivateKeyBase + extra.scanCode);
  }
}
