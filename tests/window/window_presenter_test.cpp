// The window draws the cells pixel for pixel as the VGA would: checked against a small
// reference drawn here from the font and the palette alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "console/screen_buffer.h"
#include "console/vga_palette.h"
#include "tests/support/temp_directory.h"
#include "tests/window/window_fixture.h"
#include "vga/screenshot.h"
#include "vga/vga_fonts.h"
#include "window/window_startup.h"

namespace {

// The reference: each cell's glyph bits in its foreground, the rest in its background;
// blinking cells without their glyph in the hidden phase.
std::vector<std::uint32_t> ReferenceFrame(const std::array<std::uint8_t, kScreenCellBytes>& cells, bool blinkShown) {
  std::vector<std::uint32_t> frame(640 * 400);
  for (int cell = 0; cell < 2000; ++cell) {
    const int ch = cells[2 * cell], attribute = cells[2 * cell + 1];
    const Rgb fg = kVgaPalette[attribute & 15], bg = kVgaPalette[(attribute >> 4) & 7];
    const bool hidden = (attribute & 0x80) != 0 && !blinkShown;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool set = !hidden && ((VgaFont().Glyph(ch)[y] << x) & 0x80) != 0;
        const Rgb c = set ? fg : bg;
        frame[((cell / 80) * 16 + y) * 640 + (cell % 80) * 8 + x] = (c.r << 16) | (c.g << 8) | c.b;
      }
    }
  }
  return frame;
}

