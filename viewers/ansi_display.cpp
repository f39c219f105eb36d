// The ANSI file display: the art's lines go unchanged to standard output, which is switched
// to the ANSI driver for the time of the display, page by page or paced by the speed.
#include "viewers/ansi_display.h"

#include <cstdint>

#include "art/ansi_replay.h"
#include "art/art_file.h"
#include "console/ansi_driver.h"
#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/presenter.h"
#include "console/screen_buffer.h"
#include "console/standard_channels.h"
#include "console/text_console.h"
#include "console/timer.h"
#include "screens/popup_boxes.h"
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

void MissingFile(PagerMode mode) {
  if (mode == PagerMode::Paged) ClearScreen();
  ShowErrorBox();
  ReadKey();
}

void ShowAnsi(PagerMode mode, const std::string& fileName, int speed) {
  // The art ends before its SAUCE record; a UTF-8 copy is read as code page 437. A file
  // that cannot be opened or read (no permission, a name with wildcards) counts as missing.
  const ArtFileInfo art = InspectArtFile(fileName);
  TextFile file;
  if (!OrdinaryFileExists(fileName) || file.TryOpen(fileName, art.Content()) != 0) {
    MissingFile(mode);
    return;
  }
  const ReopenedStandardChannels channels;
  // What another file left half-read is not this art's beginning.
  AnsiDriverDropUnfinishedSequence();
  // The art's own screen: its SAUCE width and iCE colours, for the time of the display.
  const ArtScreenMode screenMode(art);
  if (CurrentAnsiRules() == AnsiRules::ArtEditors) {
    // Art made in an editor was made for a cleared screen and a driver fresh from its start,
    // not for where the menu left the cursor and the colour the last file left.
    ResetAnsiDriver();
    ScreenClear(0x07);
    ScreenSetCursor(1, 1);
  }

  const int delayMs = LineDelayMs(speed);
  std::int64_t deadlineMs = MonotonicMs();
  std::string block;
  PagerState state;
  for (;;) {
    PagerEvent event{PagerEventKind::KeyRead};
    switch (state.phase) {
      case PagerPhase::Showing:
        if (mode == PagerMode::Paged && file.Eof()) {
          event.kind = PagerEventKind::AtEndOfFile;
          break;
        }
        // The whole line: art lines run far past 255 bytes between line ends.
        if (mode == PagerMode::Timed) WaitForLineSlot(deadlineMs, delayMs);
        WriteLine(file, block);
        event.kind = PagerEventKind::LineWritten;
        if (mode == PagerMode::Timed) {
          event.keyWaiting = KeyPressed();
          event.endOfFile = !event.keyWaiting && file.Eof();
        }
        break;
      case PagerPhase::Paused:
      case PagerPhase::Closing:
        event.key = ReadPromptKey();
        break;
      case PagerPhase::Aborted:
        file.Close();
        return;
      case PagerPhase::Ended:
        WriteStandardOutput("\r\n");
        SetTextColor(7);
        file.Close();
        return;
    }

    const PagerState next = NextPagerState(mode, state, event).value();
    if (state.phase == PagerPhase::Showing && next.phase == PagerPhase::Paused) {
      // Once the art is over, a sequence it left unfinished must not swallow our own text;
      // within the file, a sequence open across the pause still takes it, as ANSI.SYS did.
      if (file.Eof()) AnsiDriverDropUnfinishedSequence();
      WriteStandardOutput("\r\nPause");
    } else if (state.phase == PagerPhase::Paused && next.phase == PagerPhase::Showing) {
      // The "Pause" row goes, and the next line lands on the blank spacer row above it.
      // On the top row the move is refused and the cursor stays.
      DeleteLine();
      MoveCursor(1, CursorRow() - 1);
    } else if (next.phase == PagerPhase::Closing && state.phase != PagerPhase::Closing) {
      AnsiDriverDropUnfinishedSequence();
      WriteStandardOutput("End of File");
    }
    state = next;
  }
}

}  // namespace

void ShowAnsiPaged(const std::string& fileName) { ShowAnsi(PagerMode::Paged, fileName, 0); }

void ShowAnsiTimed(const std::string& fileName, int speed) { ShowAnsi(PagerMode::Timed, fileName, speed); }
