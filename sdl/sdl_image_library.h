// SDL_image, opened the first time a picture is decoded (console/shared_library.h), and the
// few SDL surface calls the decoding needs. Called under each function's name without
// "IMG_" or "SDL_".
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "console/shared_library.h"

// clang-format off
#define ZULK_SDL_IMAGE_FUNCTIONS(X, P) \
  X(P, LoadAnimation_RW) X(P, FreeAnimation) X(P, Load_RW)
#define ZULK_SDL_SURFACE_FUNCTIONS(X, P) \
  X(P, RWFromConstMem) X(P, ConvertSurfaceFormat) X(P, FreeSurface) X(P, GetError)
// clang-format on

ZULK_LIBRARY_TABLE(SdlImageLibrary, ZULK_SDL_IMAGE_FUNCTIONS, IMG_)
ZULK_LIBRARY_TABLE(SdlSurfaceLibrary, ZULK_SDL_SURFACE_FUNCTIONS, SDL_)

// The libraries, loaded once; nullptr when they cannot be, with the loader's reason in `why`.
const SdlImageLibrary* LoadSdlImage(std::string& why);
const SdlSurfaceLibrary* LoadSdlSurfaces(std::string& why);
