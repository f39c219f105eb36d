// libarchive, opened when the first archive is read rather than linked
// (console/shared_library.h): with it and what it brings (libxml2, ICU, the compressors)
// mapped at every start, the first frame came 5 ms later, for runs that open no archive.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

// The functions the unpacker calls, each under its name without "archive_", with
// libarchive's own types.
// clang-format off
#define ZULK_LIBARCHIVE_FUNCTIONS(X)                                                         \
  X(read_new) X(read_free) X(read_support_filter_all) X(read_support_format_all)             \
  X(read_open_filename) X(read_next_header) X(read_data) X(error_string) X(entry_pathname)   \
  X(entry_is_encrypted) X(entry_filetype) X(entry_hardlink) X(entry_symlink)                 \
  X(entry_size_is_set) X(entry_size)
// clang-format on

struct LibArchive {
#define ZULK_LIBARCHIVE_MEMBER(name) decltype(&::archive_##name) name;
  ZULK_LIBARCHIVE_FUNCTIONS(ZULK_LIBARCHIVE_MEMBER)
#undef ZULK_LIBARCHIVE_MEMBER
};

// The library, loaded once; nullptr when it cannot be, with the loader's reason in `why`.
const LibArchive* LoadLibArchive(std::string& why);
