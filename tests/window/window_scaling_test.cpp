// The picture scaled on the CPU for SDL's software renderer must be the one SDL's own
// scaling draws (nearest by whole numbers, then its linear filter), pixel for pixel, also
// when only the rows a change reaches are drawn again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "console/screen_buffer.h"
#include "tests/window/window_fixture.h"
#include "vga/vga_frame.h"
#include "window/picture_plan.h"
#include "window/picture_scaler.h"

namespace {

// What SDL draws for `plan`: the frame scaled by whole numbers with nearest pixels, then
// stretched to the target by SDL_SoftStretchLinear when the plan filters.
std::vector<std::uint32_t> ScaledBySdl(const std::vector<std::uint32_t>& frame, int frameWidth, int frameHeight,
                                       const PicturePlan& plan) {
  const int w = frameWidth * plan.scaleX, h = frameHeight * plan.scaleY;
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(scaled->pixels) + y * scaled->pitch);
    for (int x = 0; x < w; ++x)
      row[x] = frame[static_cast<std::size_t>(y / plan.scaleY * frameWidth + x / plan.scaleX)];
  }
  SDL_Surface* out = scaled;
  if (plan.linear) {
    out = SDL_CreateRGBSurfaceWithFormat(0, plan.target.w, plan.target.h, 32, SDL_PIXELFORMAT_RGB888);
    EXPECT_EQ(SDL_SoftStretchLinear(scaled, nullptr, out, nullptr), 0) << SDL_GetError();
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(plan.target.w) * plan.target.h);
  for (int y = 0; y < plan.target.h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < plan.target.w; ++x) pixels[static_cast<std::size_t>(y) * plan.target.w + x] = row[x] & 0xFFFFFF;
  }
  if (out != scaled) SDL_FreeSurface(out);
  SDL_FreeSurface(scaled);
  return pixels;
}

int Mismatches(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

TEST(PictureScaler, DrawsWhatSdlDrawsAndRedrawsOnlyTheRowsAChangeReaches) {
  const struct {
    int frameWidth, frameHeight, width, height;
    bool stretched;
  } cases[] = {
      {640, 400, 640, 480, true},    // 1x, rows blended
      {640, 400, 1920, 1080, true},  // 2x with bars
      {640, 400, 2560, 1920, true},  // 4x
      {640, 350, 640, 480, true},    // the 8x14 font
      {720, 400, 1440, 1080, true},  // 9-pixel cells at 2x
      {640, 400, 3200, 2400, true},  // 5x6: whole numbers both ways, nothing blended
      {640, 400, 1280, 960, false},  // square pixels
      {640, 475, 640, 480, true},    // near enough 4:3 to stay unstretched
      // Not whole numbers across: filtered both ways.
      {720, 400, 640, 480, true},    // 9-pixel cells shrunk across
      {720, 400, 1280, 960, true},   // from 2x across
      {720, 400, 700, 500, false},   // square pixels, a little smaller
      {640, 400, 320, 240, true},    // below 1x
      {640, 400, 1279, 2000, true},  // across a pixel short of 2x
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight << " in " << c.width << "x" << c.height);
    const PicturePlan plan = PicturePlanFor(c.width, c.height, c.frameWidth, c.frameHeight, c.stretched);
    PictureScaler scaler;
    ASSERT_TRUE(scaler.Prepare(plan, c.frameWidth, c.frameHeight));
    ASSERT_EQ(scaler.Width(), plan.target.w);
    ASSERT_EQ(scaler.Height(), plan.target.h);
    const int fw = c.frameWidth, fh = c.frameHeight;
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(fw) * fh);
    const auto scribble = [&](int first, int last) {
      for (int y = first; y < last; ++y) {
        for (int x = 0; x < fw; ++x) frame[static_cast<std::size_t>(y) * fw + x] = random() & 0xFFFFFF;
      }
      scaler.FrameRowsChanged(first, last);
    };
    // Frame rows moved up by `count` from row `top` on, as a scroll moves them, and the rows
    // that come in at the bottom drawn.
    const auto scroll = [&](int top, int count) {
      std::memmove(frame.data() + static_cast<std::size_t>(top) * fw,
                   frame.data() + static_cast<std::size_t>(top + count) * fw,
                   static_cast<std::size_t>(fh - top - count) * fw * sizeof(std::uint32_t));
      scaler.FrameRowsMoved(top, top + count, fh - top - count);
      scribble(fh - count, fh);
    };
    scribble(0, fh);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(plan.target.w) * plan.target.h);
    scaler.Draw(frame.data(), 0, plan.target.h, picture.data(), plan.target.w);
    ASSERT_EQ(Mismatches(picture, ScaledBySdl(frame, fw, fh, plan)), 0);
    // Then the rows said to be reached by each change are drawn again: the whole picture
    // must be as drawn afresh.
    const struct {
      const char* what;
      int first, last;  // the frame rows whose pixels changed
      int scrolled;     // rows moved up from `first` on (the rest drawn anew)
    } changes[] = {
        {"the top row", 0, 1, 0},
        {"a text row in the middle", fh / 2 - 16, fh / 2, 0},
        {"the bottom text row", fh - 16, fh, 0},
        {"a scroll of the whole frame", 0, fh, 16},
        {"two scrolls", 0, fh, 32},
        {"a scroll below the top text row", 16, fh, 16},
    };
    for (const auto& change : changes) {
      SCOPED_TRACE(change.what);
      if (change.scrolled > 0) {
        scroll(change.first, change.scrolled);
      } else {
        scribble(change.first, change.last);
      }
      const auto [from, to] = scaler.RowsDrawnFrom(change.first, change.last);
      ASSERT_LT(from, to);
      if (change.scrolled == 0) {
        EXPECT_LT(to - from, plan.target.h / 2) << "only the rows reached";
      }
      scaler.Draw(frame.data(), from, to, picture.data() + static_cast<std::size_t>(from) * plan.target.w,
                  plan.target.w);
      EXPECT_EQ(Mismatches(picture, ScaledBySdl(frame, fw, fh, plan)), 0);
    }
  }
}

