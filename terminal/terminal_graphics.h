// Which graphics the terminal speaks, asked of the terminal itself: the kitty graphics
// protocol (a query image it answers "OK" to), Sixel (attribute 4 in its device
// attributes), with the number of its Sixel colour registers and its cell size in pixels.
// Inside tmux the kitty query goes through tmux's passthrough, which tmux forwards only
// where "allow-passthrough" is on; tmux answers the device attributes itself.
#pragma once

#include "terminal/palette_query.h"

#include <optional>
#include <string>
#include <string_view>

enum class GraphicsMode { Auto, Kitty, Sixel, Symbols, None };

// "auto", "kitty", "sixel", "symbols", "none"; nothing for another word.
std::optional<GraphicsMode> GraphicsModeNamed(std::string_view name);
const char* GraphicsModeName(GraphicsMode mode);

// What the user asked for: --graphics and --pixels, their defaults from ZULK_GRAPHICS.
struct GraphicsRequest {
  GraphicsMode mode = GraphicsMode::Auto;
  bool pixels = false;
};

// ZULK_GRAPHICS: words separated by commas or blanks, one of the modes and/or "pixels"
// ("sixel,pixels", "pixels", "none"). Nothing when a word is neither.
std::optional<GraphicsRequest> GraphicsRequestFromEnvironment(std::string_view value);

struct TerminalGraphics {
  bool kitty = false;
  bool sixel = false;
  int sixelRegisters = 16;  // what a VT340 has, when the terminal does not say
  int cellWidth = 0;        // pixels; 0 when unknown
  int cellHeight = 0;
  bool answered = false;  // the device attributes came back
  // What came in besides the answers: keys typed meanwhile, for the keyboard to read.
  std::string otherInput;
};

// The bytes that ask; `inTmux` wraps the kitty query in tmux's passthrough.
std::string GraphicsQuery(bool inTmux);

// Reads the terminal's answers in `replies` (what came back, in any order and possibly with
// other bytes between). Anything malformed counts as no answer.
TerminalGraphics ParseGraphicsReplies(std::string_view replies);

// True once `replies` holds the device attributes' answer, which comes after all others.
bool GraphicsRepliesComplete(std::string_view replies);

// Sends the query on `outFd` and reads the answers from `inFd` for at most `timeoutMs`
// (the terminal must already be in raw mode); the cell size from the terminal's pixel size
// where it reports one instead.
// With `palette`, the palette's entries are asked in the same round (see palette_query.h).
TerminalGraphics AskTerminalGraphics(int inFd, int outFd, int timeoutMs, bool inTmux,
                                     PaletteAnswers* palette = nullptr);

// The mode pictures and pixels use: the one asked for, or in Auto the best the terminal
// speaks (kitty, then Sixel, else symbols).
GraphicsMode ChooseGraphicsMode(GraphicsMode asked, const TerminalGraphics& terminal);
