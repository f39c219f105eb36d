// What changed on the virtual screen since the presenter's last frame, row by row, so a
// presenter can send only those rows. A scroll is kept as one move of rows rather than as
// every cell it touched, so a terminal can scroll instead of repainting.
#pragma once

#include <cstdint>

#include "console/screen_geometry.h"

class ScreenChanges {
 public:
  // A record for a screen of `rows` rows (25, or up to 64 for the tall text modes).
  explicit ScreenChanges(int rows = kScreenRows) : rows_(rows) {}
  int Rows() const { return rows_; }
  // The presenter's frame is brought up to date by first moving rows `scrollTop`..last up
  // by `scrollCount` rows (the rows that come in at the bottom are dirty), then redrawing
  // every dirty row from the screen.
  int ScrollTop() const { return scrollTop_; }
  int ScrollCount() const { return scrollCount_; }
  bool RowDirty(int row) const { return (dirtyRows_ >> (row - 1) & 1u) != 0; }
  std::uint64_t DirtyRows() const { return dirtyRows_; }  // bit 0 is row 1
  // The cursor moved, was shown or hidden, or a bell rang.
  bool CursorOrBellChanged() const { return cursorOrBell_; }
  bool Any() const { return dirtyRows_ != 0 || scrollCount_ != 0 || cursorOrBell_; }

  void MarkRow(int row);
  void MarkRows(int firstRow, int lastRow);
  void MarkAll();
  // Rows `top`..last moved up one row; the last came in blank.
  void RecordScroll(int top);
  void MarkCursorOrBell() { cursorOrBell_ = true; }

 private:
  void DropScrollIfOverdrawn();

  int rows_ = kScreenRows;
  int scrollTop_ = 1;
  int scrollCount_ = 0;
  std::uint64_t dirtyRows_ = 0;
  bool cursorOrBell_ = false;
};
