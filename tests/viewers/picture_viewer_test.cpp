// The picture viewer over a presenter that records what it is handed: a still picture until
// a key, an animation frame after frame until a key, the error box for what cannot be shown,
// and words instead of pixels on a display without pictures.
#include "viewers/picture_viewer.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/pixel_image.h"
#include "console/presenter.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"
#include "tools/pictures/picture_writers.h"

namespace {

class RecordingPresenter : public Presenter {
 public:
  void Present(ScreenBuffer&) override {}
  bool Active() const override { return true; }
  void Suspend() override {}
  void Resume() override {}
  void ShutDown(bool) override {}
  bool ShowImage(const PixelImage& image) override {
    // Recorded before the answer is given, so an image the display turns down is in the list as
    // well.
    shown.push_back(image);
    return showsPictures;
  }
  void EndImage() override { ++ended; }

  bool showsPictures = true;
  std::vector<PixelImage> shown;
  int ended = 0;
};

// Built from the iterator range, so zero bytes inside a picture are kept.
std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class PictureViewerTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    SetPresenter(&presenter);
  }
  void TearDown() override {
    // The presenter is a member of the fixture, so the console has to let go of its pointer before
    // the fixture is destroyed.
    SetPresenter(nullptr);
    ConsoleTest::TearDown();
  }

  RecordingPresenter presenter;
  TempDirectory dir;
};

TEST_F(PictureViewerTest, AStillPictureStaysUntilAKeyWhoseExtendedCodeIsLeftForTheMenu) {
  const PixelImage image = TestPattern(40, 20);
  dir.Write("STILL.PNG", Text(PngFile(image)));
  keys.PushExtended(ScanCode::Down);
  ShowPicture("still.png");  // found as DOS names are, whatever the case
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].width, 40);
  EXPECT_EQ(presenter.shown[0].pixels, image.pixels);
  EXPECT_EQ(presenter.ended, 1);
  // An extended key arrives as a 0 and then its scan code. The viewer takes the 0 as its key, and
  // the scan code is the next thing read.
  EXPECT_EQ(ReadKey(), ScanCode::Down);
}

TEST_F(PictureViewerTest, AnAnimationShowsItsFramesInTurnUntilAKey) {
  std::vector<GifFrame> frames;
  for (int seed = 0; seed < 3; ++seed) frames.push_back({TestPattern(8, 8, seed), 0, 0, 2});
  dir.Write("ANIM.GIF", Text(GifFile(8, 8, frames)));
  // The key is held back until five images were shown. With three frames that forces a second
  // round: 0, 1, 2, 0, 1.
  keys.PushWhen([this] { return presenter.shown.size() >= 5; }, {'x'});
  ShowPicture("ANIM.GIF");
  // At least five, because further frames may appear before the key is noticed.
  ASSERT_GE(presenter.shown.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(presenter.shown[i].pixels, frames[i % 3].image.pixels) << i;
  EXPECT_EQ(presenter.ended, 1);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(PictureViewerTest, WhatCannotBeShownGetsTheErrorBox) {
  dir.Write("TEXT.PCX", "no picture at all");
  dir.Write("HUGE.PNG", Text(LyingPngFile(65535, 65535, 100)));
  for (const char* name : {"TEXT.PCX", "HUGE.PNG", "MISSING.GIF"}) {
    SCOPED_TRACE(name);
    // Clears away the box of the previous name, which would otherwise satisfy the row 11 check.
    ClearScreen();
    keys.Push({'k'});
    ShowPicture(name);
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_NE(ScreenRowText(11).find("Something has"), std::string::npos) << ScreenDump();
    // The box waits for a key and uses up the 'k'; one left over would reach whatever reads next.
    EXPECT_FALSE(KeyPressed());
  }
}

TEST_F(PictureViewerTest, ADisplayWithoutPicturesNamesThePictureInstead) {
  presenter.showsPictures = false;
  dir.Write("FLYER.BMP", Text(BmpFile(TestPattern(30, 10))));
  keys.Push({'k'});
  ShowPicture("FLYER.BMP");
  // The wording comes with format and size, so the file's header is still read when no pixels can
  // be shown.
  EXPECT_NE(ScreenText(1, 12, 80).find("FLYER.BMP: BMP picture, 30 x 10 pixels"), std::string::npos);
  EXPECT_FALSE(KeyPressed());
}

}  // namespace
