// The count of an archive's unpack on standard error, for an unpack that keeps the user
// waiting before the first screen: one line, shown once the unpack has taken 200 ms,
// rewritten at most ten times a second and erased when the unpack ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class UnpackProgressLine {
 public:
  // `name`: the archive as the line names it. Times come from the installed clock
  // (console/clock.h).
  UnpackProgressLine(std::string name, std::FILE* out);
  ~UnpackProgressLine();  // Finish
  UnpackProgressLine(const UnpackProgressLine&) = delete;
  UnpackProgressLine& operator=(const UnpackProgressLine&) = delete;

  // What the unpack has done so far; called as often as it likes.
  void Update(std::size_t files, std::uint64_t bytes);
  // Erases the line, if one is shown.
  void Finish();

 private:
  std::string name_;
  std::FILE* out_;
  std::int64_t startMs_;
  std::int64_t lastShownMs_ = -1;
  std::size_t shownLength_ = 0;
};
