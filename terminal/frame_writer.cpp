#include "terminal/frame_writer.h"

#include <curses.h>

#include <algorithm>

#include "console/utf8.h"

namespace {

// Gaps this short between changed cells are written over rather than jumped.
constexpr int kLongestRewrittenGap = 4;
// A blank end of a row this long goes out as an erase to the line's end.
constexpr int kShortestErasedEnd = 4;

void AddColor(std::string& sgr, const TerminalColor& color, bool background) {
  if (!sgr.empty()) sgr += ';';
  switch (color.kind) {
    case TerminalColor::Kind::Default:
      sgr += background ? "49" : "39";
      break;
    case TerminalColor::Kind::Index:
      if (color.value < 8) {
        sgr += std::to_string((background ? 40 : 30) + color.value);
      } else if (color.value < 16) {
        sgr += std::to_string((background ? 100 : 90) + color.value - 8);
      } else {
        sgr += (background ? "48;5;" : "38;5;") + std::to_string(color.value);
      }
      break;
    case TerminalColor::Kind::Rgb:
      sgr += (background ? "48;2;" : "38;2;") + std::to_string(color.value >> 16 & 255) + ';' +
             std::to_string(color.value >> 8 & 255) + ';' + std::to_string(color.value & 255);
      break;
  }
}

std::string Expand(const std::string& capability, int a, int b = 0) {
  if (capability.empty()) return {};
  const char* bytes = tiparm(capability.c_str(), a, b);
  return bytes != nullptr ? std::string(bytes) : std::string();
}

std::size_t Utf8Length(char32_t glyph) { return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : glyph < 0x10000 ? 3 : 4; }

constexpr char32_t kFullBlock = U'\u2588';

bool ShowsNoInk(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

}  // namespace

bool LooksTheSame(const TerminalCell& shown, const TerminalCell& wanted) {
  if (shown.glyph != wanted.glyph) return false;
  const TerminalPen& a = shown.pen;
  const TerminalPen& b = wanted.pen;
  if (a == b) return true;
  if (a.reverse || b.reverse) return false;
  if (ShowsNoInk(wanted.glyph)) return a.background == b.background;
  if (wanted.glyph == kFullBlock) {
    // A blinking block shows its paper half the time.
    return a.foreground == b.foreground && a.bold == b.bold && a.dim == b.dim && a.blink == b.blink &&
           (!b.blink || a.background == b.background);
  }
  return false;
}

FrameWriter::FrameWriter(TerminalStrings strings) : strings_(std::move(strings)) {
  static constexpr char kGlyphFirst[] = "%p1%c";
  if (strings_.repeatGlyph.rfind(kGlyphFirst, 0) == 0) repeatCount_ = strings_.repeatGlyph.substr(sizeof kGlyphFirst - 1);
}

std::string PenChange(const TerminalPen& from, bool fromKnown, const TerminalPen& to) {
  if (fromKnown && from == to) return {};
  const bool somethingGoesOff = !fromKnown || (from.bold && !to.bold) || (from.dim && !to.dim) ||
                                (from.blink && !to.blink) || (from.reverse && !to.reverse);
  std::string sgr;
  const TerminalPen base = somethingGoesOff ? TerminalPen{} : from;
  if (somethingGoesOff) sgr = "0";
  auto flag = [&](bool was, bool now, const char* code) {
    if (now && !was) {
      if (!sgr.empty()) sgr += ';';
      sgr += code;
    }
  };
  flag(base.bold, to.bold, "1");
  flag(base.dim, to.dim, "2");
  flag(base.blink, to.blink, "5");
  flag(base.reverse, to.reverse, "7");
  if (to.foreground != base.foreground) AddColor(sgr, to.foreground, false);
  if (to.background != base.background) AddColor(sgr, to.background, true);
  return "\x1b[" + sgr + "m";
}

const std::string& FrameWriter::CursorAddress(int row, int column) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return scratch_ = Expand(strings_.cursorAddress, row, column);
  std::string& bytes = cursorAddresses_[static_cast<std::size_t>(row * columns_ + column)];
  if (bytes.empty()) bytes = Expand(strings_.cursorAddress, row, column);
  return bytes;
}

const std::string& FrameWriter::ColumnAddress(int column) {
  if (column < 0 || column >= columns_) return scratch_ = Expand(strings_.columnAddress, column);
  std::string& bytes = columnAddresses_[static_cast<std::size_t>(column)];
  if (bytes.empty()) bytes = Expand(strings_.columnAddress, column);
  return bytes;
}

const std::string& FrameWriter::CursorForward(int count) {
  std::string& bytes = cursorForwards_[static_cast<std::size_t>(count)];
  if (bytes.empty()) bytes = Expand(strings_.cursorForward, count);
  return bytes;
}

const std::string& FrameWriter::RepeatCount(int count) {
  std::string& bytes = repeatCounts_[static_cast<std::size_t>(count)];
  if (bytes.empty()) bytes = Expand(repeatCount_, 0, count);
  return bytes;
}

