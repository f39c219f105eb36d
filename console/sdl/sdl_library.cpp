/*
 * Binds the SDL functions listed in the header into one process-wide table the first time it is
 * wanted.
 */
#include "console/sdl/sdl_library.h"

#include <cstdio>
#include <cstdlib>

#include "console/shared_library.h"

const SdlLibrary* LoadSdl(std::string& why) {
  return LoadLibraryTable<SdlLibrary>(
      ZULK_SDL_SONAME,
      [](SymbolBinder& bind, SdlLibrary& api) {
#define ZULK_SDL_BIND(name) bind("SDL_" #name, api.name);
        ZULK_SDL_FUNCTIONS(ZULK_SDL_BIND)
#undef ZULK_SDL_BIND
      },
      why);
}

const SdlLibrary& Sdl() {
  std::string why;
  // After the first load this only reads the stored outcome; a failure is not retried.
  const SdlLibrary* api = LoadSdl(why);
  if (api == nullptr) {
    std::fprintf(stderr, "zulk: %s\n", why.c_str());
    std::abort();
  }
  return *api;
}
