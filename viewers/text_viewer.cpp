// The scrolling text viewer: a 23-line window over a frame line and key legend. Down reads
// on from where the reader stands; Up reads the file again from its start. Only the window's
// lines are held, never an index of the file.
#include "viewers/text_viewer.h"

#include "art/art_file.h"
#include "console/ansi_driver.h"
#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/text_console.h"
#include "viewers/text_viewer_steps.h"

ViewerWindow ViewerLines;
std::int16_t BottomLine = 0;

namespace {

TextFile g_reader;

constexpr int kStatusColumn = 70;
constexpr int kUpKey = ScanCode::Up;      // and "H", the same code
constexpr int kDownKey = ScanCode::Down;  // and "P", the same code
constexpr int kEscapeKey = 27;

void ReadWindowLine(std::string& line) { g_reader.ReadLine(line, TextFile::kLineLimit); }

// Reads lines the viewer does not keep; no characters are copied.
void SkipLines(long count) { g_reader.SkipLines(count); }

// Reads into `line` until a non-empty line or the end: the file's leading empty lines are
// neither shown nor counted.
void ReadFirstNonEmptyLine(std::string& line) {
  ReadWindowLine(line);
  while (line.empty() && !g_reader.Eof()) ReadWindowLine(line);
}

void WriteStatus(std::string_view text, int color) {
  SetTextColor(color);
  MoveCursor(kStatusColumn, 25);
  WriteString(text);
}

void WriteLineNumber() {
  SetTextColor(7);
  MoveCursor(kStatusColumn, 25);
  WriteInteger(BottomLine);
  WriteString("     ");  // wipes what a longer number, "TOP" or "EOF" left there
}

void RunKeyLoop() {
  for (;;) {
    const bool atTop = BottomLine <= kViewerWindowLines;
    const bool atEnd = g_reader.Eof() || BottomLine >= kViewerLastLine;
    switch (ViewerKeyAction(ReadKey(), atTop, atEnd)) {
      case ViewerAction::Leave:
        return;
      case ViewerAction::ScrollBack:
        ScrollBack();
        break;
      case ViewerAction::ShowTop:
        WriteStatus("TOP", 12);
        break;
      case ViewerAction::ScrollForward:
        ScrollForward();
        break;
      case ViewerAction::ShowEof:
        WriteStatus("EOF", 12);
        break;
      case ViewerAction::Ignore:
        break;
    }
  }
}

}  // namespace

ViewerAction ViewerKeyAction(int key, bool atTop, bool atEnd) {
  switch (key) {
    case kEscapeKey:
      return ViewerAction::Leave;
    case kUpKey:
      return atTop ? ViewerAction::ShowTop : ViewerAction::ScrollBack;
    case kDownKey:
      return atEnd ? ViewerAction::ShowEof : ViewerAction::ScrollForward;
    default:  // the 0 that starts a two-character key too
      return ViewerAction::Ignore;
  }
}

std::string PadLine(std::string line) {
  if (line.size() < 80) line.append(80 - line.size(), ' ');
  return line;
}

void DrawViewerWindow(const ViewerWindow& window, int lastIndex) {
  for (int i = 0; i <= lastIndex; ++i) {
    MoveCursor(1, i + 1);
    SetTextColor(15);
    WriteString(PadLine(window[static_cast<std::size_t>(i)]));
  }
}

bool DrawViewerFrame(const std::string& fileName) {
  // Text files carry SAUCE records too, and UTF-8 copies are read as code page 437.
  if (g_reader.TryOpen(fileName, InspectArtFile(fileName).Content()) != 0) return false;
  struct Piece {
    int column;
    int row;
    std::string_view text;  // code page 437
    int color;
  };
  static const std::string kFrameLine = std::string(66, '\xC4') + '\xC2' + std::string(13, '\xC4');
  const Piece pieces[] = {
      {1, 24, kFrameLine, 9},     {65, 25, "  \xB3            ", 9},
      {3, 25, "\x18", 10},        {4, 25, " Down ", 15},
      {10, 25, "\x19", 10},       {11, 25, " Up ", 15},
      {15, 25, "\xEC", 9},        {16, 25, " Coded by", 15},
      {25, 25, " Quillfern", 14}, {35, 25, " in association with himself", 15},
      {63, 25, " \xEC", 9},
  };
  for (const Piece& piece : pieces) {
    MoveCursor(piece.column, piece.row);
    SetTextColor(piece.color);
    WriteString(piece.text);
  }
  return true;
}

void LoadFirstScreen() {
  ReadFirstNonEmptyLine(ViewerLines[0]);
  int filled = 0;
  while (!g_reader.Eof() && filled != kViewerWindowLines - 1) {
    ++filled;
    ReadWindowLine(ViewerLines[static_cast<std::size_t>(filled)]);
  }
  DrawViewerWindow(ViewerLines, filled);
  BottomLine = static_cast<std::int16_t>(filled + 1);  // the status field stays blank for now
  RunKeyLoop();
}

void ScrollForward() {
  for (int i = 0; i < kViewerWindowLines - 1; ++i) {
    ViewerLines[static_cast<std::size_t>(i)] = std::move(ViewerLines[static_cast<std::size_t>(i + 1)]);
  }
  ReadWindowLine(ViewerLines[kViewerWindowLines - 1]);
  DrawViewerWindow(ViewerLines, kViewerWindowLines - 1);
  ++BottomLine;
  WriteLineNumber();
}

void ScrollBack() {
  g_reader.Reset();
  const long skip = BottomLine - 24;
  --BottomLine;
  for (int i = kViewerWindowLines - 2; i >= 0; --i) {
    ViewerLines[static_cast<std::size_t>(i + 1)] = std::move(ViewerLines[static_cast<std::size_t>(i)]);
  }
  ReadFirstNonEmptyLine(ViewerLines[0]);
  // The new top line is `skip` lines further on; only the last of them is kept.
  if (skip > 0) {
    SkipLines(skip - 1);
    ReadWindowLine(ViewerLines[0]);
  }
  DrawViewerWindow(ViewerLines, kViewerWindowLines - 1);
  WriteLineNumber();
  SkipLines(kViewerWindowLines - 1);  // the reader stands just behind BottomLine again
}

void ViewTextFile(const std::string& fileName) {
  // Not reported: the shell repaints the menu. A file that cannot be opened or read is
  // taken as a missing one.
  if (!OrdinaryFileExists(fileName)) return;
  // A document opened through a PATH starts on a cleared screen, as art does then: a short
  // one does not stand over the menu.
  if (CurrentAnsiRules() == AnsiRules::ArtEditors) ClearScreen();
  if (!DrawViewerFrame(fileName)) return;
  LoadFirstScreen();
  g_reader.Close();
  ClearScreen();
}
