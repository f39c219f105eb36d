// The ANSI file display: the art's lines go unchanged to standard output, which is switched
// to the ANSI driver for the time of the display, page by page or paced by the speed.
#include "viewers/ansi_display.h"

#include <cstdint>
#include <optional>
#include <string>

#include "art/ansi_replay.h"
#include "art/art_file.h"
#include "art/art_formats.h"
#include "art/art_screen.h"
#include "console/ansi_driver.h"
#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/presenter.h"
#include "console/screen_buffer.h"
#include "console/standard_channels.h"
#include "console/text_console.h"
#include "console/timer.h"
#include "screens/popup_boxes.h"
#include "vga/vga_choices.h"
#include "viewers/ansi_pager.h"

namespace {

// Lag beyond which the timed mode stops catching up (after the process was stopped, say)
// and paces from now on instead of rushing out the lines it owes.
constexpr std::int64_t kMaxCatchUpMs = 250;

// How far Left and Right move the window over wide art.
constexpr int kPanColumns = 8;

// Both standard channels on the system handles while it lives, back on the console library
// on every way out.
class ReopenedStandardChannels {
 public:
  ReopenedStandardChannels() {
    ReopenStandardInput();
    ReopenStandardOutput();
  }
  ~ReopenedStandardChannels() {
    AttachStandardInput();
    AttachStandardOutput();
  }
  ReopenedStandardChannels(const ReopenedStandardChannels&) = delete;
  ReopenedStandardChannels& operator=(const ReopenedStandardChannels&) = delete;
};

// Sleeps to the next line's deadline. Deadlines are absolute, so the time spent drawing
// does not add to the delay.
void WaitForLineSlot(std::int64_t& deadlineMs, int delayMs) {
  deadlineMs += delayMs;
  const std::int64_t nowMs = MonotonicMs();
  if (nowMs - deadlineMs > kMaxCatchUpMs) deadlineMs = nowMs;
  SleepUntilMs(deadlineMs);
}

// The next line of the file whole, however long, then CR LF.
void WriteLine(TextFile& file, std::string& block) {
  WriteArtLine(file, block, [](std::string_view bytes) {
    WriteStandardOutput(bytes);
    // The art scrolls on the terminal line by line (and a long line block by block), up to
    // 60 frames a second.
    PresentScreenPaced();
  });
}

// A key at "Pause" or "End of File". Over wide art Left and Right move the window 8 columns
// and the wait goes on; any other extended key counts as one key, its 0.
int ReadPromptKey() {
  for (;;) {
    const int key = ReadKey();
    if (ScreenColumns() <= kScreenColumns || key != 0) return key;
    const int code = ReadKey();
    if (code == ScanCode::Left) {
      ScreenSetViewColumn(VirtualScreen().viewColumn - kPanColumns);
    } else if (code == ScanCode::Right) {
      ScreenSetViewColumn(VirtualScreen().viewColumn + kPanColumns);
    } else {
      return 0;
    }
  }
}

// The rows of the text mode of the font the user chose, if a named one.
std::optional<int> ChosenTextRows() {
  const int rows = CurrentVgaChoices().textRows;
  return rows != 0 ? std::optional<int>(rows) : std::nullopt;
}

void MissingFile(PagerMode mode) {
  if (mode == PagerMode::Paged) ClearScreen();
  ShowErrorBox();
  ReadKey();
}

// What the display writes, a line at a time.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual bool AtEnd() = 0;
  // One line and CR LF, then the frame.
  virtual void WriteNextLine() = 0;
};

// An ANSI file's lines through the driver, each whole however long.
class AnsiFileLines : public LineSource {
 public:
  explicit AnsiFileLines(TextFile& file) : file_(file) {}
  bool AtEnd() override { return file_.Eof(); }
  void WriteNextLine() override { WriteLine(file_, block_); }

 private:
  TextFile& file_;
  std::string block_;
};

// A document's rows, each painted on the cursor's row as if the row had been written there,
// then CR LF (a row scrolled in is blank in 07h, as the art editors leave it).
class DocumentRows : public LineSource {
 public:
  explicit DocumentRows(const ArtDocument& document) : document_(document) {}
  bool AtEnd() override { return next_ > document_.Rows(); }
  void WriteNextLine() override {
    PaintArtRow(document_, next_++, CursorRow());
    ScreenSetCursor(1, CursorRow());
    ScreenLineFeed(0x07);
    PresentScreenPaced();
  }

 private:
  const ArtDocument& document_;
  int next_ = 1;
};