int Mismatches(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

TEST_F(WindowTest, EveryGlyphInEveryColourIsDrawnAsTheReferenceDrawsIt) {
  // 256 glyphs x 128 foreground/background pairs, 2000 cells a screen.
  constexpr int kCombinations = 256 * 128;
  ScreenSetCursorVisible(false);
  for (int first = 0; first < kCombinations; first += 2000) {
    std::array<std::uint8_t, kScreenCellBytes> cells{};
    for (int i = 0; i < 2000; ++i) {
      const int k = (first + i) % kCombinations;
      cells[2 * i] = static_cast<std::uint8_t>(k % 256);
      cells[2 * i + 1] = static_cast<std::uint8_t>(k / 256);
    }
    ScreenCopyCells(cells.data());
    PresentScreen();
    const std::vector<std::uint32_t> frame = presenter().ReadBackFrame();
    ASSERT_EQ(Mismatches(frame, ReferenceFrame(cells, true)), 0) << "screen from combination " << first;
  }
}

TEST_F(WindowTest, ThePaletteAndExactColoursAreDrawnExactly) {
  ScreenSetCursorVisible(false);
  ScreenClear(0x07);
  Palette palette = kVgaPalette;
  palette[4] = {0x12, 0x34, 0x56};
  ScreenSetPalette(palette);
  ScreenPutCell(1, 1, 0xDB, 0x04);
  ScreenPutCell(2, 1, 0xDB, 0x07, {MakeExactColor({0xFE, 0x80, 0x01}), kNoExactColor});
  ScreenPutCell(3, 1, ' ', 0x07, {kNoExactColor, MakeExactColor({0x01, 0x02, 0x03})});
  PresentScreen();
  const std::vector<std::uint32_t> frame = presenter().ReadBackFrame();
  ScreenSetPalette(kVgaPalette);
  ScreenClear(0x07);
  ASSERT_EQ(frame.size(), 640u * 400u);
  EXPECT_EQ(frame[0], 0x123456u);
  EXPECT_EQ(frame[8], 0xFE8001u);
  EXPECT_EQ(frame[16], 0x010203u);
  EXPECT_EQ(frame[24], 0x000000u);
}

TEST_F(WindowTest, BlinkingTextShowsInOnePhaseAndHidesInTheOther) {
  ScreenSetCursorVisible(false);
  std::array<std::uint8_t, kScreenCellBytes> cells{};
  for (int i = 0; i < 2000; ++i) {
    cells[2 * i] = static_cast<std::uint8_t>(i % 256);
    cells[2 * i + 1] = static_cast<std::uint8_t>(0x80 | (i % 128));
  }
  ScreenCopyCells(cells.data());
  // On the fake clock, from the first millisecond of a 32-frame blink period at 70 Hz: shown,
  // 16 frames (229 ms) later hidden, 32 frames (458 ms) later shown again.
  const std::int64_t periodFrames = (clock.NowMs() * 70 / 1000 / 32 + 1) * 32;
  const std::int64_t start = (periodFrames * 1000 + 69) / 70;
  const std::int64_t phases[] = {0, 229, 458};
  const bool shown[] = {true, false, true};
  for (int i = 0; i < 3; ++i) {
    clock.Advance(start + phases[i] - clock.NowMs());
    PresentScreen();
    EXPECT_EQ(Mismatches(presenter().ReadBackFrame(), ReferenceFrame(cells, shown[i])), 0)
        << phases[i] << " ms into the period";
  }
  // With blinking text on the screen the wait knows when to redraw next.
  ASSERT_TRUE(presenter().NextTimedChangeMs().has_value());
  EXPECT_GT(*presenter().NextTimedChangeMs(), clock.NowMs());
  ScreenClear(0x07);
  clock.Advance(20);
  PresentScreen();
  EXPECT_FALSE(presenter().NextTimedChangeMs().has_value()) << "no blink, no cursor: no timed redraws";
}

TEST(PictureRect, WholeMultiplesOf640x480LetterboxedAndSmallerAreasStillFilled) {
  struct Case {
    int width, height;
    SDL_Rect rect;
  } const cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},
      {1000, 500, {180, 10, 640, 480}},
      {3840, 2160, {640, 120, 2560, 1920}},
      {1279, 2000, {0, 520, 1279, 959}},  // 1x would leave half the width: filtered to the width
      {320, 240, {0, 0, 320, 240}},
      {600, 100, {233, 0, 133, 100}},
      {1, 1, {0, 0, 1, 0}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const SDL_Rect r = PicturePlanFor(c.width, c.height, 640, 400, true).target;
    EXPECT_TRUE(r.x == c.rect.x && r.y == c.rect.y && r.w == c.rect.w && r.h == c.rect.h)
        << c.width << "x" << c.height << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
}

TEST_F(WindowTest, ATinyOrResizedWindowKeepsDrawing) {
  ScreenPutCell(1, 1, 0xDB, 0x0F);
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{50, 30}, std::pair{2000, 1500}, std::pair{640, 480}}) {
    SDL_SetWindowSize(presenter().Window(), w, h);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    presenter().HandleWindowEvent(event.window);
    PresentScreen();
    const std::vector<std::uint32_t> frame = presenter().ReadBackFrame();
    ASSERT_EQ(frame.size(), 640u * 400u);
    EXPECT_EQ(frame[0], 0xFFFFFFu) << w << "x" << h;
  }
}

TEST_F(WindowTest, TheTitleSaysWhatF12DidAndWhyUntilTheScreenChanges) {
  presenter().AnnounceScreenshot("menu-2.png");
  EXPECT_STREQ(SDL_GetWindowTitle(presenter().Window()), "zulk window test - saved menu-2.png");
  presenter().AnnounceScreenshot(std::nullopt);
  EXPECT_STREQ(SDL_GetWindowTitle(presenter().Window()), "zulk window test - no screenshot saved");

  // A folder F12 cannot write in: the system's reason in the title.
  TempDirectory dir;
  SetScreenshotFolder((dir.Path() / "gone").string());
  AnnounceScreenshotInWindow(SaveScreenshot());
  SetScreenshotFolder("");
  EXPECT_STREQ(SDL_GetWindowTitle(presenter().Window()),
               "zulk window test - no screenshot saved (No such file or directory)");
  // A frame of the same screen keeps the note; a changed screen takes it away.
  presenter().Present(VirtualScreen());
  EXPECT_STREQ(SDL_GetWindowTitle(presenter().Window()),
               "zulk window test - no screenshot saved (No such file or directory)");
  ScreenPutCell(1, 1, 'A', 0x07);
  clock.Advance(100);
  presenter().Present(VirtualScreen());
  EXPECT_STREQ(SDL_GetWindowTitle(presenter().Window()), "zulk window test");
  if (geteuid() != 0) {  // root writes in a read-only folder all the same
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    SetScreenshotFolder(dir.Path().string());
    AnnounceScreenshotInWindow(SaveScreenshot());
    SetScreenshotFolder("");
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    EXPECT_STREQ(SDL_GetWindowTitle(presenter().Window()), "zulk window test - no screenshot saved (Permission denied)");
  }
}

