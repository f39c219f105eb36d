// The bytes that bring a terminal from what it shows to a new frame, written by us rather
// than by ncurses: ncurses sends the foreground and the background of every colour change
// as two sequences, and resets everything when an attribute goes off. Here one SGR carries
// only what changed, a colour that cannot show (the ink of a blank, the paper under a full
// block) is not changed, and runs of a glyph go out as the terminal's repeat; terminfo's
// strings still do the cursor motion, scroll region, erase and repeat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A terminal colour: the terminal's default, an index (16-colour codes below 16, 38;5 above)
// or 24-bit.
struct TerminalColor {
  enum class Kind : std::uint8_t { Default, Index, Rgb };
  Kind kind = Kind::Default;
  std::uint32_t value = 0;  // the index, or 0xRRGGBB
  static TerminalColor Index(int index) { return {Kind::Index, static_cast<std::uint32_t>(index)}; }
  static TerminalColor Rgb(std::uint32_t rgb) { return {Kind::Rgb, rgb}; }
  bool operator==(const TerminalColor&) const = default;
};

// What one SGR sets.
struct TerminalPen {
  TerminalColor foreground, background;
  bool bold = false, dim = false, blink = false, reverse = false;
  bool operator==(const TerminalPen&) const = default;
};

struct TerminalCell {
  char32_t glyph = U' ';
  TerminalPen pen;
  bool operator==(const TerminalCell&) const = default;
};

// The terminal's own strings, padding removed; empty where it has none.
struct TerminalStrings {
  std::string cursorAddress;  // cup
  std::string columnAddress;  // hpa
  std::string cursorForward;  // cuf: taken where shorter than hpa
  std::string scrollRegion;   // csr
  std::string scrollForward;  // ind
  std::string clearToLineEnd;  // el
  std::string clearScreen;    // clear
  std::string carriageReturn;  // cr
  std::string cursorDown;     // cud1
  std::string repeatGlyph;    // rep: used where it starts with the glyph itself (%p1%c)
  bool backColorErase = false;  // bce: erased cells take the pen's background
  // am and xenl: a glyph in the last column leaves the cursor on its row, the wrap waiting
  // for the next glyph.
  bool wrapWaits = false;
};

// The SGR that takes the terminal from `from` to `to` ("" when nothing changes): only the
// colours and attributes that changed, or a reset and all of `to` when something goes off
// or `fromKnown` is false.
std::string PenChange(const TerminalPen& from, bool fromKnown, const TerminalPen& to);

// Whether `shown` on the terminal looks as `wanted` would: the same glyph, and the same
// colours where they can be seen (a blank shows no ink, an unblinking full block no paper).
bool LooksTheSame(const TerminalCell& shown, const TerminalCell& wanted);

class FrameWriter {
 public:
  explicit FrameWriter(TerminalStrings strings);

  // A terminal of this size whose contents, pen and cursor are unknown.
  void Reset(int rows, int columns);
  // Something else wrote to the terminal: its contents, pen and cursor are unknown.
  void Forget();
  // Every cell blank with `pen`.
  void Clear(const TerminalPen& pen);
  // Rows `top`..`bottom` (0-based) move up by `count`, as a line feed at the bottom of a
  // scroll region does; the rows coming in are blank in the pen the terminal has where it
  // erases with the pen's background, else unknown. `paper`: what the rows coming in should
  // mostly show, whose background the pen takes first where it differs (one change of
  // colour rather than every blank cell of them drawn). False (and nothing sent) without a
  // scroll region.
  bool ScrollUp(int top, int bottom, int count, const TerminalCell* paper = nullptr);
  // Whether ScrollUp(top, bottom, ...) would scroll.
  bool CanScroll(int top, int bottom) const;
  // Row `row` from column `left` shows `cells`: only the cells that differ are sent.
  void PutRow(int row, int left, const TerminalCell* cells, int count);
  void MoveCursor(int row, int column);

  // The bytes gathered since the last call.
  std::string Take();
  // The same without a copy: the bytes gathered, then that they went out (the buffer keeps
  // its room for the next frame).
  const std::string& Pending() const { return out_; }
  void Sent() { out_.clear(); }

 private:
  TerminalCell* Shown(int row, int column) { return &shown_[static_cast<std::size_t>(row * columns_ + column)]; }
  bool Known(int row, int column) const { return known_[static_cast<std::size_t>(row * columns_ + column)]; }
  // terminfo's strings with their parameters, worked out once for each place or count.
  const std::string& CursorAddress(int row, int column);
  const std::string& ColumnAddress(int column);
  const std::string& RepeatCount(int count);
  const std::string& CursorForward(int count);
  void SetPen(const TerminalPen& pen);
  // The pen to draw `cell` with: the one the terminal has, but for what shows of the cell.
  TerminalPen PenFor(const TerminalCell& cell) const;
  void Put(int row, int column, const TerminalCell& cell);
  // After `cell` went out at `column`: the cells after it that are the same glyph and look
  // as it does go out as one repeat where that is shorter. The number of cells sent.
  int RepeatAfter(int row, int column, const TerminalCell* cells, int count);

  TerminalStrings strings_;
  std::string repeatCount_;  // rep without its glyph: takes the count (the glyph's own + repeats)
  std::vector<std::string> cursorAddresses_, columnAddresses_, repeatCounts_, cursorForwards_;
  std::string scratch_;  // a place outside the terminal, not kept
  int rows_ = 0, columns_ = 0;
  std::vector<TerminalCell> shown_;
  std::vector<bool> known_;
  TerminalPen pen_;
  bool penKnown_ = false;
  // -1: unknown; a column of columns_: past the last one, the wrap waiting.
  int cursorRow_ = -1, cursorColumn_ = -1;
  std::string out_;
};
