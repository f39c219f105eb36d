// The installed presenter and the free functions that forward to it.
#include "console/presenter.h"

#include <chrono>

#include "console/screen_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;

// About 60 frames a second: faster than that a person sees no more of a scroll.
constexpr auto kPacedFrameInterval = std::chrono::microseconds(16'667);

Presenter* g_presenter = nullptr;
Clock::time_point g_lastPacedFrame{};

}  // namespace

void SetPresenter(Presenter* presenter) { g_presenter = presenter; }

void PresentScreen() {
  if (g_presenter != nullptr) g_presenter->Present(VirtualScreen());
}

void PresentScreenPaced() {
  if (g_presenter == nullptr) return;
  const Clock::time_point now = Clock::now();
  if (now - g_lastPacedFrame < kPacedFrameInterval) return;
  g_lastPacedFrame = now;
  g_presenter->Present(VirtualScreen());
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
