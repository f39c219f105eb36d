// The libchafa the build was made against, and the GLib it links.
#include "terminal/chafa_library.h"

#include "console/shared_library.h"

ZULK_LIBRARY_LOADER(LoadChafa, ChafaLibrary, ZULK_CHAFA_SONAME, ZULK_CHAFA_FUNCTIONS, chafa_)
ZULK_LIBRARY_LOADER(LoadGlib, GlibLibrary, ZULK_GLIB_SONAME, ZULK_GLIB_FUNCTIONS, g_)
