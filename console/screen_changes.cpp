// The change record of the virtual screen. Dirty marks made before a scroll move up with
// the rows they belong to; a second scroll of another region cannot join the first and
// marks its rows instead.
#include "console/screen_changes.h"

#include "console/screen_geometry.h"

namespace {

// Bits of rows `first`..`last`.
std::uint64_t RowMask(int first, int last) {
  if (first > last) return 0;
  const std::uint64_t upToLast = last >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << last) - 1;
  return upToLast & ~((std::uint64_t{1} << (first - 1)) - 1);
}

}  // namespace

void ScreenChanges::MarkRow(int row) {
  dirtyRows_ |= std::uint64_t{1} << (row - 1);
  DropScrollIfOverdrawn();
}

void ScreenChanges::MarkRows(int firstRow, int lastRow) {
  dirtyRows_ |= RowMask(firstRow, lastRow);
  DropScrollIfOverdrawn();
}

void ScreenChanges::MarkAll() { MarkRows(1, rows_); }

void ScreenChanges::DropScrollIfOverdrawn() {
  // Moving rows that are all redrawn afterwards is wasted work.
  if (scrollCount_ == 0) return;  // the common case, a glyph written: nothing to weigh
  const std::uint64_t region = RowMask(scrollTop_, rows_);
  if ((dirtyRows_ & region) == region) {
    scrollCount_ = 0;
    scrollTop_ = 1;
  }
}

void ScreenChanges::RecordScroll(int top) {
  const std::uint64_t region = RowMask(top, rows_);
  if (top == rows_ || (scrollCount_ != 0 && top != scrollTop_) || (dirtyRows_ & region) == region) {
    MarkRows(top, rows_);
    return;
  }
  // Marks inside the region follow their rows up; the one on the top row leaves the screen.
  const std::uint64_t moved = ((dirtyRows_ & region) >> 1) & region;
  dirtyRows_ = (dirtyRows_ & ~region) | moved | RowMask(rows_, rows_);
  scrollTop_ = top;
  ++scrollCount_;
  DropScrollIfOverdrawn();  // after a region's height of scrolls, every row in it is new
}
