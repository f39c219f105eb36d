// The steps of the text viewer and its key rule, each used only by ViewTextFile; declared
// here so the tests can reach them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kViewerWindowLines = 23;
// BottomLine is a 16-bit signed number: Down stops at this line.
constexpr std::int16_t kViewerLastLine = 32767;

using ViewerWindow = std::array<std::string, kViewerWindowLines>;

// The window on screen (line i in row i + 1) and the file line shown in its bottom row.
extern ViewerWindow ViewerLines;
extern std::int16_t BottomLine;

enum class ViewerAction { Leave, ScrollBack, ShowTop, ScrollForward, ShowEof, Ignore };

// What a key code does. `atTop`: the window shows line 1 (BottomLine <= 23); `atEnd`: the
// reader is at the end of the file or BottomLine is the last line the counter can hold.
ViewerAction ViewerKeyAction(int key, bool atTop, bool atEnd);

// Opens the reader and draws rows 24 and 25; false, with nothing drawn, when the file cannot
// be opened or read.
bool DrawViewerFrame(const std::string& fileName);
void LoadFirstScreen();
void DrawViewerWindow(const ViewerWindow& window, int lastIndex);
std::string PadLine(std::string line);
void ScrollForward();
void ScrollBack();
