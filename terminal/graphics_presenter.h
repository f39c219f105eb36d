// The terminal presenter with graphics: over the ncurses presenter it shows pictures
// through libchafa (kitty graphics, Sixel or colour block symbols, whatever the terminal
// speaks or the user chose), and with --pixels draws the 80x25 screen as the VGA frame
// renderer draws it, as images in the terminal: only the cell rows that changed, and on a
// scroll only the rows that came in (Sixel: the terminal's rows scroll; kitty: an image per
// row, the ones kept placed again). Everything else (keys, sizes,
// child programs, the signal-time restore) is the ncurses presenter's.
#pragma once

#include "terminal/presenter_ncurses.h"
#include "terminal/terminal_graphics.h"

// What the presenter settled on at start-up.
struct GraphicsState {
  GraphicsMode mode = GraphicsMode::Symbols;  // for pictures; never Auto
  bool pixels = false;                        // the screen drawn as pixels
  TerminalGraphics terminal;
};

class GraphicsTerminalPresenter : public TerminalPresenter {
 public:
  virtual const GraphicsState& State() const = 0;
  // Bytes of graphics written to the terminal so far (for the pace measurements).
  virtual std::uint64_t GraphicsBytesWritten() const = 0;
};

// The process's graphics presenter over `inner`, set up to `request`; asks the terminal at
// Start when the request leaves anything to it. Only the first call's arguments count.
GraphicsTerminalPresenter& GraphicsPresenterOver(TerminalPresenter& inner, const GraphicsRequest& request);

// How long the terminal has to answer the query at start.
inline constexpr int kGraphicsQueryTimeoutMs = 300;