// The pages or the paced scroll over `lines`, with "Pause", "End of File" and their keys. A
// replay (timed) neither waits nor looks at keys and stops where "End of File" would come.
// Returns the number of lines written.
long RunDisplay(PagerMode mode, int speed, LineSource& lines, bool replay = false) {
  long written = 0;
  const int delayMs = LineDelayMs(speed);
  std::int64_t deadlineMs = MonotonicMs();
  PagerState state;
  state.pageLines = static_cast<std::int16_t>(ScreenRowCount() - 1);
  for (;;) {
    PagerEvent event{PagerEventKind::KeyRead};
    switch (state.phase) {
      case PagerPhase::Showing:
        if (mode == PagerMode::Paged && lines.AtEnd()) {
          event.kind = PagerEventKind::AtEndOfFile;
          break;
        }
        if (mode == PagerMode::Timed && !replay) WaitForLineSlot(deadlineMs, delayMs);
        lines.WriteNextLine();
        ++written;
        event.kind = PagerEventKind::LineWritten;
        if (mode == PagerMode::Timed) {
          event.keyWaiting = !replay && KeyPressed();
          event.endOfFile = !event.keyWaiting && lines.AtEnd();
        }
        break;
      case PagerPhase::Paused:
      case PagerPhase::Closing:
        event.key = ReadPromptKey();
        break;
      case PagerPhase::Aborted:
        return written;
      case PagerPhase::Ended:
        WriteStandardOutput("\r\n");
        SetTextColor(7);
        return written;
    }

    const PagerState next = NextPagerState(mode, state, event).value();
    if (state.phase == PagerPhase::Showing && next.phase == PagerPhase::Paused) {
      // Once the art is over, a sequence it left unfinished must not swallow our own text;
      // within the file, a sequence open across the pause still takes it, as ANSI.SYS did.
      if (lines.AtEnd()) AnsiDriverDropUnfinishedSequence();
      WriteStandardOutput("\r\nPause");
    } else if (state.phase == PagerPhase::Paused && next.phase == PagerPhase::Showing) {
      // The "Pause" row goes, and the next line lands on the blank spacer row above it.
      // On the top row the move is refused and the cursor stays.
      DeleteLine();
      MoveCursor(1, CursorRow() - 1);
    } else if (next.phase == PagerPhase::Closing && state.phase != PagerPhase::Closing) {
      if (replay) return written;
      AnsiDriverDropUnfinishedSequence();
      WriteStandardOutput("End of File");
    }
    state = next;
  }
}

// XBin, BinaryText and the other kinds read into a document: revealed row by row on a
// cleared screen, its own width, palette and font on the screen meanwhile. A file that
// cannot be read as its kind gets the error box.
void ShowDocument(PagerMode mode, const std::string& fileName, int speed, ArtKind kind) {
  const ArtReadResult read = ReadArtFile(fileName, kind);
  if (!read.document) {
    MissingFile(mode);
    return;
  }
  const ReopenedStandardChannels channels;
  ResetAnsiDriver();  // "Pause" and "End of File" in 07h, whatever the last file left
  const ArtDocumentScreenMode screenMode(*read.document, ChosenTextRows());
  ScreenClear(0x07);
  ScreenSetCursor(1, 1);
  DocumentRows rows(*read.document);
  RunDisplay(mode, speed, rows);
}

// How a display runs: one of the user's two modes, or the replay.
struct AnsiRun {
  PagerMode mode = PagerMode::Timed;
  int speed = 1;
  bool replay = false;  // no delays and no keys; it stops where "End of File" would show
  ArtOverrides overrides;
};

// Returns the number of file lines written.
long ShowAnsi(const AnsiRun& run, const std::string& fileName) {
  const PagerMode mode = run.mode;
  // The art ends before its SAUCE record; a UTF-8 copy is read as code page 437. A file
  // that cannot be opened or read (no permission, a name with wildcards) counts as missing.
  const ArtFileInfo art = InspectArtFile(fileName);
  if (!OrdinaryFileExists(fileName)) {
    if (!run.replay) MissingFile(mode);
    return 0;
  }
  // Opened through a PATH, the kinds ANSI.SYS never knew are read as what they are; a pack
  // started as its own viewer writes every art file through the driver. The replay is of
  // the bytes through the driver.
  if (CurrentAnsiRules() == AnsiRules::ArtEditors && !run.replay) {
    if (const std::optional<ArtKind> kind = ArtKindOfName(fileName, art.sauce)) {
      ShowDocument(mode, fileName, run.speed, *kind);
      return 0;
    }
  }
  TextFile file;
  if (file.TryOpen(fileName, art.Content()) != 0) {
    if (!run.replay) MissingFile(mode);
    return 0;
  }
  const ReopenedStandardChannels channels;
  // What another file left half-read is not this art's beginning.
  AnsiDriverDropUnfinishedSequence();
  // The art's own screen: its SAUCE width and iCE colours, for the time of the display (a
  // replay leaves them for its caller to look at).
  std::optional<ArtScreenMode> screenMode;
  if (run.replay) {
    ScreenSetColumns(run.overrides.columns.value_or(art.ScreenColumns()));
    ScreenSetIceColors(run.overrides.iceColors.value_or(art.IceColors()));
  } else {
    // A pack started as its own viewer keeps the 80x25 screen whatever font the art names.
    ArtOverrides overrides = run.overrides;
    if (CurrentAnsiRules() != AnsiRules::ArtEditors) {
      overrides.rows = kScreenRows;
    } else if (!overrides.rows) {
      overrides.rows = ChosenTextRows();
    }
    screenMode.emplace(art, overrides);
  }
  if (CurrentAnsiRules() == AnsiRules::ArtEditors) {
    // Art made in an editor was made for a cleared screen and a driver fresh from its start,
    // not for where the menu left the cursor and the colour the last file left.
    ResetAnsiDriver();
    ScreenClear(0x07);
    ScreenSetCursor(1, 1);
  }
  AnsiFileLines lines(file);
  const long written = RunDisplay(mode, run.speed, lines, run.replay);
  file.Close();
  return written;
}

}  // namespace

void ShowAnsiPaged(const std::string& fileName) { ShowAnsi({PagerMode::Paged, 0}, fileName); }

void ShowAnsiTimed(const std::string& fileName, int speed) { ShowAnsi({PagerMode::Timed, speed}, fileName); }

long ReplayAnsiFile(const std::string& fileName, const ArtOverrides& overrides) {
  return ShowAnsi({PagerMode::Timed, 1, true, overrides}, fileName);
}
