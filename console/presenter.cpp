// The installed presenter and the free functions that forward to it.
#include "console/presenter.h"

#include "console/screen_buffer.h"

namespace {

Presenter* g_presenter = nullptr;

}  // namespace

void SetPresenter(Presenter* presenter) { g_presenter = presenter; }

void PresentScreen() {
  if (g_presenter != nullptr) g_presenter->Present(VirtualScreen());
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