void FrameWriter::Reset(int rows, int columns) {
  rows_ = std::max(rows, 0);
  columns_ = std::max(columns, 0);
  cursorAddresses_.assign(static_cast<std::size_t>(rows_ * columns_), std::string());
  columnAddresses_.assign(static_cast<std::size_t>(columns_), std::string());
  repeatCounts_.assign(static_cast<std::size_t>(columns_ + 1), std::string());
  cursorForwards_.assign(static_cast<std::size_t>(columns_ + 1), std::string());
  shown_.assign(static_cast<std::size_t>(rows_ * columns_), TerminalCell{});
  known_.assign(shown_.size(), false);
  Forget();
}

void FrameWriter::Forget() {
  std::fill(known_.begin(), known_.end(), false);
  penKnown_ = false;
  cursorRow_ = cursorColumn_ = -1;
}

void FrameWriter::SetPen(const TerminalPen& pen) {
  out_ += PenChange(pen_, penKnown_, pen);
  pen_ = pen;
  penKnown_ = true;
}

TerminalPen FrameWriter::PenFor(const TerminalCell& cell) const {
  if (!penKnown_ || pen_.reverse || cell.pen.reverse) return cell.pen;
  if (ShowsNoInk(cell.glyph)) {
    TerminalPen pen = pen_;
    pen.background = cell.pen.background;
    return pen;
  }
  if (cell.glyph == kFullBlock && !cell.pen.blink) {
    TerminalPen pen = cell.pen;
    pen.background = pen_.background;
    return pen;
  }
  return cell.pen;
}

void FrameWriter::Clear(const TerminalPen& pen) {
  SetPen(pen);
  if (strings_.backColorErase && !strings_.clearScreen.empty()) {
    out_ += strings_.clearScreen;
    cursorRow_ = cursorColumn_ = -1;
    std::fill(shown_.begin(), shown_.end(), TerminalCell{U' ', pen});
    std::fill(known_.begin(), known_.end(), true);
    return;
  }
  const std::vector<TerminalCell> blank(static_cast<std::size_t>(columns_), TerminalCell{U' ', pen});
  for (int row = 0; row < rows_; ++row) PutRow(row, 0, blank.data(), columns_);
}

bool FrameWriter::CanScroll(int top, int bottom) const {
  return !strings_.scrollRegion.empty() && !strings_.cursorAddress.empty() && top >= 0 && bottom < rows_ && top <= bottom;
}

bool FrameWriter::ScrollUp(int top, int bottom, int count, const TerminalCell* paper) {
  if (!CanScroll(top, bottom) || count <= 0) return false;
  if (paper != nullptr && ShowsNoInk(paper->glyph) && strings_.backColorErase && penKnown_ && !pen_.reverse &&
      !paper->pen.reverse && pen_.background != paper->pen.background) {
    TerminalPen pen = pen_;
    pen.background = paper->pen.background;
    SetPen(pen);
  }
  count = std::min(count, bottom - top + 1);
  // The rows coming in are blank in the pen the terminal has: the frame draws what they
  // should show, so no pen is set for them.
  const bool erasesWithPen = strings_.backColorErase && penKnown_;
  const TerminalCell erased{U' ', pen_};
  // The whole terminal scrolls as it is: no region to set and set back.
  const bool wholeTerminal = top == 0 && bottom == rows_ - 1;
  if (!wholeTerminal) out_ += Expand(strings_.scrollRegion, top, bottom);
  if (wholeTerminal && cursorRow_ == bottom && cursorColumn_ >= 0) {
    // A line feed scrolls from any column of the bottom row; from the first, the column
    // is known afterwards.
    if (cursorColumn_ != 0) MoveCursor(bottom, 0);
  } else {
    out_ += CursorAddress(bottom, 0);
  }
  const std::string& lineFeed = strings_.scrollForward.empty() ? std::string("\n") : strings_.scrollForward;
  for (int i = 0; i < count; ++i) out_ += lineFeed;
  if (!wholeTerminal) {
    out_ += Expand(strings_.scrollRegion, 0, rows_ - 1);
    cursorRow_ = cursorColumn_ = -1;  // setting the region homes the cursor on some terminals
  } else {
    cursorRow_ = bottom;
    cursorColumn_ = 0;
  }
  for (int row = top; row <= bottom; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const std::size_t at = static_cast<std::size_t>(row * columns_ + column);
      if (row + count <= bottom) {
        const std::size_t from = at + static_cast<std::size_t>(count * columns_);
        shown_[at] = shown_[from];
        known_[at] = known_[from];
      } else {
        shown_[at] = erased;
        known_[at] = erasesWithPen;
      }
    }
  }
  return true;
}

