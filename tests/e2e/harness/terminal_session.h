// Runs the real viewer in a pseudo-terminal behind a libvterm terminal emulator: sends keys
// as xterm sends them and reads the screen back cell by cell.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "tests/support/scratch_directory.h"

// Named keys, sent with the sequences xterm sends for them.
enum class Key {
  Enter,
  Escape,
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  ShiftF1,
  ShiftF2,
  ShiftF3,
  ShiftF4,
  ShiftF5,
  ShiftF6,
  ShiftF7,
  ShiftF8,
  ShiftF9,
  ShiftF10,
  CtrlC,
  Tab,
  Backspace,
};

struct TerminalCell {
  std::string glyph;   // UTF-8, " " for a cell never written
  int foreground = 7;  // DOS colour 0..15 (-1 when the terminal colour maps to none)
  int background = 0;  // DOS colour 0..15
  bool blink = false;
  bool bold = false;  // not folded into the colour: on 8-colour TERMs bold + 0..7 is 8..15
  // The terminal's own colour numbers behind foreground/background (0-255), -1 for the
  // terminal's default colour or a direct RGB colour. Reverse video is already applied.
  int terminalForeground = -1;
  int terminalBackground = -1;
  // A direct RGB colour as 0xRRGGBB, -1 for an indexed or the default colour.
  int rgbForeground = -1;
  int rgbBackground = -1;

  // Whether the cell shows as `glyph` in these DOS colours would: a colour that cannot be
  // seen (the ink of a blank, the paper under an unblinking full block) may be any.
  bool LooksLike(const std::string& wantedGlyph, int wantedForeground, int wantedBackground, bool wantedBlink) const {
    if (glyph != wantedGlyph) return false;
    if (glyph == " " || glyph == "\u00a0") return background == wantedBackground;
    if (glyph == "\u2588" && !wantedBlink) return foreground == wantedForeground && !blink;
    return foreground == wantedForeground && background == wantedBackground && blink == wantedBlink;
  }
};

struct SessionOptions {
  std::string workingDirectory;                    // where the viewer starts (the pack)
  std::string program;                             // defaults to $ZULK_BINARY
  std::vector<std::string> arguments;              // after argv[0]
  std::map<std::string, std::string> environment;  // added to / overriding a clean set
  int rows = 25;
  int columns = 80;
  // The window's size in pixels as the terminal reports it (0: unknown, as libvterm's).
  int pixelWidth = 0;
  int pixelHeight = 0;
  // False: the terminal answers no query (device attributes and the like), as some do not.
  bool answersQueries = true;
  // Palette questions (OSC 4 "?") answered as xterm does, with its default colours; libvterm
  // alone answers none.
  bool answersPaletteQuestions = false;
  // False: libvterm's reports of the cursor's place are dropped, so that a program cannot
  // see that it repeats glyphs (as a terminal that does not would show it).
  bool reportsCursor = true;
};

class TerminalSession {
 public:
  explicit TerminalSession(const SessionOptions& options);
  ~TerminalSession();  // kills the child if it still runs
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void Press(Key key);
  void Type(std::string_view utf8);      // plain characters, as typed
  void SendRaw(std::string_view bytes);  // exact bytes to the program's input
  void PressAlt(char32_t ch);            // Alt+character: Escape, then the character
  void Resize(int rows, int columns);    // the window changes size (SIGWINCH to the program)
  void Signal(int signalNumber);         // sent to the program itself

  // The program is blocked reading its keyboard and all its output has been taken in.
  // Falls back to a quiet period; returns false when the deadline passed first.
  bool WaitIdle(int deadlineMs = 10000);
  // Waits until `text` (UTF-8) stands at column/row (1-based).
  bool WaitForText(int column, int row, std::string_view text, int deadlineMs = 10000);
  // Waits for the program to end; returns its exit code (128 + signal when killed by one),
  // or -1 when the deadline passed.
  int WaitExit(int deadlineMs = 10000);
  // Waits until `text` stands anywhere on the screen.
  bool WaitForScreenText(std::string_view text, int deadlineMs = 10000);
  bool Exited() const;  // the program has ended and its last output has been taken in
  // Takes in what the program wrote, waiting up to `timeoutMs` for its first byte; returns
  // the bytes taken in. For measurements that time the output as it comes.
  std::size_t TakeOutput(int timeoutMs);

  TerminalCell Cell(int column, int row) const;  // 1-based
  std::string RowText(int row) const;            // the 80 glyphs of a row, UTF-8
  std::string Text(int column, int row, int length) const;
  bool CursorVisible() const;
  int CursorColumn() const;
  int CursorRow() const;
  bool AltScreenActive() const;
  bool ScreenContains(std::string_view text) const;
  std::string ScreenText() const;  // all rows, each ended by '\n'
  // Rows that scrolled off the top of the normal screen, oldest first.
  const std::vector<std::string>& ScrollbackRows() const;
  int BellCount() const;
  // Everything the program wrote to the terminal so far (raw bytes).
  const std::string& Output() const;
  // The screen as 25 rows of text followed by an attribute map, for failure messages.
  std::string Dump() const;
  pid_t ChildPid() const;

  // The terminal modes of the pty after the program ended (echo and canonical mode on
  // means it was given back in its normal mode).
  // Also holds while the program runs, for the modes it has set so far.
  bool TerminalInNormalMode() const;
  std::string TerminalModes() const;  // e.g. "echo icanon isig icrnl opost onlcr"

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A fresh directory holding a copy of `sourceDirectory` (or empty), removed at the end.
class ScratchPack {
 public:
  explicit ScratchPack(const std::string& sourceDirectory = "");
  const std::string& Path() const { return path_; }
  void WriteFile(const std::string& name, std::string_view bytes) const;
  void Remove(const std::string& name) const;

 private:
  ScratchDirectory directory_;
  std::string path_;  // directory_'s, as the string the tests join names to
};

// The viewer started as a test starts it: in `directory`, with `arguments` and `environment`
// over the clean set, on a `rows` x `columns` terminal.
std::unique_ptr<TerminalSession> Launch(const std::string& directory, std::vector<std::string> arguments = {},
                                        std::map<std::string, std::string> environment = {}, int rows = 25,
                                        int columns = 80);
inline std::unique_ptr<TerminalSession> Launch(const ScratchPack& pack, std::vector<std::string> arguments = {},
                                               std::map<std::string, std::string> environment = {}, int rows = 25,
                                               int columns = 80) {
  return Launch(pack.Path(), std::move(arguments), std::move(environment), rows, columns);
}

// The bundled demo pack in the source tree.
std::string DemoPackDirectory();
