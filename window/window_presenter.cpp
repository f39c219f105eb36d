// The window presenter over SDL's renderer: the frame is drawn into a streaming texture,
// which the renderer scales into the window: by whole numbers with nearest pixels, then,
// for the 4:3 stretch, through a second texture with linear filtering. SDL's software
// renderer would scale the whole frame at every copy, so there the picture is scaled here
// (window/picture_scaler.h), only in the rows that changed, and copied 1:1.
#include "window/window_presenter.h"

#include <SDL_syswm.h>
#include <glob.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <span>
#include <tuple>

#include "console/screen_buffer.h"
#include "console/screen_view.h"
#include "sdl/sdl_library.h"
#include "console/terminal_colors.h"
#include "console/clock.h"
#include "console/display_environment.h"
#include "window/x11_display.h"
#include "vga/screenshot.h"
#include "vga/vga_choices.h"

namespace {

// A GPU shows itself as a DRM render node; without one only software draws the window.
bool HasGraphicsDevice() {
  glob_t nodes{};
  const bool found = glob("/dev/dri/renderD*", 0, nullptr, &nodes) == 0 && nodes.gl_pathc > 0;
  globfree(&nodes);
  return found;
}

constexpr int kPictureWidth = 640;  // at 1x, as a 4:3 monitor showed the 640x400 mode
constexpr int kPictureHeight = 480;
constexpr std::int64_t kMinFrameIntervalMs = 1000 / kVgaFramesPerSecond;  // 14

// The window's first size: 2x when the desktop has room for it.
int StartingScale() {
  SDL_DisplayMode mode{};
  if (Sdl().GetDesktopDisplayMode(0, &mode) == 0 && mode.w >= 2 * kPictureWidth + 64 &&
      mode.h >= 2 * kPictureHeight + 96) {
    return 2;
  }
  return 1;
}

}  // namespace

