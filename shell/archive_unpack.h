// Unpacking an art pack's archive (zip, lzh/lha, 7z, tar.*, rar: what libarchive reads) into
// a folder of our own, refusing every member that could write outside it. The user's
// archive is only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct UnpackLimits {
  std::uint64_t maxTotalBytes = std::uint64_t{512} << 20;  // archive bombs
  std::size_t maxMembers = 10000;
  std::size_t maxDepth = 32;  // folders inside folders, per member path
};

struct UnpackResult {
  bool ok = false;
  std::string message;  // why not, for "zulk: ARCHIVE: <message>"
  std::size_t files = 0;
};

// Whether a file name is taken for an archive, by its extension (case-insensitive).
bool IsArchiveName(std::string_view fileName);

// Unpacks every member of `archivePath` into the existing, empty `folder`: folders with mode
// 0700, files 0600 (never executable), links only where they stay below their own folder.
// Refused as a whole, with the first reason: an absolute member path, a ".." component, a
// link pointing out or a member passing through a link, a device, FIFO or socket, an
// encrypted member, more than the limits allow, a damaged or truncated archive. Whatever
// was written by then stays in `folder` for its owner to remove.
// `progress` hears the files and bytes written so far after each member and each 64 KiB.
using UnpackProgress = std::function<void(std::size_t files, std::uint64_t bytes)>;
UnpackResult UnpackArchive(const std::string& archivePath, const std::string& folder, const UnpackLimits& limits = {},
                           const UnpackProgress& progress = {});
