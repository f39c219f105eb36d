// The libarchive the build was made against, by its soname (from CMake).
#include "shell/libarchive_library.h"

#include "console/shared_library.h"

const LibArchive* LoadLibArchive(std::string& why) {
  return LoadLibraryTable<LibArchive>(
      ZULK_LIBARCHIVE_SONAME,
      [](SymbolBinder& bind, LibArchive& api) {
#define ZULK_LIBARCHIVE_BIND(name) bind("archive_" #name, api.name);
        ZULK_LIBARCHIVE_FUNCTIONS(ZULK_LIBARCHIVE_BIND)
#undef ZULK_LIBARCHIVE_BIND
      },
      why);
}
