// The presenter: mirrors the virtual 80x25 screen onto the user's terminal with ncursesw.
// A frame draws only the rows the screen reports changed, after scrolling the rows it
// moved, and only the cells that differ go out. On terminals that take ANSI colour codes the
// frame writer sends them (one SGR of only what changed, terminfo's cursor motion); where
// the terminal's 16 palette entries can be read back they show the VGA's colours for the
// run and the cells go out as 16-colour codes. Elsewhere ncurses' refresh draws. It owns
// the terminal from start-up to shut-down.
#include "terminal/presenter_ncurses.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/error_log.h"
#include "console/private_folder.h"
#include "console/screen_buffer.h"
#include "console/screen_view.h"
#include "console/terminal_colors.h"
#include "terminal/direct_color.h"
#include "terminal/frame_writer.h"
#include "terminal/palette_query.h"
#include "terminal/terminal_type.h"

namespace {

constexpr std::uint64_t kAllRows = ~std::uint64_t{0};  // bit n: screen row n + 1

// Long enough for a sequence to arrive in one piece, short enough that Escape feels instant.
constexpr int kEscapeDelayMs = 40;

// How long the terminal has to answer the palette question; one that knows the device
// attributes question ends the wait at once.
constexpr int kPaletteAnswerMs = 300;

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

// The attributes' pairs. Direct and Xterm256 give them the palette's colours; the other
// modes' pairs are fixed and a palette picks among them.
bool DefinePairs(TerminalColorMode mode, bool iceColors, const Palette& palette = kVgaPalette) {
  if (mode == TerminalColorMode::Monochrome) return true;
  if (mode == TerminalColorMode::Eight) {
    // Pair 0 cannot be defined; telling ncurses the default colours are black on black
    // makes it black on black, written with explicit colours.
    if (assume_default_colors(COLOR_BLACK, COLOR_BLACK) != OK) return false;
  }
  const bool wide = mode == TerminalColorMode::Direct || mode == TerminalColorMode::Xterm256;
  // iCE colours use the blink bit's 128 attributes for the bright backgrounds' pairs.
  for (int attribute = 0; attribute < (iceColors ? 256 : 128); ++attribute) {
    const CellRendition r =
        RenditionOf(static_cast<std::uint8_t>(attribute), mode, iceColors, wide ? palette : kVgaPalette);
    if (r.pair == 0) continue;
    const int result =
        mode == TerminalColorMode::Direct
            ? init_extended_pair(r.pair, r.foreground, r.background)
            : init_pair(static_cast<short>(r.pair), static_cast<short>(r.foreground), static_cast<short>(r.background));
    if (result != OK) return false;
  }
  return true;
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

// A program run from the menu may leave any of these on: mouse reports (X10, normal,
// highlight, button, any motion, focus; the UTF-8, SGR, urxvt and pixel encodings),
// bracketed paste, application cursor keys and keypad, origin mode, wrap off, a colour.
// Taking the terminal back sets them to the terminal's defaults; ncurses then sends its own
// keypad mode again.
constexpr char kChildModesReset[] =
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1004l"
    "\x1b[?1005l\x1b[?1006l\x1b[?1015l\x1b[?1016l"
    "\x1b[?2004l"
    "\x1b[?1l\x1b>"
    "\x1b[?6l\x1b[?7h"
    "\x1b[0m";
// The window title, saved on the terminal's title stack (xterm's window operations 22 and
// 23) around a child that may set its own; terminals without the stack ignore both.
constexpr char kPushTitle[] = "\x1b[22;0t";
constexpr char kPopTitle[] = "\x1b[23;0t";

[[noreturn]] void ExitWithUnusableTerminal(const char* why) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0') {
    std::fputs("zulk: TERM is not set; it names the terminal's type, such as xterm-256color\n", stderr);
  } else {
    std::fprintf(stderr, "zulk: cannot use the terminal type \"%s\"%s\n", term, why);
  }
  std::exit(1);
}

// The terminal, with direct colours where COLORTERM says it has them and TERM's entry has
// fewer: through an entry of our own over TERM's, kept in the user's cache folder for the
// next start (without one, compiled into the private folder; ncurses reads it whole at the
// start, and that copy goes at once).
SCREEN* OpenTerminal() {
  const char* term = std::getenv("TERM");
  const int colors = term != nullptr ? TerminalTypeColors() : 0;
  if (colors > 0 && colors < (1 << 24) && ColorTermSaysDirect(std::getenv("COLORTERM")) &&
      !NoColorAsked(std::getenv("NO_COLOR"))) {
    std::string problem;
    if (const std::optional<std::string> folder = CreatePrivateFolder(problem)) {
      const std::string scratch = *folder + "/.terminfo";
      SCREEN* screen = nullptr;
      if (const std::optional<std::string> terminfo = DirectColorEntryFolder(term, scratch)) {
        const char* saved = std::getenv("TERMINFO");
        const std::optional<std::string> savedValue =
            saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
        setenv("TERMINFO", terminfo->c_str(), 1);
        screen = newterm(kDirectColorTypeName, stdout, stdin);
        if (savedValue) {
          setenv("TERMINFO", savedValue->c_str(), 1);
        } else {
          unsetenv("TERMINFO");
        }
      }
      std::error_code ignored;
      std::filesystem::remove_all(scratch, ignored);
      if (screen != nullptr) return screen;
    }
  }
  return newterm(nullptr, stdout, stdin);
}

