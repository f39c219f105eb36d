// Keys as terminals send them, byte for byte, through ncurses itself (the xterm-256color
// terminfo entry, on a pseudo-terminal) and the key source's reading chain: ncurses' key
// codes, the UTF-8 reader and the key decoder.
#include <gtest/gtest.h>

#include <curses.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal_keys.h"

namespace {

// Stands in for the presenter; the key source is not used here, only its set-up.
class NoDisplay : public TerminalDisplay {
 public:
  bool Active() const override { return false; }
  void HandleResize() override {}
  bool ShowsSizeNotice() const override { return false; }
};

class CursesOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // ncurses sets its modes on the output, which goes nowhere here: the input is made raw
    // by hand, so bytes arrive one by one as in the product.
    termios modes{};
    ASSERT_EQ(tcgetattr(slave_, &modes), 0);
    cfmakeraw(&modes);
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &modes), 0);
    input_ = fdopen(slave_, "r");
    output_ = std::fopen("/dev/null", "w");
    ASSERT_NE(input_, nullptr);
    ASSERT_NE(output_, nullptr);
    screen_ = newterm("xterm-256color", output_, input_);
    ASSERT_NE(screen_, nullptr) << "no xterm-256color terminfo entry";
    set_term(screen_);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    SetUpTerminalKeys(display_);
  }

  void TearDown() override {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
    }
    if (input_ != nullptr) std::fclose(input_);
    if (output_ != nullptr) std::fclose(output_);
    if (master_ >= 0) close(master_);
  }

  // Sends `bytes` as the terminal would and decodes everything that arrives.
  std::vector<int> Type(std::string_view bytes, bool& breakPressed) {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    CursesByteReader curses;
    Utf8InputReader reader(curses, kSequenceByteTimeoutMs);
    TerminalKeyDecoder decoder(ShiftedFunctionKeys::FromF13, kSequenceByteTimeoutMs);
    std::deque<std::uint8_t> codes;
    breakPressed = false;
    // The first unit may still be on its way; what follows it is there at once.
    for (int timeoutMs = 500;; timeoutMs = 0) {
      const TerminalInput next = decoder.HasPending() ? decoder.TakePending() : reader.Read(timeoutMs);
      if (next.kind == TerminalInput::Kind::Nothing) break;
      decoder.Decode(next, reader, codes, breakPressed);
    }
    return {codes.begin(), codes.end()};
  }

  static constexpr int kEscapeDelayMs = 40;
  static constexpr int kSequenceByteTimeoutMs = 40;
  int master_ = -1, slave_ = -1;
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
  SCREEN* screen_ = nullptr;
  NoDisplay display_;
};

TEST_F(CursesOnPty, ByteSequencesAsTerminalsSendThem) {
  // What makes Alt+Backspace a key code: xterm's terminfo calls DEL its Backspace key.
  ASSERT_EQ(write(master_, "\x7f", 1), 1);
  CursesByteReader curses;
  EXPECT_EQ(curses.Read(500), TerminalInput::OfKey(TableKeyOfCurses(KEY_BACKSPACE)));

  const struct {
    const char* what;
    std::string_view bytes;
    std::vector<int> expected;
    bool breaks = false;
  } cases[] = {
      {"Up in application mode", "\x1bOA", {0, 72}},
      {"Alt+X", "\x1bx", {0, 45}},
      {"Alt+Backspace (ESC DEL; terminfo's kbs is DEL)", "\x1b\x7f", {0, 14}},
      {"Alt+Shift+Tab", "\x1b\x1b[Z", {}},
      {"Shift+Tab", "\x1b[Z", {0, 15}},
      {"Alt+Up as rxvt sends it", "\x1b\x1b[A", {0, 152}},
      {"Escape and Ctrl-C in one read", "\x1b\x03", {}, true},
      {"a lone 9Bh before Alt+]", "\x9b\x1b]", {0, 27}},
      {"a lone FFh before a letter",
       "\xff"
       "a",
       {'a'}},
      {"a lead byte before Escape", "\xc3\x1b]", {0, 27}},
      {"a character", "\xc3\xa4", {0x84}},
  };
  for (const auto& c : cases) {
    bool breakPressed = false;
    EXPECT_EQ(Type(c.bytes, breakPressed), c.expected) << c.what;
    EXPECT_EQ(breakPressed, c.breaks) << c.what;
  }
}

}  // namespace
