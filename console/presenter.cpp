// The installed presenter and the free functions that forward to it.
#include "console/presenter.h"

#include "console/clock.h"
#include "console/screen_buffer.h"

namespace {

// About 60 frames a second: faster than that a person sees no more of a scroll.
constexpr std::int64_t kPacedFrameIntervalMs = 17;

Presenter* g_presenter = nullptr;

}  // namespace

void Presenter::PresentPaced(ScreenBuffer& screen) {
  const std::int64_t now = MonotonicMs();
  if (now - lastPacedFrameMs_ < kPacedFrameIntervalMs && now >= lastPacedFrameMs_) return;
  lastPacedFrameMs_ = now;
  Present(screen);
}

void SetPresenter(Presenter* presenter) { g_presenter = presenter; }

void PresentScreen() {
  if (g_presenter != nullptr) g_presenter->Present(VirtualScreen());
}

void PresentScreenPaced() {
  if (g_presenter != nullptr) g_presenter->PresentPaced(VirtualScreen());
}

bool PresenterActive() { return g_presenter != nullptr && g_presenter->Active(); }

void SuspendPresenter() {
  if (g_presenter != nullptr) g_presenter->Suspend();
}

void ResumePresenter() {
  if (g_presenter != nullptr) g_presenter->Resume();
}

void ShutDownPresenter(bool keepScreen) {
  if (g_presenter != nullptr) g_presenter->ShutDown(keepScreen);
}

bool PresentImage(const PixelImage& image) { return g_presenter != nullptr && g_presenter->ShowImage(image); }

void EndPresentedImage() {
  if (g_presenter != nullptr) g_presenter->EndImage();
}
