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
  const bool bound = Bind(library, "archive_read_new", api.read_new, failure) &&
                     Bind(library, "archive_read_free", api.read_free, failure) &&
                     Bind(library, "archive_read_support_filter_all", api.read_support_filter_all, failure) &&
                     Bind(library, "archive_read_support_format_all", api.read_support_format_all, failure) &&
                     Bind(library, "archive_read_open_filename", api.read_open_filename, failure) &&
                     Bind(library, "archive_read_next_header", api.read_next_header, failure) &&
                     Bind(library, "archive_read_data", api.read_data, failure) &&
                     Bind(library, "archive_error_string", api.error_string, failure) &&
                     Bind(library, "archive_entry_pathname", api.entry_pathname, failure) &&
                     Bind(library, "archive_entry_is_encrypted", api.entry_is_encrypted, failure) &&
                     Bind(library, "archive_entry_filetype", api.entry_filetype, failure) &&
                     Bind(library, "archive_entry_hardlink", api.entry_hardlink, failure) &&
                     Bind(library, "archive_entry_symlink", api.entry_symlink, failure) &&
                     Bind(library, "archive_entry_size_is_set", api.entry_size_is_set, failure) &&
                     Bind(library, "archive_entry_size", api.entry_size, failure);
  if (!bound) {
    why = failure;
    return nullptr;
  }
  loaded = true;
  return &api;
}
