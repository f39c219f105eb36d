// dlopen of the libarchive the build was made against (its soname comes from CMake).
#include "shell/libarchive_library.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& function, std::string& why) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr) why = std::string(ZULK_LIBARCHIVE_SONAME) + " has no " + name;
  return function != nullptr;
}

}  // namespace

const LibArchive* LoadLibArchive(std::string& why) {
  static LibArchive api{};
  static bool loaded = false;
  static std::string failure;
  if (loaded) return &api;
  if (!failure.empty()) {
    why = failure;
    return nullptr;
  }
  void* library = dlopen(ZULK_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    failure = error != nullptr ? error : "cannot load " ZULK_LIBARCHIVE_SONAME;
    why = failure;
    return nullptr;
  }
  bool bound = true;
#define ZULK_LIBARCHIVE_BIND(name) bound = bound && Bind(library, "archive_" #name, api.name, failure);
  ZULK_LIBARCHIVE_FUNCTIONS(ZULK_LIBARCHIVE_BIND)
#undef ZULK_LIBARCHIVE_BIND
  if (!bound) {
    why = failure;
    return nullptr;
  }
  loaded = true;
  return &api;
}
