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

}  // namespace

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

void FrameWriter::Reset(int rows, int columns) {
  rows_ = std::max(rows, 0);
  columns_ = std::max(columns, 0);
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

bool FrameWriter::ScrollUp(int top, int bottom, int count, const TerminalPen& pen) {
  if (strings_.scrollRegion.empty() || strings_.cursorAddress.empty() || top < 0 || bottom >= rows_ || top > bottom ||
      count <= 0) {
    return false;
  }
  count = std::min(count, bottom - top + 1);
  const bool erasesWithPen = strings_.backColorErase;
  SetPen(erasesWithPen ? pen : TerminalPen{});
  // The whole terminal scrolls as it is: no region to set and set back.
  const bool wholeTerminal = top == 0 && bottom == rows_ - 1;
  if (!wholeTerminal) out_ += Expand(strings_.scrollRegion, top, bottom);
  if (cursorRow_ != bottom || cursorColumn_ != 0 || !wholeTerminal) out_ += Expand(strings_.cursorAddress, bottom, 0);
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
        shown_[at] = TerminalCell{U' ', pen};
        known_[at] = erasesWithPen;
      }
    }
  }
  return true;
}

void FrameWriter::MoveCursor(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  const int gap = column - cursorColumn_;
  if (row == cursorRow_ && gap > 0 && gap <= kLongestRewrittenGap && column < columns_) {
    // Writing the cells between over again costs less than a move, where they are known
    // and have the pen's rendition.
    bool rewritable = true;
    for (int c = cursorColumn_; c < column && rewritable; ++c) {
      rewritable = Known(row, c) && Shown(row, c)->pen == pen_ && penKnown_;
    }
    if (rewritable) {
      for (int c = cursorColumn_; c < column; ++c) AppendUtf8(out_, Shown(row, c)->glyph);
      cursorColumn_ = column;
      return;
    }
  }
  if (row == cursorRow_ && !strings_.columnAddress.empty()) {
    out_ += Expand(strings_.columnAddress, column);
  } else {
    out_ += Expand(strings_.cursorAddress, row, column);
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

void FrameWriter::Put(int row, int column, const TerminalCell& cell) {
  MoveCursor(row, column);
  SetPen(cell.pen);
  AppendUtf8(out_, cell.glyph);
  *Shown(row, column) = cell;
  known_[static_cast<std::size_t>(row * columns_ + column)] = true;
  // At the last column the cursor waits there for the next glyph: its place is the
  // terminal's business, so the next cell is addressed.
  if (column + 1 < columns_) {
    cursorColumn_ = column + 1;
  } else {
    cursorRow_ = cursorColumn_ = -1;
  }
}

void FrameWriter::PutRow(int row, int left, const TerminalCell* cells, int count) {
  if (row < 0 || row >= rows_ || left < 0) return;
  count = std::min(count, columns_ - left);
  if (count <= 0) return;
  // Where the row reaches the terminal's edge, a run of equal blanks at its end can be one erase.
  int blankEnd = count;
  if (left + count == columns_ && strings_.backColorErase && !strings_.clearToLineEnd.empty()) {
    while (blankEnd > 0 && cells[blankEnd - 1].glyph == U' ' && cells[blankEnd - 1].pen == cells[count - 1].pen) {
      --blankEnd;
    }
  }
  for (int x = 0; x < count; ++x) {
    const int column = left + x;
    if (Known(row, column) && *Shown(row, column) == cells[x]) continue;
    if (x >= blankEnd && count - x >= kShortestErasedEnd) {
      MoveCursor(row, column);
      SetPen(cells[x].pen);
      out_ += strings_.clearToLineEnd;
      for (int c = column; c < columns_; ++c) {
        *Shown(row, c) = cells[count - 1];
        known_[static_cast<std::size_t>(row * columns_ + c)] = true;
      }
      return;
    }
    Put(row, column, cells[x]);
  }
}

std::string FrameWriter::Take() {
  std::string bytes;
  bytes.swap(out_);
  return bytes;
}
