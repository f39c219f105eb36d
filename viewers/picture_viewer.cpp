// The picture viewer: decodes (viewers/picture_decoder.h) and hands the frames to the
// presenter. A display that shows no pictures (--graphics none, no presenter) gets a line
// naming the picture instead.
#include "viewers/picture_viewer.h"

#include <variant>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/presenter.h"
#include "console/text_console.h"
#include "console/timer.h"
#include "screens/popup_boxes.h"
#include "vga/screenshot.h"
#include "viewers/picture_decoder.h"
#include "viewers/picture_header.h"

namespace {

void WriteCentred(int row, const std::string& text) {
  const std::string shown = text.substr(0, 80);
  MoveCursor(1 + (80 - static_cast<int>(shown.size())) / 2, row);
  WriteString(shown);
}

// In words, for a display without pictures.
void DescribeInstead(const std::string& fileName, const DecodedPicture& picture) {
  ClearScreen();
  SetTextColor(7);
  const auto header = ReadPictureFileHeader(ResolveDosName(fileName).value_or(fileName));
  std::string what = header ? DescribePictureHeader(*header) : "Picture";
  if (picture.frames.size() > 1) what += ", " + std::to_string(picture.frames.size()) + " frames";
  WriteCentred(12, fileName + ": " + what);
  WriteCentred(14, "This display shows no pictures.");
  ReadKey();
}

// Frame after frame on their own deadlines, so the time drawing takes does not add up. The
// first frame is on the display already.
void Animate(const DecodedPicture& picture) {
  std::int64_t deadline = MonotonicMs();
  for (std::size_t i = 0;;) {
    deadline += picture.frames[i].delayMs;
    const std::int64_t now = MonotonicMs();
    if (now > deadline + 1000) deadline = now;  // after a stop of the process: on from now
    if (WaitForKeyOrWake(-1, static_cast<int>(std::max<std::int64_t>(deadline - now, 0)))) return;
    i = (i + 1) % picture.frames.size();
    SetScreenshotPicture(&picture.frames[i].image);
    PresentImage(picture.frames[i].image);
  }
}

}  // namespace

void ShowPicture(const std::string& fileName) {
  const std::optional<std::string> path = OrdinaryFileExists(fileName) ? ResolveDosName(fileName) : std::nullopt;
  const DecodeResult result = path ? DecodePictureFile(*path) : DecodeResult(std::string("no such file"));
  const auto* picture = std::get_if<DecodedPicture>(&result);
  if (picture == nullptr) {
    ShowErrorBox();
    ReadKey();
    return;
  }
  SetScreenshotPicture(&picture->frames[0].image);
  if (!PresentImage(picture->frames[0].image)) {
    SetScreenshotPicture(nullptr);
    DescribeInstead(fileName, *picture);
    return;
  }
  if (picture->frames.size() > 1) Animate(*picture);
  ReadKey();  // the key that ends the showing; an extended key leaves its code for the caller
  SetScreenshotPicture(nullptr);
  EndPresentedImage();
}
