// libarchive, opened when the first archive is read rather than linked
// (console/shared_library.h): with it and what it brings (libxml2, ICU, the compressors)
// mapped at every start, the first frame came 5 ms later, for runs that open no archive.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

#include "console/shared_library.h"

// The functions the unpacker and the collection's walk call, each under its name without "archive_", with
// libarchive's own types.
// clang-format off
#define ZULK_LIBARCHIVE_FUNCTIONS(X, P)                                                       \
  X(P, read_new) X(P, read_free) X(P, read_support_filter_all) X(P, read_support_format_all)  \
  X(P, read_open_filename) X(P, read_next_header) X(P, read_data) X(P, error_string)          \
  X(P, entry_pathname) X(P, entry_is_encrypted) X(P, entry_filetype) X(P, entry_hardlink)     \
  X(P, entry_symlink) X(P, entry_size_is_set) X(P, entry_size) X(P, read_open_memory) X(P, entry_mtime)
// clang-format on

ZULK_LIBRARY_TABLE(LibArchive, ZULK_LIBARCHIVE_FUNCTIONS, archive_)

// The library, loaded once; nullptr when it cannot be, with the loader's reason in `why`.
const LibArchive* LoadLibArchive(std::string& why);
