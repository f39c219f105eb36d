// The libarchive the build was made against, by its soname (from CMake).
#include "collection/libarchive_library.h"

#include "console/shared_library.h"

ZULK_LIBRARY_LOADER(LoadLibArchive, LibArchive, ZULK_LIBARCHIVE_SONAME, ZULK_LIBARCHIVE_FUNCTIONS, archive_)
