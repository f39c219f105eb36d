/*
 * Hands out the loaded SDL function table, and writes the loader's reason to stderr and aborts
 * when loading fails.
 */
#include "sdl/sdl_library.h"

#include <cstdio>
#include <cstdlib>

#include "console/shared_library.h"

ZULK_LIBRARY_LOADER(LoadSdl, SdlLibrary, ZULK_SDL_SONAME, ZULK_SDL_FUNCTIONS, SDL_)

const SdlLibrary& Sdl() {
  std::string why;
  const SdlLibrary* api = LoadSdl(why);
  if (api == nullptr) {
    std::fprintf(stderr, "zulk: %s\n", why.c_str());
    std::abort();
  }
  return *api;
}
