// What the menu draws over its picture: the entry list and descriptions, the lit key legend
// of row 24 and the display-speed indicator of row 25.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/catalogue.h"

// The black windows of the menu picture that the description rows stand in.
inline constexpr int kDescription1WindowColumns = 46;  // row 17, columns 28..73
inline constexpr int kDescription2WindowColumns = 20;  // row 19, columns 28..47

// The selected entry's two description lines and up to six file names from it on, the
// selected one always in row 16.
void DrawEntryList(const CatalogueList& catalogue, int selectedEntry);
// A file name as the 12-column list shows it: a longer one keeps its first 5 and last 6
// bytes around the mark "»", so it never runs over the frame.
std::string ListColumnText(std::string_view fileName);
// Blanks the list column (rows 16..21) and the two description lines.
void ClearEntryList();
// Ordinary files in the current directory matching "ZULINFO*.*".
std::int16_t CountInfoFiles();
// Lights the legend of row 24: F8..F10 always, F1..F6 by the info file count (none for
// seven or more), "VOC/MOD" with a sound card.
void DrawStatusBar(std::int16_t infoFileCount, std::int16_t soundCardFlag);

// Blank counts after the "Display Speed:" label: they wipe the previous value.
inline constexpr int kIndicatorBlanksRepaint = 8;
inline constexpr int kIndicatorBlanksPlus = 9;
inline constexpr int kIndicatorBlanksMinus = 10;
// The label at column 31 and the value ("Pause" for 0) at column 46 of row 25, colour 15.
void WriteDisplaySpeedIndicator(std::int16_t displaySpeed, int blanks);
