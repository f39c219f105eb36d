// SDL, opened the first time a sound plays or the window opens (console/shared_library.h).
// Code calls SDL through this table, under each function's name without "SDL_".
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

#include "console/shared_library.h"

// clang-format off
#define ZULK_SDL_FUNCTIONS(X, P)                                                                     \
  X(P, InitSubSystem) X(P, QuitSubSystem) X(P, SetHint) X(P, GetError) X(P, LogSetOutputFunction)    \
  X(P, OpenAudioDevice) X(P, PauseAudioDevice) X(P, LockAudioDevice) X(P, UnlockAudioDevice)         \
  X(P, CloseAudioDevice) X(P, GetCurrentVideoDriver) X(P, GetDesktopDisplayMode) X(P, CreateWindow)  \
  X(P, DestroyWindow) X(P, GetWindowFlags) X(P, SetWindowFullscreen) X(P, SetWindowTitle)            \
  X(P, CreateRenderer) X(P, DestroyRenderer) X(P, GetRendererOutputSize) X(P, SetRenderDrawColor)    \
  X(P, RenderClear) X(P, RenderCopy) X(P, RenderPresent) X(P, RenderReadPixels)                      \
  X(P, SetRenderTarget) X(P, CreateTexture) X(P, DestroyTexture) X(P, UpdateTexture)                 \
  X(P, StartTextInput) X(P, PollEvent) X(P, PushEvent) X(P, RegisterEvents) X(P, WaitEvent)          \
  X(P, WaitEventTimeout) X(P, EventState) X(P, GetWindowWMInfo) X(P, SetTextureScaleMode)           \
  X(P, free) X(P, FlushEvents) X(P, PumpEvents) X(P, GetRendererInfo) X(P, LockTexture)              \
  X(P, UnlockTexture) X(P, RenderFillRects)
// clang-format on

ZULK_LIBRARY_TABLE(SdlLibrary, ZULK_SDL_FUNCTIONS, SDL_)

// The library, loaded once; nullptr when it cannot be, with the loader's reason in `why`.
const SdlLibrary* LoadSdl(std::string& why);

// The table, for code that runs only after a LoadSdl that succeeded (the audio device and
// the window exist only then); a call before that ends the program with the reason.
const SdlLibrary& Sdl();
