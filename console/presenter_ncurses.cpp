// The presenter: mirrors the virtual 80x25 screen onto the user's terminal with ncursesw.
// Every frame hands all 2000 cells to ncurses, whose refresh sends only what changed (it
// finds scrolled frames by itself). It owns the terminal from start-up to shut-down.
#include "console/presenter.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/presenter_ncurses.h"
#include "console/screen_buffer.h"
#include "console/terminal_colors.h"
#include "console/terminal_keys.h"

namespace {

// Long enough for a sequence to arrive in one piece, short enough that Escape feels instant.
constexpr int kEscapeDelayMs = 40;

enum class State { NotStarted, Active, Suspended, ShutDown };

State g_state = State::NotStarted;
SCREEN* g_screen = nullptr;
TerminalColorMode g_colorMode = TerminalColorMode::Monochrome;
bool g_hasAlternateScreen = false;

// ncurses rendition of each of the 256 DOS attributes.
struct CursesRendition {
  attr_t attrs = A_NORMAL;
  short pair = 0;
};
std::array<CursesRendition, 256> g_renditions{};

// What the terminal shows now.
bool g_layoutValid = false;
bool g_frameValid = false;
bool g_showsNotice = false;
int g_layoutLines = 0, g_layoutColumns = 0;
int g_top = 0, g_left = 0;
std::uint64_t g_shownChangeCount = 0;  // the cursor's moves and shape count as changes too
int g_cursorMode = -1;  // what curs_set was last asked for

// For the signal-time restore: prepared at start-up, used with write() and tcsetattr() only.
char g_restoreBytes[512];
std::size_t g_restoreLength = 0;
struct termios g_startupModes[2];
bool g_haveStartupModes[2] = {false, false};
volatile sig_atomic_t g_terminalIsOurs = 0;

void ForceUtf8Locale() {
  setlocale(LC_ALL, "");
  auto isUtf8 = [] {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  };
  if (isUtf8()) return;
  // Without a UTF-8 character type ncursesw writes every non-ASCII glyph as a blank.
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (setlocale(LC_CTYPE, name) != nullptr && isUtf8()) return;
  }
}

// A terminfo string without its padding specifications ("$<5>").
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

void PrepareSignalRestore() {
  // CAN first: it cancels an escape sequence that a crash may have cut short.
  std::string bytes = "\x18";
  bytes += Capability("rmkx");
  bytes += Capability("sgr0");
  bytes += Capability("cnorm");
  bytes += Capability("rmcup");
  g_restoreLength = std::min(bytes.size(), sizeof g_restoreBytes);
  std::memcpy(g_restoreBytes, bytes.data(), g_restoreLength);
}

bool DefinePairs(TerminalColorMode mode) {
  if (mode == TerminalColorMode::Monochrome) return true;
  if (mode == TerminalColorMode::Eight) {
    // Pair 0 cannot be defined; telling ncurses the default colours are black on black
    // makes it black on black, written with explicit colours.
    if (assume_default_colors(COLOR_BLACK, COLOR_BLACK) != OK) return false;
  }
  for (int attribute = 0; attribute < 128; ++attribute) {
    const CellRendition r = RenditionOf(static_cast<std::uint8_t>(attribute), mode);
    if (r.pair == 0) continue;
    const int result = mode == TerminalColorMode::Direct
                           ? init_extended_pair(r.pair, r.foreground, r.background)
                           : init_pair(static_cast<short>(r.pair), static_cast<short>(r.foreground),
                                       static_cast<short>(r.background));
    if (result != OK) return false;
  }
  return true;
}

