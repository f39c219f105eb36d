// The progress line: "\r" and the text each time, so the line stays one line.
#include "shell/unpack_progress.h"

#include <algorithm>
#include <utility>

#include "console/clock.h"

namespace {

constexpr std::int64_t kFirstShownAfterMs = 200;
constexpr std::int64_t kShownEveryMs = 100;

}  // namespace

UnpackProgressLine::UnpackProgressLine(std::string name, std::FILE* out)
    : name_(std::move(name)), out_(out), startMs_(InstalledClock().NowMs()) {}

UnpackProgressLine::~UnpackProgressLine() { Finish(); }

void UnpackProgressLine::Update(std::size_t files, std::uint64_t bytes) {
  const std::int64_t now = InstalledClock().NowMs();
  if (now - startMs_ < kFirstShownAfterMs) return;
  if (lastShownMs_ >= 0 && now - lastShownMs_ < kShownEveryMs) return;
  lastShownMs_ = now;
  const std::string text = "zulk: unpacking " + name_ + ": " + std::to_string(files) +
                           (files == 1 ? " file, " : " files, ") + std::to_string(bytes >> 20) + " MiB";
  // Spaces over what is left of a longer line before.
  const std::string padding(shownLength_ > text.size() ? shownLength_ - text.size() : 0, ' ');
  std::fprintf(out_, "\r%s%s", text.c_str(), padding.c_str());
  std::fflush(out_);
  shownLength_ = std::max(shownLength_, text.size());
}

void UnpackProgressLine::Finish() {
  if (shownLength_ == 0) return;
  std::fprintf(out_, "\r%s\r", std::string(shownLength_, ' ').c_str());
  std::fflush(out_);
  shownLength_ = 0;
}