// A terminal that cannot place the cursor (TERM=dumb, a printing terminal) would show an
// empty screen: it is refused before anything is sent to it. An unknown type is left to
// newterm, which refuses it in the same words.
void RequireCursorAddressing() {
  if (LookUpTerminalType() == TerminalTypeKind::CannotMoveCursor) {
    ExitWithUnusableTerminal(": it cannot move the cursor");
  }
}

bool TerminalSize(int& rows, int& columns) {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

// xterm's window-size request in characters, which VTE terminals and xterm honour where
// they are allowed to; other terminals pass over it.
std::string WindowSizeRequest(int rows, int columns) {
  return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

// Async-signal-safe.
void WriteToTerminal(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void WriteToTerminal(const std::string& bytes) { WriteToTerminal(bytes.data(), bytes.size()); }

// Follows a size change that ncurses has not been told about yet (one during a child program).
void CatchUpWithTerminalSize() {
  int rows = 0, columns = 0;
  if (TerminalSize(rows, columns) && (rows != LINES || columns != COLS)) resize_term(rows, columns);
}

// An ncurses rendition: video attributes and a colour pair.
struct CursesRendition {
  attr_t attrs = A_NORMAL;
  short pair = 0;
};

// The frame writer's pen for a rendition in `mode`.
TerminalPen PenOf(const CellRendition& r, TerminalColorMode mode) {
  TerminalPen pen;
  pen.bold = r.bold;
  pen.dim = r.dim;
  pen.blink = r.blink;
  pen.reverse = r.reverse;
  switch (mode) {
    case TerminalColorMode::Monochrome:
      break;
    case TerminalColorMode::Direct:
      pen.foreground = TerminalColor::Rgb(static_cast<std::uint32_t>(r.foreground));
      pen.background = TerminalColor::Rgb(static_cast<std::uint32_t>(r.background));
      break;
    default:
      pen.foreground = TerminalColor::Index(r.foreground);
      pen.background = TerminalColor::Index(r.background);
      break;
  }
  return pen;
}

CursesRendition CursesRenditionOf(const CellRendition& r) {
  CursesRendition c;
  c.pair = static_cast<short>(r.pair);
  c.attrs = (r.bold ? A_BOLD : A_NORMAL) | (r.dim ? A_DIM : A_NORMAL) | (r.blink ? A_BLINK : A_NORMAL) |
            (r.reverse ? A_REVERSE : A_NORMAL);
  return c;
}

class CursesPresenter final : public TerminalPresenter {
 public:
  void Start() override;
  void UseAskedPalette(std::optional<PaletteAnswers> answers) override {
    terminalPalette_ = std::move(answers);
    paletteAsked_ = true;
  }
  void Present(ScreenBuffer& screen) override;
  bool Active() const override { return state_ == State::Active; }
  void Suspend() override;
  void Resume() override;
  void ShutDown(bool keepScreen) override;
  void HandleResize() override;
  void ForgetScreen() override;
  void RedrawAll() override;
  bool ShowsSizeNotice() const override { return state_ == State::Active && showsNotice_; }
  void RestoreTerminalFromSignal() override;

 private:
  enum class State { NotStarted, Active, Suspended, ShutDown };

  void PrepareSignalRestore();
  void AskForFullSize();
  bool TerminalFollowedSizeRequest() const;
  void GiveBackSize();
  void LeaveCursorOnLastFrame();
  void SetUpColors();
  void MakeCell(cchar_t& cell, std::uint8_t ch, std::uint8_t attribute, bool iceColors = false) const;
  void MakeExactCell(cchar_t& cell, std::uint8_t ch, std::uint8_t attribute, ExactCellColors exact,
                     const ScreenBuffer& screen);
  void FillRenditions();
  void UsePalette(const Palette& palette);
  // A pair for a Direct or Xterm256 rendition of exact colours, or 0 when none is free.
  int PairFor(const CellRendition& rendition);
  // Room in the pool of exact colours' pairs for `cells` more cells, else the pool starts
  // afresh (and the caller redraws every row).
  bool PairRoomFor(int cells);
  void SetCursorMode(int mode);
  void BlankTerminal();
  void DrawSizeNotice();
  void LayOut(const ScreenBuffer& screen);
  // Hands ncurses the rows whose bits are set in `rows` (bit 0 is row 1).
  void DrawRows(const ScreenBuffer& screen, std::uint64_t rows);
  void ScrollRows(const ScreenBuffer& screen, int top, int count);
  void PlaceCursor(const ScreenBuffer& screen);
  // The frame writer's side.
  void ChooseOutput();
  TerminalCell CellOf(std::uint8_t ch, std::uint8_t attribute, ExactCellColors exact, const ScreenBuffer& screen) const;
  // `shift`: the rows go that many terminal rows further down (above a scroll to come).
  void WriteRows(const ScreenBuffer& screen, std::uint64_t rows, int shift = 0);
  // Before a scroll of the whole view by `changes`: the changed rows that the scroll will
  // carry to their places are written where they stand before it, so the cursor need not
  // come back up for them (the art's new line is written on the bottom row, then scrolled
  // up, as the screen did). The rows left to draw after the scroll.
  std::uint64_t WriteRowsBeforeScroll(const ScreenBuffer& screen, const ScreenChanges& changes);
  // Each row of the view whose bit is set in `rows` (bit 0 is screen row 1): `draw` gets its
  // index in the view, its cells (a 512-glyph font's bit 3 taken out) and exact colours.
  template <typename Draw>
  void ForEachViewRow(const ScreenBuffer& screen, std::uint64_t rows, Draw draw);
  void SendWritten();
  // ncurses draws its own (empty) screen once, after which what the terminal shows is the
  // writer's to find out again: at start, after a child program and after a resize, when
  // ncurses sends its modes again.
  void LetNcursesRefresh();
  // Before endwin: the pen reset and the cursor shown (endwin's move to the bottom row is absolute).
  void HandBackFromWriter();

  State state_ = State::NotStarted;
  SCREEN* screen_ = nullptr;
  TerminalColorMode colorMode_ = TerminalColorMode::Monochrome;
  bool hasAlternateScreen_ = false;
  // ncurses rendition of each of the 256 DOS attributes, for blinking [0] and iCE colours [1].
  std::array<std::array<CursesRendition, 256>, 2> renditions_{};
  bool brightBackgrounds_ = false;
  Palette palette_ = kVgaPalette;  // what the attributes' pairs show now
  // Pairs above the attributes' for exact colours: the colour combination's pair, given out
  // from firstExactPair_ up to below pairLimit_.
  std::unordered_map<std::uint64_t, int> exactPairs_;
  int firstExactPair_ = 0, nextExactPair_ = 0, pairLimit_ = 0;

  // What the terminal shows now.
  bool layoutValid_ = false;
  bool frameValid_ = false;
  bool showsNotice_ = false;
  int layoutLines_ = 0, layoutColumns_ = 0, layoutScreenColumns_ = 0, layoutScreenRows_ = 0;
  ScreenView view_;
  // A row as DrawRows builds it, as wide as the view.
  std::vector<cchar_t> rowCells_;
  std::vector<std::uint8_t> rowBytes_;
  std::vector<ExactCellColors> rowExact_;
  std::vector<TerminalCell> rowWritten_;
  int top_ = 0, left_ = 0;
  int cursorMode_ = -1;  // what curs_set was last asked for

  // The frame writer, on terminals with ANSI colour codes and cursor addressing.
  bool ownOutput_ = false;
  FrameWriter writer_{TerminalStrings{}};
  std::array<std::array<TerminalPen, 256>, 2> pens_{};
  // The palette the terminal gave when asked, and whether its 16 entries are ours for the run.
  std::optional<PaletteAnswers> terminalPalette_;
  bool paletteOurs_ = false;
  bool paletteAsked_ = false;
  std::string keysTypedDuringQuestion_;

  // A terminal smaller than 80x25 is asked once to grow; this is its own size, given back
  // at the end if it followed.
  bool askedForSize_ = false;
  int ownRows_ = 0, ownColumns_ = 0, askedRows_ = 0, askedColumns_ = 0;

  // For the signal-time restore: prepared at start-up, used with write() and tcsetattr() only.
  char restoreBytes_[1536] = {};
  char giveBackBytes_[32] = {};
  std::size_t giveBackLength_ = 0;
  std::size_t restoreLength_ = 0;
  struct termios startupModes_[2] = {};
  bool haveStartupModes_[2] = {false, false};
  volatile sig_atomic_t terminalIsOurs_ = 0;
};

void CursesPresenter::PrepareSignalRestore() {
  // CAN first: it cancels an escape sequence that a crash may have cut short.
  std::string bytes = "\x18";
  bytes += Capability("rmkx");
  bytes += Capability("sgr0");
  bytes += Capability("cnorm");
  bytes += Capability("rmcup");
  if (paletteOurs_) bytes += PaletteRestoring(*terminalPalette_);
  restoreLength_ = std::min(bytes.size(), sizeof restoreBytes_);
  std::memcpy(restoreBytes_, bytes.data(), restoreLength_);
}

void CursesPresenter::AskForFullSize() {
  if (!TerminalSize(ownRows_, ownColumns_)) return;
  if (ownRows_ >= kScreenRows && ownColumns_ >= kScreenColumns) return;
  // Only what is short grows: a wide terminal keeps its width.
  askedRows_ = std::max(ownRows_, kScreenRows);
  askedColumns_ = std::max(ownColumns_, kScreenColumns);
  askedForSize_ = true;
  const std::string request = WindowSizeRequest(askedRows_, askedColumns_);
  WriteToTerminal(request.data(), request.size());
  const std::string giveBack = WindowSizeRequest(ownRows_, ownColumns_);
  giveBackLength_ = std::min(giveBack.size(), sizeof giveBackBytes_);
  std::memcpy(giveBackBytes_, giveBack.data(), giveBackLength_);
}

// Async-signal-safe. The terminal has the size it was asked for; one that did not follow,
// or that the user has sized since, is left as it is.
bool CursesPresenter::TerminalFollowedSizeRequest() const {
  int rows = 0, columns = 0;
  return askedForSize_ && TerminalSize(rows, columns) && rows == askedRows_ && columns == askedColumns_;
}

// Async-signal-safe.
void CursesPresenter::GiveBackSize() {
  if (TerminalFollowedSizeRequest()) WriteToTerminal(giveBackBytes_, giveBackLength_);
}

// Without an alternate screen the last frame stays where it is, and the shell goes on from
// the cursor: endwin has put it on the bottom row, where the prompt's line end would scroll
// the frame's first row away. It goes back to where the frame's text ended.
void CursesPresenter::LeaveCursorOnLastFrame() {
  if (hasAlternateScreen_ || showsNotice_) return;
  const std::string move = Capability("cup");
  if (move.empty()) return;
  const ScreenBuffer& screen = VirtualScreen();
  const int row = top_ + std::clamp(screen.cursorRow - view_.firstRow + 1, 1, view_.rows) - 1;
  const int column = left_ + std::clamp(screen.cursorColumn, 1, kScreenColumns) - 1;
  const char* bytes = tiparm(move.c_str(), row, column);
  if (bytes != nullptr) WriteToTerminal(bytes, std::strlen(bytes));
}

void CursesPresenter::SetUpColors() {
  colorMode_ = TerminalColorMode::Monochrome;
  // NO_COLOR: monochrome by brightness, as on a terminal without colours.
  if (!NoColorAsked(std::getenv("NO_COLOR")) && has_colors() && start_color() == OK) {
    colorMode_ = ChooseColorMode(COLORS, COLOR_PAIRS);
    // A terminal that refuses the pairs gets the next smaller scheme.
    while (colorMode_ != TerminalColorMode::Monochrome && !DefinePairs(colorMode_, false)) {
      colorMode_ = static_cast<TerminalColorMode>(static_cast<int>(colorMode_) - 1);
    }
  }
  // Without room for the bright backgrounds' pairs, iCE art shows its dark backgrounds
  // (as the 8-colour and monochrome schemes do), still without blinking.
  brightBackgrounds_ = HighestPairUsed(colorMode_, true) < COLOR_PAIRS && DefinePairs(colorMode_, true);
  palette_ = kVgaPalette;
  FillRenditions();
  // Exact colours get pairs of their own where the mode shows them as they are.
  const bool wide = colorMode_ == TerminalColorMode::Direct || colorMode_ == TerminalColorMode::Xterm256;
  firstExactPair_ = nextExactPair_ = HighestPairUsed(colorMode_, brightBackgrounds_) + 1;
  pairLimit_ = wide ? std::min(COLOR_PAIRS, 0x10000) : 0;
  exactPairs_.clear();
}

void CursesPresenter::FillRenditions() {
  for (int ice = 0; ice < 2; ++ice) {
    for (int attribute = 0; attribute < 256; ++attribute) {
      const auto code = static_cast<std::uint8_t>(ice && !brightBackgrounds_ ? attribute & 0x7F : attribute);
      renditions_[ice][attribute] = CursesRenditionOf(RenditionOf(code, colorMode_, ice != 0 && brightBackgrounds_, palette_));
      // The terminal's own entries show the screen's palette: the colour numbers as they are.
      pens_[ice][attribute] =
          paletteOurs_ ? PenOf(RenditionOf(code, TerminalColorMode::Sixteen, ice != 0 && brightBackgrounds_), TerminalColorMode::Sixteen)
                       : PenOf(RenditionOf(code, colorMode_, ice != 0 && brightBackgrounds_, palette_), colorMode_);
    }
  }
}

void CursesPresenter::UsePalette(const Palette& palette) {
  palette_ = palette;
  if (paletteOurs_) {
    // The terminal shows the new colours in the cells it has.
    WriteToTerminal(PaletteSetting(palette_));
    return;
  }
  if (colorMode_ == TerminalColorMode::Direct || colorMode_ == TerminalColorMode::Xterm256) {
    DefinePairs(colorMode_, brightBackgrounds_, palette_);
  }
  FillRenditions();
}

bool CursesPresenter::PairRoomFor(int cells) {
  // A pool too small for one screen is never started afresh: what it cannot hold shows as
  // the nearest VGA colours (PairFor gives no pair).
  if (pairLimit_ - firstExactPair_ < cells || nextExactPair_ + cells <= pairLimit_) return true;
  exactPairs_.clear();
  nextExactPair_ = firstExactPair_;
  return false;
}

int CursesPresenter::PairFor(const CellRendition& r) {
  const std::uint64_t key = (static_cast<std::uint64_t>(r.foreground) << 32) | static_cast<std::uint32_t>(r.background);
  if (const auto found = exactPairs_.find(key); found != exactPairs_.end()) return found->second;
  if (nextExactPair_ >= pairLimit_) return 0;
  const int pair = nextExactPair_;
  if (init_extended_pair(pair, r.foreground, r.background) != OK) return 0;
  ++nextExactPair_;
  exactPairs_.emplace(key, pair);
  return pair;
}

void CursesPresenter::MakeCell(cchar_t& cell, std::uint8_t ch, std::uint8_t attribute, bool iceColors) const {
  const wchar_t text[2] = {static_cast<wchar_t>(kCp437ToUnicode[ch]), L'\0'};
  const CursesRendition& r = renditions_[iceColors ? 1 : 0][attribute];
  setcchar(&cell, text, r.attrs, r.pair, nullptr);
}

void CursesPresenter::MakeExactCell(cchar_t& cell, std::uint8_t ch, std::uint8_t attribute, ExactCellColors exact,
                                    const ScreenBuffer& screen) {
  const wchar_t text[2] = {static_cast<wchar_t>(kCp437ToUnicode[ch]), L'\0'};
  CellRendition r =
      RenditionOfExact(attribute, exact, colorMode_, screen.iceColors, screen.palette, brightBackgrounds_);
  if (r.pair == kPairToAllocate) {
    int pair = PairFor(r);
    if (pair == 0) {
      // No pair free: the nearest VGA colours through the attributes' pairs, which Xterm256
      // and Direct number as Sixteen does.
      r = RenditionOfExact(attribute, exact, TerminalColorMode::Sixteen, screen.iceColors, screen.palette,
                           brightBackgrounds_);
      pair = r.pair;
    }
    const CursesRendition c = CursesRenditionOf(r);
    setcchar(&cell, text, c.attrs, 0, &pair);
    return;
  }
  const CursesRendition c = CursesRenditionOf(r);
  setcchar(&cell, text, c.attrs, c.pair, nullptr);
}

void CursesPresenter::SetCursorMode(int mode) {
  if (cursorMode_ == mode) return;
  if (ownOutput_) {
    // Between the writer's bytes, not through ncurses' buffer.
    WriteToTerminal(Capability(mode == 0 ? "civis" : "cnorm"));
  } else {
    curs_set(mode);
  }
  cursorMode_ = mode;
}

void CursesPresenter::ChooseOutput() {
  const std::string setForeground = Capability("setaf");
  const bool margins = !tigetflag("am") || tigetflag("xenl") > 0;
  ownOutput_ = !Capability("cup").empty() && margins &&
               (colorMode_ == TerminalColorMode::Monochrome || setForeground.rfind("\x1b[", 0) == 0);
  paletteOurs_ = ownOutput_ && colorMode_ != TerminalColorMode::Monochrome && terminalPalette_ &&
                 terminalPalette_->Complete();
  if (!ownOutput_) return;
  TerminalStrings strings;
  strings.cursorAddress = Capability("cup");
  strings.columnAddress = Capability("hpa");
  strings.cursorForward = Capability("cuf");
  strings.scrollRegion = Capability("csr");
  strings.scrollForward = Capability("ind");
  strings.clearToLineEnd = Capability("el");
  strings.clearScreen = Capability("clear");
  strings.carriageReturn = Capability("cr");
  strings.cursorDown = Capability("cud1");
  if (terminalPalette_ && terminalPalette_->RepeatsGlyphs()) strings.repeatGlyph = Capability("rep");
  strings.backColorErase = tigetflag("bce") > 0;
  strings.wrapWaits = tigetflag("am") > 0 && tigetflag("xenl") > 0;
  writer_ = FrameWriter(strings);
  // The writer's colour codes need no pairs: bright backgrounds are always there.
  if (colorMode_ != TerminalColorMode::Monochrome && colorMode_ != TerminalColorMode::Eight) brightBackgrounds_ = true;
  if (paletteOurs_) {
    brightBackgrounds_ = true;
    WriteToTerminal(PaletteSetting(palette_));
  }
  FillRenditions();
}

TerminalCell CursesPresenter::CellOf(std::uint8_t ch, std::uint8_t attribute, ExactCellColors exact,
                                     const ScreenBuffer& screen) const {
  TerminalCell cell;
  cell.glyph = kCp437ToUnicode[ch];
  if (!exact.Any()) {
    cell.pen = pens_[screen.iceColors ? 1 : 0][attribute];
    return cell;
  }
  // Exact colours as direct colours where the terminal has them, else the nearest it has.
  const TerminalColorMode mode =
      paletteOurs_ && colorMode_ != TerminalColorMode::Direct && colorMode_ != TerminalColorMode::Xterm256
          ? TerminalColorMode::Sixteen
          : colorMode_;
  cell.pen = PenOf(RenditionOfExact(attribute, exact, mode, screen.iceColors, screen.palette, brightBackgrounds_), mode);
  return cell;
}

void CursesPresenter::WriteRows(const ScreenBuffer& screen, std::uint64_t rows, int shift) {
  if (rowWritten_.size() < static_cast<std::size_t>(view_.columns)) rowWritten_.resize(view_.columns);
  TerminalCell* row = rowWritten_.data();
  ForEachViewRow(screen, rows, [&](int y, const std::uint8_t* cells, const ExactCellColors* exact) {
    for (int x = 0; x < view_.columns; ++x) {
      row[x] = CellOf(cells[2 * x], cells[2 * x + 1], exact != nullptr ? exact[x] : ExactCellColors{}, screen);
    }
    writer_.PutRow(top_ + y + shift, left_, row, view_.columns);
  });
}

std::uint64_t CursesPresenter::WriteRowsBeforeScroll(const ScreenBuffer& screen, const ScreenChanges& changes) {
  std::uint64_t dirty = changes.DirtyRows();
  const int top = changes.ScrollTop(), count = changes.ScrollCount();
  if (!ownOutput_ || view_.firstRow != 1 || count <= 0 ||
      !writer_.CanScroll(top_ + top - 1, top_ + view_.rows - 1)) {
    return dirty;
  }
  std::uint64_t before = 0;
  for (int row = top; row + count <= view_.rows; ++row) before |= dirty & (std::uint64_t{1} << (row - 1));
  WriteRows(screen, before, count);
  return dirty & ~before;
}

void CursesPresenter::SendWritten() {
  WriteToTerminal(writer_.Pending());
  writer_.Sent();
}

void CursesPresenter::LetNcursesRefresh() {
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  writer_.Forget();
}

void CursesPresenter::HandBackFromWriter() {
  if (!ownOutput_) return;
  WriteToTerminal(Capability("sgr0") + Capability("cnorm"));
  cursorMode_ = -1;
}

// Every cell of the terminal blank, light grey on black.
void CursesPresenter::BlankTerminal() {
  if (ownOutput_) {
    writer_.Reset(LINES, COLS);
    writer_.Clear(pens_[0][0x07]);
    return;
  }
  std::vector<cchar_t> row(static_cast<std::size_t>(std::max(COLS, 1)));
  for (cchar_t& cell : row) MakeCell(cell, ' ', 0x07);
  for (int y = 0; y < LINES; ++y) mvadd_wchnstr(y, 0, row.data(), COLS);
}

void CursesPresenter::DrawSizeNotice() {
  const std::string text = "The ZULK Ansi Viewer needs an 80x25 terminal - this one is " + std::to_string(COLS) + "x" +
                           std::to_string(LINES) + ". Please enlarge it.";
  const int width = std::max(COLS > 8 ? COLS - 4 : COLS, 1);
  std::vector<std::string> lines = WrapWords(text, width);
  for (std::string& line : WrapWords("Escape (or q) leaves the viewer.", width)) lines.push_back(std::move(line));
  const int firstRow = std::max((LINES - static_cast<int>(lines.size())) / 2, 0);
  for (int i = 0; i < static_cast<int>(lines.size()) && firstRow + i < LINES; ++i) {
    const std::string& line = lines[i];
    const int length = std::min(static_cast<int>(line.size()), COLS);
    const int column = std::max((COLS - length) / 2, 0);
    if (ownOutput_) {
      std::vector<TerminalCell> cells(static_cast<std::size_t>(length));
      for (int j = 0; j < length; ++j) cells[j] = {kCp437ToUnicode[static_cast<std::uint8_t>(line[j])], pens_[0][0x0F]};
      writer_.PutRow(firstRow + i, column, cells.data(), length);
      continue;
    }
    std::vector<cchar_t> cells(static_cast<std::size_t>(length));
    for (int j = 0; j < length; ++j) MakeCell(cells[j], static_cast<std::uint8_t>(line[j]), 0x0F);
    mvadd_wchnstr(firstRow + i, column, cells.data(), length);
  }
}

void CursesPresenter::LayOut(const ScreenBuffer& screen) {
  layoutLines_ = LINES;
  layoutColumns_ = COLS;
  layoutScreenColumns_ = screen.columns;
  layoutScreenRows_ = screen.rows;
  showsNotice_ = LINES < kScreenRows || COLS < kScreenColumns;
  // Wide art is shown whole where it fits, else through an 80-column window; tall art all
  // its rows where they fit, else the rows around the cursor.
  view_ = ViewOfScreen(screen, COLS, LINES);
  view_.fontNote = screen.artLook.font != nullptr;  // drawn in the terminal's own font
  top_ = showsNotice_ ? 0 : (LINES - view_.rows) / 2;
  left_ = showsNotice_ ? 0 : (COLS - view_.columns) / 2;
  BlankTerminal();
  if (showsNotice_) {
    DrawSizeNotice();
    SetCursorMode(0);
    if (ownOutput_) {
      SendWritten();
    } else {
      wrefresh(stdscr);
    }
  }
  layoutValid_ = true;
  frameValid_ = false;
}

template <typename Draw>
void CursesPresenter::ForEachViewRow(const ScreenBuffer& screen, std::uint64_t rows, Draw draw) {
  const auto width = static_cast<std::size_t>(view_.columns);
  if (rowBytes_.size() < width * 2) {
    rowBytes_.resize(width * 2);
    rowExact_.resize(width);
  }
  std::uint8_t* cells = rowBytes_.data();
  // With a font of 512 glyphs attribute bit 3 picks the glyph's half, not a bright colour.
  const bool glyphs512 = screen.artLook.font != nullptr && screen.artLook.font->glyphCount == 512;
  for (int y = 0; y < view_.rows; ++y) {
    const int screenRow = view_.firstRow + y;
    if ((rows >> (screenRow - 1) & 1u) == 0) continue;
    ViewRowCells(screen, view_, screenRow, cells);
    if (glyphs512) {
      for (int x = 0; x < view_.columns; ++x) cells[2 * x + 1] &= 0xF7;
    }
    draw(y, cells, ViewRowExactColors(screen, view_, screenRow, rowExact_.data()));
  }
}

void CursesPresenter::DrawRows(const ScreenBuffer& screen, std::uint64_t rows) {
  if (ownOutput_) {
    WriteRows(screen, rows);
    return;
  }
  if (rowCells_.size() < static_cast<std::size_t>(view_.columns)) rowCells_.resize(view_.columns);
  cchar_t* row = rowCells_.data();
  ForEachViewRow(screen, rows, [&](int y, const std::uint8_t* cells, const ExactCellColors* exact) {
    for (int x = 0; x < view_.columns; ++x) {
      if (exact != nullptr && exact[x].Any()) {
        MakeExactCell(row[x], cells[2 * x], cells[2 * x + 1], exact[x], screen);
      } else {
        MakeCell(row[x], cells[2 * x], cells[2 * x + 1], screen.iceColors);
      }
    }
    mvadd_wchnstr(top_ + y, left_, row, view_.columns);
  });
}

// Moves the frame's rows `top`..last up by `count`, as the virtual screen did, so ncurses
// scrolls the terminal (a line feed in a scroll region) instead of redrawing the rows. The
// view shows every row here (a window of rows is drawn again instead).
void CursesPresenter::ScrollRows(const ScreenBuffer& screen, int top, int count) {
  if (ownOutput_) {
    // Without a scroll region the moved rows are drawn again, the cells that differ.
    // The new bottom row's last cell: the blank the screen scrolled in, most often.
    const int lastColumn = view_.firstColumn + view_.columns - 1;
    TerminalCell paper{};
    if (lastColumn >= 1 && lastColumn <= screen.columns) {
      const std::uint8_t* cells = ScreenRowCells(screen, view_.firstRow + view_.rows - 1);
      paper = CellOf(cells[2 * (lastColumn - 1)], cells[2 * (lastColumn - 1) + 1], ExactCellColors{}, screen);
    }
    if (!writer_.ScrollUp(top_ + top - 1, top_ + view_.rows - 1, count, &paper)) {
      WriteRows(screen, kAllRows & ~((std::uint64_t{1} << (top - 1)) - 1));
    }
    return;
  }
  wsetscrreg(stdscr, top_ + top - 1, top_ + view_.rows - 1);
  scrollok(stdscr, TRUE);
  wscrl(stdscr, count);
  scrollok(stdscr, FALSE);
  wsetscrreg(stdscr, 0, LINES - 1);
}

void CursesPresenter::PlaceCursor(const ScreenBuffer& screen) {
  // A cursor outside the window is not shown at its edge.
  const int column = screen.cursorColumn - view_.firstColumn + 1;
  const int shownRow = screen.cursorRow - view_.firstRow + 1;
  const bool inView = column >= 1 && column <= view_.columns && shownRow >= 1 && shownRow <= view_.rows;
  const int cursorRow = std::clamp(shownRow, 1, view_.rows);
  if (ownOutput_) {
    // A hidden cursor stays where the drawing left it: moving it would only cost bytes.
    if (screen.cursorVisible && inView) {
      writer_.MoveCursor(top_ + cursorRow - 1, left_ + std::clamp(column, 1, view_.columns) - 1);
    }
    SendWritten();
  } else {
    wmove(stdscr, top_ + cursorRow - 1, left_ + std::clamp(column, 1, view_.columns) - 1);
  }
  SetCursorMode(screen.cursorVisible && inView ? 1 : 0);
}

void CursesPresenter::Start() {
  if (state_ != State::NotStarted) return;
  ForceUtf8Locale();
  for (int fd = 0; fd < 2; ++fd) haveStartupModes_[fd] = tcgetattr(fd, &startupModes_[fd]) == 0;

  RequireCursorAddressing();
  // Asked before ncurses reads the keyboard; keys typed meanwhile go back to it below.
  if (!paletteAsked_ && ShouldAskForPalette()) {
    terminalPalette_ = AskTerminalPalette(STDIN_FILENO, STDOUT_FILENO, kPaletteAnswerMs);
    if (terminalPalette_) keysTypedDuringQuestion_ = terminalPalette_->otherBytes;
  }
  screen_ = OpenTerminal();
  if (screen_ == nullptr) ExitWithUnusableTerminal("");
  set_term(screen_);
  for (auto key = keysTypedDuringQuestion_.rbegin(); key != keysTypedDuringQuestion_.rend(); ++key) {
    ungetch(static_cast<unsigned char>(*key));
  }
  terminalIsOurs_ = 1;
  hasAlternateScreen_ = !Capability("rmcup").empty();
  AskForFullSize();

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
  idlok(stdscr, TRUE);  // a scrolled frame goes out as a scroll of the terminal's rows
  SetUpColors();
  ChooseOutput();
  PrepareSignalRestore();
  if (ownOutput_) LetNcursesRefresh();

  state_ = State::Active;
  DivertStandardError();  // libraries' messages would land on the screen
  Present(VirtualScreen());
}

void CursesPresenter::Present(ScreenBuffer& screen) {
  if (state_ != State::Active) return;
  const bool ring = screen.pendingBells > 0;
  screen.pendingBells = 0;

  if (!layoutValid_ || layoutLines_ != LINES || layoutColumns_ != COLS || layoutScreenColumns_ != screen.columns ||
      layoutScreenRows_ != screen.rows) {
    LayOut(screen);
  }
  // Taken on every frame, so a frame after the size notice or a new layout does not replay
  // moves made before it.
  const ScreenChanges changes = TakeScreenChanges(screen);
  if (screen.palette != palette_) {
    UsePalette(screen.palette);
    frameValid_ = false;
  }
  // A pool of exact colours' pairs that starts afresh gives numbers that rows on the
  // terminal still show: all of them are drawn again.
  if (!ownOutput_ && !screen.exactColors.empty() &&
      !PairRoomFor(view_.rows * std::min(screen.columns, std::max(COLS, kScreenColumns)))) {
    frameValid_ = false;
  }
  if (!showsNotice_) {
    // The view column and the window of rows move without a new layout.
    ScreenView view = ViewOfScreen(screen, COLS, LINES);
    view.fontNote = screen.artLook.font != nullptr;
    // A scroll would carry the position tag up with the bottom row, and a window of rows
    // scrolls a part of the screen's region: redrawn instead.
    if (!frameValid_ || view.firstColumn != view_.firstColumn || view.firstRow != view_.firstRow ||
        view.fontNote != view_.fontNote ||
        ((view.panned || view.rowsCut || view.fontNote) && changes.ScrollCount() > 0)) {
      view_ = view;
      DrawRows(screen, kAllRows);
    } else if (changes.Any()) {
      const std::uint64_t rowsLeft = WriteRowsBeforeScroll(screen, changes);
      if (changes.ScrollCount() > 0) ScrollRows(screen, changes.ScrollTop(), changes.ScrollCount());
      DrawRows(screen, rowsLeft);
    }
    if (!frameValid_ || changes.Any()) {
      PlaceCursor(screen);
      if (!ownOutput_) wrefresh(stdscr);
      frameValid_ = true;
    }
  }
  if (ring) beep();
}

void CursesPresenter::ForgetScreen() {
  clearok(curscr, TRUE);
  if (!ownOutput_) return;
  writer_.Forget();
  frameValid_ = false;
  cursorMode_ = -1;
}

void CursesPresenter::RedrawAll() {
  if (state_ != State::Active) return;
  ForgetScreen();
  if (ownOutput_) {
    Present(VirtualScreen());
    return;
  }
  redrawwin(stdscr);
  wrefresh(stdscr);
}

void CursesPresenter::HandleResize() {
  if (state_ != State::Active) return;
  layoutValid_ = false;
  // ncurses has a screen of the new size to send once (its clear); the frame follows it.
  if (ownOutput_) LetNcursesRefresh();
  Present(VirtualScreen());
}

void CursesPresenter::Suspend() {
  if (state_ != State::Active) return;
  def_prog_mode();
  HandBackFromWriter();
  endwin();
  RestoreStandardError();  // the child program's own
  std::fflush(stdout);
  if (paletteOurs_) WriteToTerminal(PaletteRestoring(*terminalPalette_));
  WriteToTerminal(kPushTitle);
  terminalIsOurs_ = 0;
  state_ = State::Suspended;
}

void CursesPresenter::Resume() {
  if (state_ != State::Suspended) return;
  // The palette and default colours by the terminal's own strings (the Linux console's
  // differ from xterm's), when it has them.
  WriteToTerminal(kChildModesReset + Capability("oc") + Capability("op") + kPopTitle);
  if (paletteOurs_) WriteToTerminal(PaletteSetting(palette_));
  reset_prog_mode();
  terminalIsOurs_ = 1;
  DivertStandardError();
  state_ = State::Active;
  CatchUpWithTerminalSize();
  // The child may have drawn anything: repaint every cell.
  clearok(curscr, TRUE);
  layoutValid_ = false;
  cursorMode_ = -1;
  if (ownOutput_) LetNcursesRefresh();
  Present(VirtualScreen());
}

void CursesPresenter::ShutDown(bool keepScreen) {
  if (state_ == State::NotStarted || state_ == State::ShutDown) return;
  if (state_ == State::Active) {
    // Whatever was drawn since the last key read or delay (a closing message) goes out
    // first; on a terminal without an alternate screen it is what stays there.
    if (keepScreen) Present(VirtualScreen());
    HandBackFromWriter();
    endwin();
  }
  RestoreStandardError();
  terminalIsOurs_ = 0;
  state_ = State::ShutDown;
  std::fflush(stdout);
  if (paletteOurs_) WriteToTerminal(PaletteRestoring(*terminalPalette_));
  // Without an alternate screen that last frame is still on the terminal.
  if (keepScreen && hasAlternateScreen_) {
    const std::string text = ScreenAsColoredText(VirtualScreen(), colorMode_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  if (keepScreen) LeaveCursorOnLastFrame();
  GiveBackSize();
}

void CursesPresenter::RestoreTerminalFromSignal() {
  if (!terminalIsOurs_) return;
  terminalIsOurs_ = 0;
  RestoreStandardError();
  WriteToTerminal(restoreBytes_, restoreLength_);
  GiveBackSize();
  for (int fd = 0; fd < 2; ++fd) {
    if (haveStartupModes_[fd]) tcsetattr(fd, TCSANOW, &startupModes_[fd]);
  }
}

}  // namespace

TerminalPresenter& NcursesPresenter() {
  static CursesPresenter presenter;
  return presenter;
}