void SetUpColors() {
  g_colorMode = TerminalColorMode::Monochrome;
  if (has_colors() && start_color() == OK) {
    g_colorMode = ChooseColorMode(COLORS, COLOR_PAIRS);
    // A terminal that refuses the pairs gets the next smaller scheme.
    while (g_colorMode != TerminalColorMode::Monochrome && !DefinePairs(g_colorMode)) {
      g_colorMode = static_cast<TerminalColorMode>(static_cast<int>(g_colorMode) - 1);
    }
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    const CellRendition r = RenditionOf(static_cast<std::uint8_t>(attribute), g_colorMode);
    CursesRendition& c = g_renditions[attribute];
    c.pair = static_cast<short>(r.pair);
    c.attrs = (r.bold ? A_BOLD : A_NORMAL) | (r.blink ? A_BLINK : A_NORMAL) |
              (r.reverse ? A_REVERSE : A_NORMAL);
  }
}

void MakeCell(cchar_t& cell, std::uint8_t ch, std::uint8_t attribute) {
  const wchar_t text[2] = {static_cast<wchar_t>(kCp437ToUnicode[ch]), L'\0'};
  const CursesRendition& r = g_renditions[attribute];
  setcchar(&cell, text, r.attrs, r.pair, nullptr);
}

void SetCursorMode(int mode) {
  if (g_cursorMode == mode) return;
  curs_set(mode);
  g_cursorMode = mode;
}

// Every cell of the terminal blank, light grey on black.
void BlankTerminal() {
  std::vector<cchar_t> row(static_cast<std::size_t>(std::max(COLS, 1)));
  for (cchar_t& cell : row) MakeCell(cell, ' ', 0x07);
  for (int y = 0; y < LINES; ++y) mvadd_wchnstr(y, 0, row.data(), COLS);
}

// Words of `text` in lines of at most `width` characters.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void DrawSizeNotice() {
  const std::string text = "The ZULK Ansi Viewer needs an 80x25 terminal - this one is " +
                           std::to_string(COLS) + "x" + std::to_string(LINES) +
                           ". Please enlarge it.";
  const int width = std::max(COLS > 8 ? COLS - 4 : COLS, 1);
  std::vector<std::string> lines = WrapWords(text, width);
  const int firstRow = std::max((LINES - static_cast<int>(lines.size())) / 2, 0);
  for (int i = 0; i < static_cast<int>(lines.size()) && firstRow + i < LINES; ++i) {
    const std::string& line = lines[i];
    const int length = std::min(static_cast<int>(line.size()), COLS);
    const int column = std::max((COLS - length) / 2, 0);
    std::vector<cchar_t> cells(static_cast<std::size_t>(length));
    for (int j = 0; j < length; ++j) MakeCell(cells[j], static_cast<std::uint8_t>(line[j]), 0x0F);
    mvadd_wchnstr(firstRow + i, column, cells.data(), length);
  }
}

void LayOut() {
  g_layoutLines = LINES;
  g_layoutColumns = COLS;
  g_showsNotice = LINES < kScreenRows || COLS < kScreenColumns;
  g_top = g_showsNotice ? 0 : (LINES - kScreenRows) / 2;
  g_left = g_showsNotice ? 0 : (COLS - kScreenColumns) / 2;
  BlankTerminal();
  if (g_showsNotice) {
    DrawSizeNotice();
    SetCursorMode(0);
    wrefresh(stdscr);
  }
  g_layoutValid = true;
  g_frameValid = false;
}

void DrawFrame(const ScreenBuffer& screen) {
  cchar_t row[kScreenColumns];
  for (int y = 0; y < kScreenRows; ++y) {
    const std::uint8_t* cells = screen.cells.data() + y * kScreenColumns * 2;
    for (int x = 0; x < kScreenColumns; ++x) MakeCell(row[x], cells[2 * x], cells[2 * x + 1]);
    mvadd_wchnstr(g_top + y, g_left, row, kScreenColumns);
  }
  const int column = std::clamp(screen.cursorColumn, 1, kScreenColumns);
  const int cursorRow = std::clamp(screen.cursorRow, 1, kScreenRows);
  wmove(stdscr, g_top + cursorRow - 1, g_left + column - 1);
  SetCursorMode(screen.cursorVisible ? 1 : 0);
}