class WindowScalingTest : public WindowTest {
 protected:
  // The window as it should look now: the frame the texture holds, scaled as SDL would,
  // black around it.
  void TearDown() override {
    ScreenSetArtLook({});
    WindowTest::TearDown();
  }
  void ExpectTheWindowIsTheFrameScaled(int cellWidth, const char* what) {
    SCOPED_TRACE(what);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> window = presenter().ReadBackWindow(width, height);
    const std::vector<std::uint32_t> frame = presenter().ReadBackFrame();
    const int frameWidth = 80 * cellWidth;
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(frameWidth) * 400);
    const PicturePlan plan = PicturePlanFor(width, height, frameWidth, 400, true);
    const std::vector<std::uint32_t> picture = ScaledBySdl(frame, frameWidth, 400, plan);
    const SDL_Rect& r = plan.target;
    int off = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        const std::uint32_t expected = inside ? picture[static_cast<std::size_t>(y - r.y) * r.w + (x - r.x)] : 0;
        off += window[static_cast<std::size_t>(y) * width + x] != expected ? 1 : 0;
      }
    }
    EXPECT_EQ(off, 0);
  }
  // The frame as the screen and the clock's phases draw it now.
  static std::vector<std::uint32_t> ExpectedFrame(int cellWidth, std::int64_t nowMs) {
    FrameLook look;
    look.cellWidth = cellWidth;
    look.blinkShown = BlinkShownAt(nowMs);
    look.cursorShown = VirtualScreen().cursorVisible && CursorShownAt(nowMs);
    look.cursorColumn = VirtualScreen().cursorColumn;
    look.cursorRow = VirtualScreen().cursorRow;
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(FrameWidth(look)) * FrameHeight(look));
    RenderFrame(VirtualScreen().cells, look, frame);
    return frame;
  }
};

// Each step changes a few rows, moves them, or only the cursor or blink phase; the frame
// and the window must both be what a whole frame drawn afresh would be.
TEST_F(WindowScalingTest, ChangedRowsCursorAndBlinkLeaveTheWindowAsAWholeFrameWouldBe) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int k = row * 80 + column;
      ScreenPutCell(column, row, static_cast<std::uint8_t>(k % 256),
                    static_cast<std::uint8_t>(row == 7 ? 0x9E : 1 + k % 15));
    }
  }
  ScreenSetCursor(10, 25);
  struct Step {
    const char* what;
    void (*change)();
    int advanceMs;
  } steps[] = {
      {"a scroll with the cursor shown", [] { ScreenScrollUp(0x07); }, 20},
      {"the cursor moved up", [] { ScreenSetCursor(30, 12); }, 20},
      {"two scrolls, a new bottom row",
       [] {
         ScreenScrollUp(0x07);
         ScreenScrollUp(0x1F);
         for (int column = 1; column <= 80; ++column) ScreenPutCell(column, 25, 0xDB, 0x0C);
       },
       20},
      {"the cursor's phase", [] {}, 115},
      {"the blink's phase", [] {}, 230},
      {"the cursor hidden", [] { ScreenSetCursorVisible(false); }, 20},
      {"one cell", [] { ScreenPutCell(40, 13, '*', 0x4E); }, 20},
  };
  // 8-pixel cells whole numbers across, 9-pixel ones filtered across.
  for (const auto& [cellWidth, w, h] :
       {std::tuple{8, 640, 480}, std::tuple{8, 1920, 1080}, std::tuple{9, 640, 480}, std::tuple{9, 1280, 960}}) {
    SCOPED_TRACE(testing::Message() << cellWidth << "-pixel cells in " << w << "x" << h);
    ScreenSetArtLook({nullptr, "", cellWidth, PixelAspect::Unsaid});
    ScreenSetCursorVisible(true);
    SDL_SetWindowSize(presenter().Window(), w, h);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    presenter().HandleWindowEvent(event.window);
    clock.Advance(20);
    PresentScreen();
    ExpectTheWindowIsTheFrameScaled(cellWidth, "the first frame");
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      clock.Advance(step.advanceMs);
      step.change();
      PresentScreen();
      EXPECT_EQ(Mismatches(presenter().ReadBackFrame(), ExpectedFrame(cellWidth, clock.NowMs())), 0);
      ExpectTheWindowIsTheFrameScaled(cellWidth, "the window");
    }
  }
}

}  // namespace
