// Brings the virtual screen to the user: the terminal (ncursesw) in the product, a window
// later, nothing in headless mode. The platform start-up installs one presenter; everything
// else calls the free functions below and never knows which one it is.
#pragma once

#include <cstdint>

struct PixelImage;
struct ScreenBuffer;

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Mirrors `screen` now if anything changed since the last frame, and rings its bells.
  virtual void Present(ScreenBuffer& screen) = 0;
  // The same for writers that may draw faster than a person can follow: this one lets
  // frames through at about 60 a second on the installed clock (console/clock.h); a
  // presenter that paces its frames itself presents them all.
  virtual void PresentPaced(ScreenBuffer& screen);
  // True while it shows the screen (started, not suspended, not shut down).
  virtual bool Active() const = 0;
  // The display handed to a child program in its normal mode, and taken back after.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Gives the display back for good. Safe to call twice. With `keepScreen`, the last frame
  // stays readable for the user afterwards.
  virtual void ShutDown(bool keepScreen) = 0;
  // Shows `image` on the whole display instead of the screen (again for each frame of an
  // animation) until EndImage, which brings the screen back. False when this presenter
  // shows no pictures; frames of the screen meanwhile wait for EndImage.
  virtual bool ShowImage(const PixelImage& /*image*/) { return false; }
  virtual void EndImage() {}

 private:
  std::int64_t lastPacedFrameMs_ = INT64_MIN / 2;
};

// Installs the presenter (not owned); nullptr: none, as in headless mode.
void SetPresenter(Presenter* presenter);

// The installed presenter's operations; without one they do nothing (and PresenterActive()
// is false).
void PresentScreen();
// The same for writers that may draw faster than a person can follow: frames at most about
// 60 a second. What it leaves out goes out at the next PresentScreen (every key wait and
// delay makes one).
void PresentScreenPaced();
bool PresenterActive();
void SuspendPresenter();
void ResumePresenter();
void ShutDownPresenter(bool keepScreen);
bool PresentImage(const PixelImage& image);
void EndPresentedImage();