// Follows a size change that ncurses has not been told about yet (one during a child program).
void CatchUpWithTerminalSize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resize_term(size.ws_row, size.ws_col);
  }
}

void ShutDownAtExit() { ShutDownPresenter(false); }

}  // namespace

void StartPresenter() {
  if (g_state != State::NotStarted) return;
  ForceUtf8Locale();
  for (int fd = 0; fd < 2; ++fd) g_haveStartupModes[fd] = tcgetattr(fd, &g_startupModes[fd]) == 0;

  g_screen = newterm(nullptr, stdout, stdin);
  if (g_screen == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "zulk: cannot use the terminal type \"%s\"\n", term != nullptr ? term : "");
    std::exit(1);
  }
  set_term(g_screen);
  g_terminalIsOurs = 1;
  PrepareSignalRestore();
  g_hasAlternateScreen = !Capability("rmcup").empty();

  raw();  // Ctrl-C arrives as a byte; the keyboard turns it into a break
  noecho();
  nonl();  // Enter is 13
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Otherwise a refresh stops halfway while keys are waiting, and an unchanged next frame
  // would never finish it.
  typeahead(-1);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMs);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  SetUpColors();
  SetUpTerminalKeys();

  g_state = State::Active;
  std::atexit(ShutDownAtExit);
  PresentScreen();
}

void PresentScreen() {
  if (g_state != State::Active) return;
  ScreenBuffer& screen = VirtualScreen();
  const bool ring = screen.pendingBells > 0;
  screen.pendingBells = 0;

  if (!g_layoutValid || g_layoutLines != LINES || g_layoutColumns != COLS) LayOut();
  if (!g_showsNotice) {
    if (!g_frameValid || screen.changeCount != g_shownChangeCount) {
      DrawFrame(screen);
      wrefresh(stdscr);
      g_frameValid = true;
      g_shownChangeCount = screen.changeCount;
    }
  }
  if (ring) beep();
}

bool PresenterActive() { return g_state == State::Active; }

void PresenterHandleResize() {
  if (g_state != State::Active) return;
  g_layoutValid = false;
  PresentScreen();
}

bool PresenterShowsSizeNotice() { return g_state == State::Active && g_showsNotice; }

void SuspendPresenter() {
  if (g_state != State::Active) return;
  def_prog_mode();
  endwin();
  std::fflush(stdout);
  g_terminalIsOurs = 0;
  g_state = State::Suspended;
}

void ResumePresenter() {
  if (g_state != State::Suspended) return;
  reset_prog_mode();
  g_terminalIsOurs = 1;
  g_state = State::Active;
  CatchUpWithTerminalSize();
  // The child may have drawn anything: repaint every cell.
  clearok(curscr, TRUE);
  g_layoutValid = false;
  g_cursorMode = -1;
  PresentScreen();
}

void ShutDownPresenter(bool keepScreen) {
  if (g_state == State::NotStarted || g_state == State::ShutDown) return;
  if (g_state == State::Active) {
    // Whatever was drawn since the last key read or delay (a closing message) goes out
    // first; on a terminal without an alternate screen it is what stays there.
    if (keepScreen) PresentScreen();
    endwin();
  }
  g_terminalIsOurs = 0;
  g_state = State::ShutDown;
  std::fflush(stdout);
  // Without an alternate screen that last frame is still on the terminal.
  if (keepScreen && g_hasAlternateScreen) {
    const std::string text = ScreenAsColoredText(VirtualScreen(), g_colorMode);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

void RestoreTerminalFromSignal() {
  if (!g_terminalIsOurs) return;
  g_terminalIsOurs = 0;
  const char* p = g_restoreBytes;
  std::size_t left = g_restoreLength;
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  for (int fd = 0; fd < 2; ++fd) {
    if (g_haveStartupModes[fd]) tcsetattr(fd, TCSANOW, &g_startupModes[fd]);
  }
}