// While a program item has the terminal, the window says so, and what is typed into it then
// is dropped rather than read by the viewer afterwards.
TEST_F(WindowTest, WhileAProgramRunsTheWindowSaysSoAndItsKeysAreDropped) {
  ScreenPutCell(1, 1, 'A', 0x07);
  presenter().Present(VirtualScreen());
  const std::vector<std::uint32_t> before = presenter().ReadBackFrame();
  presenter().Suspend();
  EXPECT_STREQ(SDL_GetWindowTitle(presenter().Window()), "zulk window test - a program is running in the terminal");
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "q");
  SDL_PushEvent(&text);
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&exposed);
  presenter().Resume();
  EXPECT_STREQ(SDL_GetWindowTitle(presenter().Window()), "zulk window test");
  SDL_Event event;
  int typed = 0, others = 0;
  while (SDL_PollEvent(&event) != 0) (event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT ? typed : others) += 1;
  EXPECT_EQ(typed, 0);
  EXPECT_GE(others, 1) << "other events stay";
  EXPECT_EQ(presenter().ReadBackFrame(), before) << "the screen again after it";
}

TEST_F(WindowTest, FramesGoOutAtMostSeventyTimesASecondAndNoneIsLost) {
  ScreenSetCursorVisible(false);
  clock.Advance(100);
  ScreenPutCell(1, 1, 'A', 0x07);
  PresentScreen();  // drawn at once
  EXPECT_FALSE(presenter().NextTimedChangeMs().has_value());
  const std::int64_t drawnAt = clock.NowMs();
  clock.Advance(5);
  ScreenPutCell(1, 1, 'B', 0x07);
  PresentScreen();  // 5 ms later: held back, and the wait is told when to draw it
  EXPECT_EQ(presenter().NextTimedChangeMs(), drawnAt + 14);
  clock.Advance(9);
  PresentScreen();
  EXPECT_FALSE(presenter().NextTimedChangeMs().has_value());
  const std::vector<std::uint32_t> frame = presenter().ReadBackFrame();
  EXPECT_EQ(Mismatches(frame, ReferenceFrame(VirtualScreen().cells, true)), 0);
}

}  // namespace

// Frames after the first send only their changed rows (and move the scrolled ones): the
// texture must still hold the whole screen as the reference draws it.
TEST_F(WindowTest, ScrolledAndChangedRowsLeaveTheTextureAsAWholeFrameWouldBe) {
  ScreenSetCursorVisible(false);
  std::array<std::uint8_t, kScreenCellBytes> cells{};
  for (int i = 0; i < 2000; ++i) {
    cells[2 * i] = static_cast<std::uint8_t>('A' + i % 26);
    cells[2 * i + 1] = static_cast<std::uint8_t>(1 + i % 15);
  }
  ScreenCopyCells(cells.data());
  ASSERT_EQ(Mismatches(presenter().ReadBackFrame(), ReferenceFrame(VirtualScreen().cells, true)), 0);
  struct Step {
    const char* what;
    void (*change)();
  } steps[] = {
      {"one scroll and a new bottom row",
       [] {
         ScreenScrollUp(0x07);
         for (int column = 1; column <= 80; ++column) ScreenPutCell(column, 25, 0xDB, 0x0C);
       }},
      {"two scrolls between frames", [] {
         ScreenScrollUp(0x17);
         ScreenScrollUp(0x07);
       }},
      {"one cell in the middle", [] { ScreenPutCell(40, 12, '*', 0x4E); }},
      {"nothing that shows: the same cell again", [] { ScreenPutCell(40, 12, '*', 0x4E); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ASSERT_EQ(Mismatches(presenter().ReadBackFrame(), ReferenceFrame(VirtualScreen().cells, true)), 0);
  }
}
