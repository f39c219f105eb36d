// libarchive, opened when the first archive is read rather than linked: with it and what it
// brings (libxml2, ICU, the compressors) mapped at every start, the viewer's first frame
// came 5 ms later, for users who mostly never open an archive.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

// The functions the unpacker calls, with libarchive's own types.
struct LibArchive {
  decltype(&::archive_read_new) read_new;
  decltype(&::archive_read_free) read_free;
  decltype(&::archive_read_support_filter_all) read_support_filter_all;
  decltype(&::archive_read_support_format_all) read_support_format_all;
  decltype(&::archive_read_open_filename) read_open_filename;
  decltype(&::archive_read_next_header) read_next_header;
  decltype(&::archive_read_data) read_data;
  decltype(&::archive_error_string) error_string;
  decltype(&::archive_entry_pathname) entry_pathname;
  decltype(&::archive_entry_is_encrypted) entry_is_encrypted;
  decltype(&::archive_entry_filetype) entry_filetype;
  decltype(&::archive_entry_hardlink) entry_hardlink;
  decltype(&::archive_entry_symlink) entry_symlink;
  decltype(&::archive_entry_size_is_set) entry_size_is_set;
  decltype(&::archive_entry_size) entry_size;
};

// The library, loaded once; nullptr when it cannot be, with the loader's reason in `why`.
const LibArchive* LoadLibArchive(std::string& why);
