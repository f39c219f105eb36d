// The presenter in a window of its own (SDL2): the virtual screen drawn as the VGA draws
// it, 640x400 at 1x (720x400 in 9-pixel cells, or another font's height), scaled by whole
// numbers to fit the window and stretched to the 4:3 of a VGA monitor as the last step, or
// in square pixels (black bars around it), Alt+Enter for full screen. Blinking text and
// the cursor change phase by themselves, so the key wait asks it when to redraw next.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/pixel_image.h"
#include "console/presenter.h"
#include "window/picture_plan.h"
#include "window/picture_scaler.h"
#include "vga/vga_frame.h"

class WindowPresenter : public Presenter {
 public:
  // Starts SDL's video and opens the window. The reason, in SDL's words, when it cannot.
  std::optional<std::string> Start(const char* title);

  void Present(ScreenBuffer& screen) override;
  // The window paces its frames itself (at most the VGA's 70 a second): one pacer, not two.
  void PresentPaced(ScreenBuffer& screen) override { Present(screen); }
  bool Active() const override { return state_ == State::Active; }
  // The window stays while a child program runs; after it, the frame is drawn afresh.
  void Suspend() override;
  void Resume() override;
  void ShutDown(bool keepScreen) override;
  // The picture scaled to fit, black bars around it; F12 saves it as drawn.
  bool ShowImage(const PixelImage& image) override;
  void EndImage() override;

  // Window events: exposed or resized pictures are drawn again.
  void HandleWindowEvent(const SDL_WindowEvent& event);
  // On an X display: Xlib's handlers in (window/x11_display.h), and the window's destruction
  // by another client seen. `onConnectionLost` ends the program when the connection breaks.
  void WatchDisplay(void (*onConnectionLost)());
  // True for an event saying the window was destroyed from outside.
  bool IsDestructionOfWindow(const SDL_Event& event) const;
  // The window or its display is gone: nothing is drawn and SDL's video is not called again.
  bool Lost() const;
  void ToggleFullScreen();
  // Says what F12 did in the window's title ("ZULK Ansi Viewer - saved menu.png", or "- no
  // screenshot saved (Permission denied)") until the screen changes.
  void AnnounceScreenshot(const std::optional<std::string>& savedName, const std::string& problem = "");
  // When the picture changes by itself next (blink or cursor phase, or a frame the pacing
  // held back) on the monotonic clock (console/clock.h), or nothing when none will.
  std::optional<std::int64_t> NextTimedChangeMs() const;

  // The picture of the screen as it is now, drawn by the renderer at 1x (640x400 for the
  // VGA's 8x16, 0x00RRGGBB) and read back from it; empty when it cannot. For tests and checks.
  std::vector<std::uint32_t> ReadBackFrame();
  // The whole drawable area as it is shown now (0x00RRGGBB), and its size.
  std::vector<std::uint32_t> ReadBackWindow(int& width, int& height);
  SDL_Window* Window() const { return window_; }

 private:
  enum class State { NotStarted, Active, Suspended, ShutDown };

  // `cursorColumn`: where the cursor stands in the 80 columns shown, 0 outside them.
  FrameLook LookAt(const ScreenBuffer& screen, int cursorColumn, std::int64_t nowMs) const;
  // Brings the frame up to date; with `now` also within the frame pacing.
  void PresentFrame(ScreenBuffer& screen, bool now);
  void DrawPicture();  // the texture into the window, letterboxed, and shown
  void DrawImage();    // the picture instead, and its copy for F12 at the size drawn
  // The frame's texture (and pixels) at this size; false when SDL cannot make it.
  bool MakeFrameTexture(int width, int height);
  // Frame pixel rows [first, last) of pixels_ changed: the texture and picture are behind there.
  void MarkFrameRowsChanged(int first, int last);
  void UpdateFrameTexture();  // the rows of pixels_ that the texture is behind on, uploaded
  // The picture scaled here into a texture of its size (only the rows behind) and copied as
  // it is; false when this plan is not one the scaler draws or the texture cannot be made.
  bool CopyScaledPicture(const PicturePlan& plan);
  // The renderer scales: by whole numbers, then through `scaled_` for the filtered stretch.
  void CopyPictureScaledByRenderer(const PicturePlan& plan);
  // Black in the window's area of `width` x `height` outside `picture`.
  void FillBars(int width, int height, const SDL_Rect& picture);

  State state_ = State::NotStarted;
  unsigned long x11Window_ = 0;  // the X window's id, 0 off X
  std::string title_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the frame at 1x
  int textureWidth_ = 0, textureHeight_ = 0;
  SDL_Texture* scaled_ = nullptr;  // the frame at whole-number scales, for the filtered stretch
  int scaledWidth_ = 0, scaledHeight_ = 0;
  // SDL's software renderer scales and filters a whole frame on every copy; it gets the
  // picture at its own size instead, scaled here only where the frame changed.
  bool softwareRenderer_ = false;
  SDL_Texture* picture_ = nullptr;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  PictureScaler scaler_;
  // Frame pixel rows [first, last) that the texture, and the picture, are behind pixels_ on.
  int textureBehindFirst_ = 0, textureBehindLast_ = 0;
  int pictureBehindFirst_ = 0, pictureBehindLast_ = 0;
  bool stretched_ = true;
  std::vector<std::uint32_t> pixels_;
  // What the texture holds.
  bool frameValid_ = false;
  std::uint64_t shownChangeCount_ = 0;
  FrameLook shownLook_;
  std::int64_t lastFrameMs_ = 0;
  bool framePending_ = false;  // a change held back by the frame pacing
  // What the screen held at the last frame, for the timed changes.
  bool blinkingCells_ = false;
  bool cursorVisible_ = false;
  // A note on the last F12 in the title, and the screen it was given on.
  void ClearTitleNote();
  bool titleNoted_ = false;
  std::uint64_t notedChangeCount_ = 0;
  // A picture shown instead of the screen.
  bool imageShown_ = false;
  SDL_Texture* imageTexture_ = nullptr;
  int imageWidth_ = 0, imageHeight_ = 0;
  PixelImage image_;
  PixelImage imageAsDrawn_;
};

// The process's window presenter, not started yet.
WindowPresenter& TheWindowPresenter();
