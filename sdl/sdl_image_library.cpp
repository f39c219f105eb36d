// The SDL_image the build was made against, and SDL's surface calls from the SDL it links.
#include "sdl/sdl_image_library.h"

#include "console/shared_library.h"

ZULK_LIBRARY_LOADER(LoadSdlImage, SdlImageLibrary, ZULK_SDL_IMAGE_SONAME, ZULK_SDL_IMAGE_FUNCTIONS, IMG_)
ZULK_LIBRARY_LOADER(LoadSdlSurfaces, SdlSurfaceLibrary, ZULK_SDL_SONAME, ZULK_SDL_SURFACE_FUNCTIONS, SDL_)
