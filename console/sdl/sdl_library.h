// SDL, opened the first time a sound plays or the window opens (console/shared_library.h).
// Code calls SDL through this table, under each function's name without "SDL_".
#pragma once

#include <SDL.h>

#include <string>

// clang-format off
#define ZULK_SDL_FUNCTIONS(X)                                                                     \
  X(InitSubSystem) X(QuitSubSystem) X(SetHint) X(GetError) X(LogSetOutputFunction)                \
  X(OpenAudioDevice) X(PauseAudioDevice) X(LockAudioDevice) X(UnlockAudioDevice)                  \
  X(CloseAudioDevice) X(GetCurrentVideoDriver) X(GetDesktopDisplayMode) X(CreateWindow)           \
  X(DestroyWindow) X(GetWindowFlags) X(SetWindowFullscreen) X(SetWindowTitle) X(CreateRenderer)   \
  X(DestroyRenderer) X(GetRendererOutputSize) X(SetRenderDrawColor) X(RenderClear)                \
  X(RenderCopy) X(RenderPresent) X(RenderReadPixels) X(SetRenderTarget) X(CreateTexture)          \
  X(DestroyTexture) X(UpdateTexture) X(StartTextInput) X(PollEvent) X(PushEvent)                  \
  X(RegisterEvents) X(WaitEvent) X(WaitEventTimeout)
// clang-format on

struct SdlLibrary {
#define ZULK_SDL_MEMBER(name) decltype(&::SDL_##name) name;
  ZULK_SDL_FUNCTIONS(ZULK_SDL_MEMBER)
#undef ZULK_SDL_MEMBER
};

// The library, loaded once; nullptr when it cannot be, with the loader's reason in `why`.
const SdlLibrary* LoadSdl(std::string& why);

// The table, for code that runs only after a LoadSdl that succeeded (the audio device and
// the window exist only then); a call before that ends the program with the reason.
const SdlLibrary& Sdl();