void FrameWriter::MoveCursor(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  const int gap = column - cursorColumn_;
  if (row == cursorRow_ && cursorColumn_ >= 0 && gap > 0 && gap <= kLongestRewrittenGap && column < columns_) {
    // Writing the cells between over again costs less than a move, where they are known
    // and look the same in the pen's rendition.
    bool rewritable = penKnown_;
    for (int c = cursorColumn_; c < column && rewritable; ++c) {
      rewritable = Known(row, c) && LooksTheSame(TerminalCell{Shown(row, c)->glyph, pen_}, *Shown(row, c));
    }
    if (rewritable) {
      for (int c = cursorColumn_; c < column; ++c) {
        AppendUtf8(out_, Shown(row, c)->glyph);
        Shown(row, c)->pen = pen_;
      }
      cursorColumn_ = column;
      return;
    }
  }
  // The start of this row or the next: a carriage return, and a step down.
  if (column == 0 && cursorRow_ >= 0 && cursorColumn_ >= 0 && !strings_.carriageReturn.empty() &&
      (row == cursorRow_ || (row == cursorRow_ + 1 && !strings_.cursorDown.empty()))) {
    out_ += strings_.carriageReturn;
    if (row != cursorRow_) out_ += strings_.cursorDown;
    cursorRow_ = row;
    cursorColumn_ = 0;
    return;
  }
  if (row == cursorRow_ && gap > 0 && cursorColumn_ >= 0 && cursorColumn_ < columns_ && column < columns_ &&
      !strings_.cursorForward.empty() &&
      (strings_.columnAddress.empty() || CursorForward(gap).size() < ColumnAddress(column).size())) {
    out_ += CursorForward(gap);
  } else if (row == cursorRow_ && !strings_.columnAddress.empty()) {
    out_ += ColumnAddress(column);
  } else {
    out_ += CursorAddress(row, column);
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

void FrameWriter::Put(int row, int column, const TerminalCell& cell) {
  MoveCursor(row, column);
  SetPen(PenFor(cell));
  AppendUtf8(out_, cell.glyph);
  *Shown(row, column) = TerminalCell{cell.glyph, pen_};
  known_[static_cast<std::size_t>(row * columns_ + column)] = true;
  // At the last column the cursor waits there for the next glyph: where the terminal
  // says it stays on the row, only its column is past the end; else the next cell is
  // addressed.
  if (column + 1 < columns_) {
    cursorColumn_ = column + 1;
  } else if (strings_.wrapWaits) {
    cursorColumn_ = columns_;
  } else {
    cursorRow_ = cursorColumn_ = -1;
  }
}

int FrameWriter::RepeatAfter(int row, int column, const TerminalCell* cells, int count) {
  if (repeatCount_.empty()) return 0;
  const TerminalCell sent = *Shown(row, column);
  // Short of the last two columns: the last one's wrap is the terminal's business, and
  // libvterm takes a repeat that leaves the cursor in the last column as one that wrapped.
  int run = 0;
  while (run < count && column + 1 + run < columns_ - 2 && cells[run].glyph == sent.glyph &&
         LooksTheSame(sent, cells[run])) {
    ++run;
  }
  if (run == 0) return 0;
  const std::string& repeat = RepeatCount(run + 1);
  if (repeat.empty() || repeat.size() >= static_cast<std::size_t>(run) * Utf8Length(sent.glyph)) return 0;
  out_ += repeat;
  for (int c = column + 1; c <= column + run; ++c) {
    *Shown(row, c) = sent;
    known_[static_cast<std::size_t>(row * columns_ + c)] = true;
  }
  cursorColumn_ = column + run + 1;
  return run;
}

void FrameWriter::PutRow(int row, int left, const TerminalCell* cells, int count) {
  if (row < 0 || row >= rows_ || left < 0) return;
  count = std::min(count, columns_ - left);
  if (count <= 0) return;
  // Where the row reaches the terminal's edge, a run of equal blanks at its end can be one erase.
  int blankEnd = count;
  if (left + count == columns_ && strings_.backColorErase && !strings_.clearToLineEnd.empty()) {
    while (blankEnd > 0 && cells[blankEnd - 1].glyph == U' ' && LooksTheSame(cells[count - 1], cells[blankEnd - 1])) {
      --blankEnd;
    }
  }
  for (int x = 0; x < count; ++x) {
    const int column = left + x;
    if (Known(row, column) && LooksTheSame(*Shown(row, column), cells[x])) continue;
    if (x >= blankEnd && count - x >= kShortestErasedEnd) {
      MoveCursor(row, column);
      SetPen(PenFor(cells[x]));
      out_ += strings_.clearToLineEnd;
      for (int c = column; c < columns_; ++c) {
        *Shown(row, c) = TerminalCell{U' ', pen_};
        known_[static_cast<std::size_t>(row * columns_ + c)] = true;
      }
      return;
    }
    Put(row, column, cells[x]);
    // The repeat stops where the blank end's erase takes over.
    x += RepeatAfter(row, column, cells + x + 1, (x < blankEnd ? blankEnd : count) - x - 1);
  }
}

std::string FrameWriter::Take() {
  std::string bytes;
  bytes.swap(out_);
  return bytes;
}