std::optional<std::string> WindowPresenter::Start(const char* title) {
  if (state_ == State::Active || state_ == State::Suspended) return std::nullopt;
  // Without a display SDL would open an invisible window on its offscreen driver; that is
  // taken only when asked for by name (SDL_VIDEODRIVER, as the tests do).
  const DisplayEnvironment display = DisplayInEnvironment();
  const bool driverAsked = display.driverAsked;
  if (!display.Any()) {
    return std::string("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  std::string why;
  if (LoadSdl(why) == nullptr) return "cannot load SDL: " + why;
  if (!driverAsked) {
    // Only the kind of display there is, so a failure is that display's, in one line.
    if (!display.wayland) Sdl().SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!display.x11) Sdl().SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  }
  // Nearest-pixel scaling keeps the glyphs sharp.
  Sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (!HasGraphicsDevice() && std::getenv("SDL_RENDER_DRIVER") == nullptr) {
    // Without a GPU, SDL's GL renderer is Mesa's software rasteriser: some 60 MiB of LLVM
    // and more CPU for the same picture than SDL's own software renderer, which draws the
    // window's surface directly.
    Sdl().SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string(Sdl().GetError());
  const std::string driver = Sdl().GetCurrentVideoDriver() != nullptr ? Sdl().GetCurrentVideoDriver() : "";
  if (!driverAsked && (driver == "offscreen" || driver == "dummy")) {
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return "no display: SDL found only its " + driver + " driver";
  }
  title_ = title;
  const int scale = StartingScale();
  window_ = Sdl().CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPictureWidth * scale,
                               kPictureHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = Sdl().CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    SDL_RendererInfo info{};
    softwareRenderer_ = Sdl().GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  if (renderer_ != nullptr) MakeFrameTexture(kFrameWidth, kFrameHeight);
  if (texture_ == nullptr) {
    std::string reason = Sdl().GetError();
    ShutDown(false);  // what was made of the window so far
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    state_ = State::NotStarted;
    return reason;
  }
  state_ = State::Active;
  Sdl().StartTextInput();
  Present(VirtualScreen());
  return std::nullopt;
}

bool WindowPresenter::MakeFrameTexture(int width, int height) {
  if (texture_ != nullptr && textureWidth_ == width && textureHeight_ == height) return true;
  if (texture_ != nullptr) Sdl().DestroyTexture(texture_);
  texture_ = Sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  textureWidth_ = texture_ != nullptr ? width : 0;
  textureHeight_ = texture_ != nullptr ? height : 0;
  pixels_.assign(static_cast<std::size_t>(width * height), 0);
  return texture_ != nullptr;
}

FrameLook WindowPresenter::LookAt(const ScreenBuffer& screen, int cursorColumn, std::int64_t nowMs) const {
  FrameLook look;
  const VgaLook vga = VgaLookFor(screen.artLook);
  look.font = vga.font;
  look.cellWidth = vga.cellWidth;
  look.blinkShown = BlinkShownAt(nowMs);
  look.iceColors = screen.iceColors;
  look.palette = screen.palette;
  // Over wide art the window shows 80 of its columns; a cursor outside them is not drawn.
  look.cursorShown = screen.cursorVisible && cursorColumn != 0 && CursorShownAt(nowMs);
  look.cursorColumn = std::max(cursorColumn, 1);
  look.cursorRow = screen.cursorRow;
  look.rows = screen.rows;
  return look;
}

void WindowPresenter::WatchDisplay(void (*onConnectionLost)()) {
  if (window_ == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (Sdl().GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  x11Window_ = info.info.x11.window;
  if (!WatchX11Window(x11Window_, onConnectionLost)) return;
  Sdl().EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // Xlib's events, DestroyNotify among them
}

bool WindowPresenter::IsDestructionOfWindow(const SDL_Event& event) const {
  if (event.type != SDL_SYSWMEVENT || x11Window_ == 0 || event.syswm.msg == nullptr) return false;
  const SDL_SysWMmsg& message = *event.syswm.msg;
  return message.subsystem == SDL_SYSWM_X11 && message.msg.x11.event.type == DestroyNotify &&
         message.msg.x11.event.xdestroywindow.window == x11Window_;
}

bool WindowPresenter::Lost() const { return X11WindowLost(); }

void WindowPresenter::Present(ScreenBuffer& screen) { PresentFrame(screen, false); }

void WindowPresenter::PresentFrame(ScreenBuffer& screen, bool now) {
  if (state_ != State::Active || Lost() || imageShown_) return;
  screen.pendingBells = 0;  // a window has no bell of its own
  const std::int64_t nowMs = MonotonicMs();
  const EightyColumnView shown = ViewInEightyColumns(screen);
  const FrameLook look = LookAt(screen, shown.cursorColumn, nowMs);
  blinkingCells_ = !look.iceColors && ScreenHasBlinkingCells(shown.cells);
  cursorVisible_ = screen.cursorVisible;
  const bool phaseChanged =
      (blinkingCells_ && look.blinkShown != shownLook_.blinkShown) || look.cursorShown != shownLook_.cursorShown ||
      (look.cursorShown && (look.cursorColumn != shownLook_.cursorColumn || look.cursorRow != shownLook_.cursorRow));
  // The title's note on the last F12 is about the screen it was given on.
  if (titleNoted_ && screen.changeCount != notedChangeCount_) ClearTitleNote();
  if (frameValid_ && screen.changeCount == shownChangeCount_ && !phaseChanged) return;
  // At most the VGA's 70 frames a second: a scaled frame can take longer to draw than a
  // fast scroll gives a line, and the frame held back goes out at the next wait.
  if (!now && frameValid_ && nowMs >= lastFrameMs_ && nowMs - lastFrameMs_ < kMinFrameIntervalMs) {
    framePending_ = true;
    return;
  }
  const ScreenChanges changes = TakeScreenChanges(screen);
  stretched_ = VgaLookFor(screen.artLook).stretched;
  const bool sameTexture = texture_ != nullptr && textureWidth_ == FrameWidth(look) && textureHeight_ == FrameHeight(look);
  if (!MakeFrameTexture(FrameWidth(look), FrameHeight(look))) return;
  FrameLook drawn = look;
  drawn.exactColors = shown.exactColors;
  lastFrameMs_ = nowMs;
  shownChangeCount_ = screen.changeCount;
  framePending_ = false;
  const FrameLook before = shownLook_;
  shownLook_ = look;
  // Only the rows that changed are drawn again (a scroll moves the rows already drawn) where
  // the frame keeps its look and the screen its 80 columns; a blink or cursor phase redraws
  // the rows it shows in.
  const bool rowsOnly = frameValid_ && sameTexture && screen.columns == kScreenColumns && look.font == before.font &&
                        look.cellWidth == before.cellWidth && look.rows == before.rows &&
                        look.palette == before.palette && look.iceColors == before.iceColors;
  if (!rowsOnly) {
    RenderFrame(shown.cells, drawn, pixels_);
    frameValid_ = true;
    MarkFrameRowsChanged(0, textureHeight_);
    scaler_.FrameRowsChanged(0, textureHeight_);
    DrawPicture();
    return;
  }
  const int rowHeight = textureHeight_ / look.rows;
  const std::size_t rowPixels = static_cast<std::size_t>(textureWidth_) * static_cast<std::size_t>(rowHeight);
  std::uint64_t redraw = changes.DirtyRows();  // bit 0 is row 1
  const auto mark = [&redraw, &look](int row) {
    if (row >= 1 && row <= look.rows) redraw |= std::uint64_t{1} << (row - 1);
  };
  int first = look.rows + 1, last = 0;
  if (changes.ScrollCount() > 0) {
    const int top = changes.ScrollTop();
    const int count = std::min(changes.ScrollCount(), look.rows - top + 1);
    std::uint32_t* base = pixels_.data();
    std::memmove(base + (top - 1) * rowPixels, base + (top - 1 + count) * rowPixels,
                 static_cast<std::size_t>(look.rows - top + 1 - count) * rowPixels * sizeof(std::uint32_t));
    scaler_.FrameRowsMoved((top - 1) * rowHeight, (top - 1 + count) * rowHeight, (look.rows - top + 1 - count) * rowHeight);
    first = top;
    last = look.rows;
    // The cursor drawn before went up with its row.
    if (before.cursorShown && before.cursorRow >= top) mark(before.cursorRow - count);
  }
  if (before.cursorShown) mark(before.cursorRow);
  if (look.cursorShown) mark(look.cursorRow);
  if (blinkingCells_ && look.blinkShown != before.blinkShown) {
    const std::span<const std::uint8_t> cells(shown.cells);
    for (int row = 1; row <= look.rows && cells.size() >= static_cast<std::size_t>(CellOffset(1, row + 1)); ++row) {
      const auto rowCells = cells.subspan(static_cast<std::size_t>(CellOffset(1, row)), kScreenColumns * 2);
      if (ScreenHasBlinkingCells(rowCells)) mark(row);
    }
  }
  for (int row = 1; row <= look.rows; ++row) {
    if ((redraw >> (row - 1) & 1u) == 0) continue;
    RenderFrameRows(shown.cells, drawn, row, row, pixels_);
    scaler_.FrameRowsChanged((row - 1) * rowHeight, row * rowHeight);
    first = std::min(first, row);
    last = std::max(last, row);
  }
  if (last < first) return;  // nothing that shows changed
  MarkFrameRowsChanged((first - 1) * rowHeight, last * rowHeight);
  DrawPicture();
}

void WindowPresenter::MarkFrameRowsChanged(int first, int last) {
  const auto widen = [first, last](int& behindFirst, int& behindLast) {
    if (behindLast <= behindFirst) {
      behindFirst = first;
      behindLast = last;
    } else {
      behindFirst = std::min(behindFirst, first);
      behindLast = std::max(behindLast, last);
    }
  };
  widen(textureBehindFirst_, textureBehindLast_);
  widen(pictureBehindFirst_, pictureBehindLast_);
}

void WindowPresenter::UpdateFrameTexture() {
  if (texture_ == nullptr || textureBehindLast_ <= textureBehindFirst_) return;
  const SDL_Rect rows{0, textureBehindFirst_, textureWidth_, textureBehindLast_ - textureBehindFirst_};
  Sdl().UpdateTexture(texture_, &rows, pixels_.data() + static_cast<std::size_t>(textureBehindFirst_) * textureWidth_,
                      textureWidth_ * static_cast<int>(sizeof(std::uint32_t)));
  textureBehindFirst_ = textureBehindLast_ = 0;
}

void WindowPresenter::DrawPicture() {
  if (imageShown_) {
    DrawImage();
    return;
  }
  int width = 0, height = 0;
  Sdl().GetRendererOutputSize(renderer_, &width, &height);
  const PicturePlan plan = PicturePlanFor(width, height, textureWidth_, textureHeight_, stretched_);
  // Every pixel is drawn each frame (a renderer need not keep the last one), the picture's
  // own once.
  Sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  FillBars(width, height, plan.target);
  if (plan.target.w > 0 && plan.target.h > 0 && !CopyScaledPicture(plan)) CopyPictureScaledByRenderer(plan);
  Sdl().RenderPresent(renderer_);
}

void WindowPresenter::FillBars(int width, int height, const SDL_Rect& picture) {
  SDL_Rect bars[4];
  int count = 0;
  if (picture.w <= 0 || picture.h <= 0) {
    bars[count++] = {0, 0, width, height};
  } else {
    const int below = picture.y + picture.h, right = picture.x + picture.w;
    if (picture.y > 0) bars[count++] = {0, 0, width, picture.y};
    if (below < height) bars[count++] = {0, below, width, height - below};
    if (picture.x > 0) bars[count++] = {0, picture.y, picture.x, picture.h};
    if (right < width) bars[count++] = {right, picture.y, width - right, picture.h};
  }
  if (count > 0) Sdl().RenderFillRects(renderer_, bars, count);
}

bool WindowPresenter::CopyScaledPicture(const PicturePlan& plan) {
  // With a GPU the renderer scales for nothing, and the frame at 1x is all that goes up to it.
  if (!softwareRenderer_ || !PictureScaler::Handles(plan)) return false;
  const int w = plan.target.w, h = plan.target.h;
  if (picture_ == nullptr || pictureWidth_ != w || pictureHeight_ != h) {
    if (picture_ != nullptr) Sdl().DestroyTexture(picture_);
    picture_ = Sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    pictureWidth_ = picture_ != nullptr ? w : 0;
    pictureHeight_ = picture_ != nullptr ? h : 0;
    if (picture_ == nullptr) return false;
    scaler_ = PictureScaler();
  }
  if (scaled_ != nullptr) {
    Sdl().DestroyTexture(scaled_);  // the renderer's way is not taken at this size
    scaled_ = nullptr;
    scaledWidth_ = scaledHeight_ = 0;
  }
  int first = 0, last = 0;
  if (!scaler_.PreparedFor(plan, textureWidth_, textureHeight_)) {
    if (!scaler_.Prepare(plan, textureWidth_, textureHeight_)) return false;
    last = h;
  } else if (pictureBehindLast_ > pictureBehindFirst_) {
    std::tie(first, last) = scaler_.RowsDrawnFrom(pictureBehindFirst_, pictureBehindLast_);
  }
  if (last > first) {
    // Every pixel of the locked rows is written: a renderer need not give back what it held.
    const SDL_Rect rows{0, first, w, last - first};
    void* locked = nullptr;
    int pitch = 0;
    if (Sdl().LockTexture(picture_, &rows, &locked, &pitch) != 0) return false;
    scaler_.Draw(pixels_.data(), first, last, static_cast<std::uint32_t*>(locked),
                 pitch / static_cast<int>(sizeof(std::uint32_t)));
    Sdl().UnlockTexture(picture_);
  }
  pictureBehindFirst_ = pictureBehindLast_ = 0;
  Sdl().RenderCopy(renderer_, picture_, nullptr, &plan.target);
  return true;
}

void WindowPresenter::CopyPictureScaledByRenderer(const PicturePlan& plan) {
  UpdateFrameTexture();
  if (picture_ != nullptr) {
    Sdl().DestroyTexture(picture_);  // made again, in full, if this way is left
    picture_ = nullptr;
    pictureWidth_ = pictureHeight_ = 0;
  }
  pictureBehindFirst_ = pictureBehindLast_ = 0;
  SDL_Texture* source = texture_;
  // At 1x the frame itself is filtered; at whole-number scales it is scaled with nearest pixels.
  const bool filterFrame = plan.linear && plan.scaleX == 1 && plan.scaleY == 1;
  Sdl().SetTextureScaleMode(texture_, filterFrame ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  if (plan.linear && !filterFrame) {
    // Whole-number scales first, so every pixel keeps one size, then the filtered stretch.
    const int w = textureWidth_ * plan.scaleX, h = textureHeight_ * plan.scaleY;
    if (scaled_ == nullptr || scaledWidth_ != w || scaledHeight_ != h) {
      if (scaled_ != nullptr) Sdl().DestroyTexture(scaled_);
      scaled_ = Sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
      scaledWidth_ = scaled_ != nullptr ? w : 0;
      scaledHeight_ = scaled_ != nullptr ? h : 0;
      if (scaled_ != nullptr) Sdl().SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    }
    if (scaled_ != nullptr && Sdl().SetRenderTarget(renderer_, scaled_) == 0) {
      Sdl().RenderCopy(renderer_, texture_, nullptr, nullptr);
      Sdl().SetRenderTarget(renderer_, nullptr);
      source = scaled_;
    }
  }
  Sdl().RenderCopy(renderer_, source, nullptr, &plan.target);
}

bool WindowPresenter::ShowImage(const PixelImage& image) {
  if (state_ != State::Active || image.width <= 0 || image.height <= 0) return false;
  if (imageTexture_ == nullptr || imageWidth_ != image.width || imageHeight_ != image.height) {
    if (imageTexture_ != nullptr) Sdl().DestroyTexture(imageTexture_);
    imageTexture_ =
        Sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
    imageWidth_ = image.width;
    imageHeight_ = image.height;
    if (imageTexture_ == nullptr) return false;  // larger than the renderer takes
  }
  Sdl().UpdateTexture(imageTexture_, nullptr, image.pixels.data(),
                      image.width * static_cast<int>(sizeof(std::uint32_t)));
  image_ = image;
  imageShown_ = true;
  DrawImage();
  return true;
}

void WindowPresenter::DrawImage() {
  int width = 0, height = 0;
  Sdl().GetRendererOutputSize(renderer_, &width, &height);
  const SDL_Rect target = ImageRectFor(imageWidth_, imageHeight_, width, height);
  Sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  Sdl().RenderClear(renderer_);
  if (target.w > 0 && target.h > 0) Sdl().RenderCopy(renderer_, imageTexture_, nullptr, &target);
  Sdl().RenderPresent(renderer_);
  // F12's copy, nearest pixel as the renderer scales.
  imageAsDrawn_.width = target.w;
  imageAsDrawn_.height = target.h;
  imageAsDrawn_.pixels.resize(static_cast<std::size_t>(target.w) * static_cast<std::size_t>(target.h));
  for (int y = 0; y < target.h; ++y) {
    const std::int64_t sourceY = std::int64_t{y} * imageHeight_ / target.h;
    for (int x = 0; x < target.w; ++x) {
      const std::int64_t sourceX = std::int64_t{x} * imageWidth_ / target.w;
      imageAsDrawn_.pixels[static_cast<std::size_t>(y) * target.w + x] =
          image_.pixels[static_cast<std::size_t>(sourceY * imageWidth_ + sourceX)];
    }
  }
  SetScreenshotPicture(target.w > 0 ? &imageAsDrawn_ : nullptr);
}

void WindowPresenter::EndImage() {
  if (!imageShown_) return;
  imageShown_ = false;
  SetScreenshotPicture(nullptr);
  if (imageTexture_ != nullptr) Sdl().DestroyTexture(imageTexture_);
  imageTexture_ = nullptr;
  image_ = {};
  imageAsDrawn_ = {};
  frameValid_ = false;
  Present(VirtualScreen());
}

void WindowPresenter::HandleWindowEvent(const SDL_WindowEvent& event) {
  if (state_ != State::Active || Lost()) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (frameValid_) DrawPicture();
      break;
    default:
      break;
  }
}

void WindowPresenter::ToggleFullScreen() {
  if (window_ == nullptr || Lost()) return;
  const bool full = (Sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  Sdl().SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (state_ == State::Active && frameValid_) DrawPicture();
}

void WindowPresenter::AnnounceScreenshot(const std::optional<std::string>& savedName, const std::string& problem) {
  if (window_ == nullptr || Lost()) return;
  std::string title = title_ + (savedName ? " - saved " + *savedName : " - no screenshot saved");
  if (!savedName && !problem.empty()) title += " (" + problem + ")";
  Sdl().SetWindowTitle(window_, title.c_str());
  titleNoted_ = true;
  notedChangeCount_ = VirtualScreen().changeCount;
}

void WindowPresenter::ClearTitleNote() {
  titleNoted_ = false;
  if (window_ != nullptr && !Lost()) Sdl().SetWindowTitle(window_, title_.c_str());
}

std::optional<std::int64_t> WindowPresenter::NextTimedChangeMs() const {
  if (state_ != State::Active) return std::nullopt;
  std::optional<std::int64_t> next;
  if (blinkingCells_ || cursorVisible_) next = NextPhaseChangeMs(MonotonicMs());
  if (framePending_) {
    const std::int64_t due = lastFrameMs_ + kMinFrameIntervalMs;
    next = next ? std::min(*next, due) : due;
  }
  return next;
}

namespace {

constexpr char kProgramRunsNote[] = " - a program is running in the terminal";

// What the window shows while a program item has the terminal: its keys are not the
// program's, and the viewer does not read them either.
ScreenBuffer ProgramRunsNotice() {
  ScreenBuffer notice;
  notice.cursorVisible = false;
  const char* lines[] = {"A program is running in the terminal.", "",
                         "The viewer goes on when it ends; keys typed here are dropped."};
  for (int i = 0; i < 3; ++i) {
    const std::string_view line = lines[i];
    const int row = 12 + i, column = (kScreenColumns - static_cast<int>(line.size())) / 2 + 1;
    for (std::size_t x = 0; x < line.size(); ++x) {
      const std::size_t at = static_cast<std::size_t>(((row - 1) * kScreenColumns + column - 1) + static_cast<int>(x)) * 2;
      notice.cells[at] = static_cast<std::uint8_t>(line[x]);
      notice.cells[at + 1] = i == 0 ? 0x0F : 0x07;
    }
  }
  return notice;
}

}  // namespace

void WindowPresenter::Suspend() {
  if (state_ != State::Active || Lost()) return;
  ScreenBuffer notice = ProgramRunsNotice();
  frameValid_ = false;
  PresentFrame(notice, true);
  Sdl().SetWindowTitle(window_, (title_ + kProgramRunsNote).c_str());
  state_ = State::Suspended;
}

void WindowPresenter::Resume() {
  if (state_ != State::Suspended) return;
  state_ = State::Active;
  if (!Lost()) {
    // Keys typed into the window while the program ran wait in the display's queue: taken in
    // and dropped, so that none acts on the viewer now (an Escape would start its end).
    Sdl().PumpEvents();
    Sdl().FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    Sdl().SetWindowTitle(window_, title_.c_str());
    titleNoted_ = false;
  }
  frameValid_ = false;
  Present(VirtualScreen());
}

void WindowPresenter::ShutDown(bool keepScreen) {
  if (state_ == State::ShutDown) return;
  if (Lost()) {
    // A call on the dead connection would only bring Xlib's handler back; the process ends.
    state_ = State::ShutDown;
    return;
  }
  // The window goes with the program; the last frame (the credits, a stop's message) is
  // left in the terminal the viewer was started from, if any, as the terminal mode does.
  if (keepScreen && state_ != State::NotStarted && isatty(STDOUT_FILENO) != 0) {
    const std::string text = ScreenAsColoredText(VirtualScreen(), TerminalColorMode::Sixteen);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  if (imageShown_) SetScreenshotPicture(nullptr);
  imageShown_ = false;
  if (imageTexture_ != nullptr) Sdl().DestroyTexture(imageTexture_);
  imageTexture_ = nullptr;
  if (scaled_ != nullptr) Sdl().DestroyTexture(scaled_);
  if (picture_ != nullptr) Sdl().DestroyTexture(picture_);
  if (texture_ != nullptr) Sdl().DestroyTexture(texture_);
  if (renderer_ != nullptr) Sdl().DestroyRenderer(renderer_);
  if (window_ != nullptr) Sdl().DestroyWindow(window_);
  scaled_ = nullptr;
  picture_ = nullptr;
  pictureWidth_ = pictureHeight_ = 0;
  scaler_ = PictureScaler();
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (state_ != State::NotStarted) Sdl().QuitSubSystem(SDL_INIT_VIDEO);
  state_ = State::ShutDown;
}

std::vector<std::uint32_t> WindowPresenter::ReadBackFrame() {
  if (renderer_ == nullptr || texture_ == nullptr || Lost()) return {};
  PresentFrame(VirtualScreen(), true);
  UpdateFrameTexture();
  SDL_Texture* target =
      Sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, textureWidth_, textureHeight_);
  if (target == nullptr) return {};
  std::vector<std::uint32_t> out(static_cast<std::size_t>(textureWidth_ * textureHeight_));
  bool ok = Sdl().SetRenderTarget(renderer_, target) == 0 &&
            Sdl().RenderCopy(renderer_, texture_, nullptr, nullptr) == 0 &&
            Sdl().RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, out.data(),
                                   textureWidth_ * static_cast<int>(sizeof(std::uint32_t))) == 0;
  Sdl().SetRenderTarget(renderer_, nullptr);
  Sdl().DestroyTexture(target);
  if (!ok) return {};
  for (std::uint32_t& pixel : out) pixel &= 0x00FFFFFF;
  if (frameValid_) DrawPicture();
  return out;
}

std::vector<std::uint32_t> WindowPresenter::ReadBackWindow(int& width, int& height) {
  width = height = 0;
  if (renderer_ == nullptr || Lost()) return {};
  if (!imageShown_ && texture_ != nullptr) PresentFrame(VirtualScreen(), true);
  Sdl().GetRendererOutputSize(renderer_, &width, &height);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (Sdl().RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, out.data(),
                             width * static_cast<int>(sizeof(std::uint32_t))) != 0) {
    return {};
  }
  for (std::uint32_t& pixel : out) pixel &= 0x00FFFFFF;
  return out;
}

WindowPresenter& TheWindowPresenter() {
  static WindowPresenter presenter;
  return presenter;
}
