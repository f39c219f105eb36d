// Writes small archives for tests with libarchive's writer, members exactly as given
// (unsafe paths, links, devices and encryption included), so no fixture file is needed.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Turns a list of plain member descriptions into an archive file on disk. Tests fill in
// ArchiveMember values, directly or through the two helpers, pick the container with ArchiveFormat
// and hand both to WriteArchive, which writes the members in list order through one libarchive
// writer and throws if a step failed. MarkZipMadeOnDos patches the bytes of a finished zip in
// place, so it has to run after WriteArchive.
struct ArchiveMember {
  enum class Type { File, Folder, Symlink, HardLink, CharDevice, Fifo };
  std::string name;
  std::string data;
  Type type = Type::File;
  std::string linkTarget;  // for Symlink and HardLink
  int mode = 0644;
};

inline ArchiveMember MemberFile(std::string name, std::string data, int mode = 0644) {
  return {std::move(name), std::move(data), ArchiveMember::Type::File, "", mode};
}
// The member gets no data, and mode 0755 so that an unpacked folder can be entered. The target is
// used only for the two link types.
inline ArchiveMember MemberOfType(ArchiveMember::Type type, std::string name, std::string linkTarget = "") {
  return {std::move(name), "", type, std::move(linkTarget), 0755};
}

// WriteArchive skips the settings left null, so the default is a plain, unencrypted zip.
struct ArchiveFormat {
  const char* format = "zip";     // a libarchive writer name: "zip", "pax", "7zip", ...
  const char* filter = nullptr;   // "gzip", ...
  const char* options = nullptr;  // e.g. "zip:encryption=zipcrypt"
  const char* passphrase = nullptr;
};

inline void WriteArchive(const std::string& path, const std::vector<ArchiveMember>& members,
                         const ArchiveFormat& how = {}) {
  archive* writer = archive_write_new();
  // The chain stops at the first setting refused. Its order matters: options apply to a format
  // already chosen, and libarchive takes these settings only before the archive is opened.
  bool ok = archive_write_set_format_by_name(writer, how.format) == ARCHIVE_OK &&
            (how.filter == nullptr || archive_write_add_filter_by_name(writer, how.filter) == ARCHIVE_OK) &&
            (how.options == nullptr || archive_write_set_options(writer, how.options) == ARCHIVE_OK) &&
            (how.passphrase == nullptr || archive_write_set_passphrase(writer, how.passphrase) == ARCHIVE_OK) &&
            archive_write_open_filename(writer, path.c_str()) == ARCHIVE_OK;
  for (const ArchiveMember& member : members) {
    // Leaves the loop but not the function, so the writer is still closed and freed below.
    if (!ok) break;
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, member.name.c_str());
    archive_entry_set_perm(entry, static_cast<mode_t>(member.mode));
    // A fixed time, so the members' dates do not change from run to run.
    archive_entry_set_mtime(entry, 740000000, 0);
    switch (member.type) {
      case ArchiveMember::Type::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(member.data.size()));
        break;
      case ArchiveMember::Type::Folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
      case ArchiveMember::Type::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, member.linkTarget.c_str());
        break;
      case ArchiveMember::Type::HardLink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, member.linkTarget.c_str());
        // A hard link carries no contents of its own, only the target's name.
        archive_entry_set_size(entry, 0);
        break;
      case ArchiveMember::Type::CharDevice:
        archive_entry_set_filetype(entry, AE_IFCHR);
        archive_entry_set_rdev(entry, makedev(1, 3));
        break;
      case ArchiveMember::Type::Fifo:
        archive_entry_set_filetype(entry, AE_IFIFO);
        break;
    }
    // libarchive's codes fall as they get worse, so this accepts success and warnings and refuses
    // failures.
    ok = archive_write_header(writer, entry) >= ARCHIVE_WARN;
    if (ok && !member.data.empty()) {
      // The call returns the bytes taken, or a negative code; a short write counts as a failure
      // too.
      ok = archive_write_data(writer, member.data.data(), member.data.size()) ==
           static_cast<la_ssize_t>(member.data.size());
    }
    archive_entry_free(entry);
  }
  // Copied now because the text belongs to the writer, which is freed before the throw.
  const std::string error = ok ? "" : (archive_error_string(writer) ? archive_error_string(writer) : "?");
  // The close stands first so that it runs even after a failure. It writes the archive's end, so
  // its result counts as well.
  ok = archive_write_close(writer) == ARCHIVE_OK && ok;
  archive_write_free(writer);
  if (!ok) throw std::runtime_error("cannot write test archive " + path + ": " + error);
}

// Makes every member of the zip at `path` say it was made on MS-DOS (system 0 in the high
// byte of "version made by" in the central directory), as DOS archivers write it; the
// writer says Unix.
inline void MarkZipMadeOnDos(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  std::string bytes;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
  for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
    // "Version made by" follows the four signature bytes, low byte first, so its high byte is at
    // offset 5: a header found at 100 is changed at 105. The seek is also needed because a stream
    // open for update must be repositioned between reading and writing.
    std::fseek(file, static_cast<long>(at + 5), SEEK_SET);
    std::fputc(0, file);
  }
  std::fclose(file);
}
