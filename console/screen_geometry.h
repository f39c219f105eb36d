// The size of the 80x25 text screen and where a cell lies in its memory layout.
#pragma once

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCellBytes = kScreenColumns * kScreenRows * 2;  // 4000

// Offset of a cell's character byte in the cells (column 1..80, row 1..25).
constexpr int CellOffset(int column, int row) { return ((row - 1) * kScreenColumns + (column - 1)) * 2; }
