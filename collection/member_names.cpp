// A zip's central directory read for its members' raw names and the systems that made them.
#include "collection/member_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Maps libarchive's names of zip members to the paths their own systems meant. OfBytes and OfFile
// take the same route: check the signature at the start, find the end record in the last bytes,
// take the central directory's place and entry count from it, and hand the directory to
// PathsOfDirectory. Only names that differ are kept, so the map is empty both for a zip with
// nothing to correct and for input that could not be read, and PathOf then returns the name it was
// given.
constexpr std::uint32_t kEndSignature = 0x06054b50, kEntrySignature = 0x02014b50;
constexpr std::size_t kEndBytes = 22, kEntryBytes = 46, kLongestComment = 0xFFFF;
// "Version made by" systems whose names use '/' alone: Unix, and macOS (OS X).
constexpr std::uint8_t kUnix = 3, kMacOs = 19;

// Reads `size` bytes, at most 4, lowest byte first: 50 4B 01 02 gives 0x02014b50. The caller must
// have checked that they lie inside `bytes`.
std::uint32_t Little(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// What libarchive makes of a raw zip name: '\' turned into '/' when the name has no '/'.
std::string LibarchiveName(std::string raw) {
  if (raw.find('/') == std::string::npos) std::replace(raw.begin(), raw.end(), '\\', '/');
  return raw;
}

// `directory` holds the whole central directory.
std::unordered_map<std::string, std::string> PathsOfDirectory(std::span<const std::uint8_t> directory,
                                                              std::size_t entries) {
  std::unordered_map<std::string, std::string> paths;
  std::size_t at = 0;
  for (std::size_t entry = 0; entry < entries; ++entry) {
    // A truncated or damaged directory ends the loop, and the entries read up to there are kept.
    if (at + kEntryBytes > directory.size() || Little(directory, at, 4) != kEntrySignature) break;
    const std::uint8_t system = directory[at + 5];
    const std::size_t nameBytes = Little(directory, at + 28, 2), extraBytes = Little(directory, at + 30, 2),
                      commentBytes = Little(directory, at + 32, 2);
    if (at + kEntryBytes + nameBytes > directory.size()) break;
    std::string raw(reinterpret_cast<const char*>(directory.data()) + at + kEntryBytes, nameBytes);
    std::string path = raw;
    if (system != kUnix && system != kMacOs) std::replace(path.begin(), path.end(), '\\', '/');
    std::string shown = LibarchiveName(std::move(raw));
    // A Unix member "A\B.ANS" is shown as "A/B.ANS" and is stored with its raw name. A DOS member
    // "PACK\A.ANS" becomes "PACK/A.ANS" either way and is left out. When two members have the same
    // shown name, emplace keeps the first.
    if (shown != path) paths.emplace(std::move(shown), std::move(path));
    // The extra field and the comment are not checked against the end here; if they run past it,
    // the test at the top of the loop stops.
    at += kEntryBytes + nameBytes + extraBytes + commentBytes;
  }
  return paths;
}

// The end record's place in `tail` (the file's last bytes), searched backwards past a
// comment of any length.
std::optional<std::size_t> EndRecordIn(std::span<const std::uint8_t> tail) {
  if (tail.size() < kEndBytes) return std::nullopt;
  // Starts at the last place where a whole record fits. The decrement happens in the condition, so
  // place 0 is tried too and the unsigned index never wraps: with exactly 22 bytes, `at` starts as
  // 1 and is tested as 0.
  for (std::size_t at = tail.size() - kEndBytes + 1; at-- > 0;) {
    if (Little(tail, at, 4) == kEndSignature) return at;
  }
  return std::nullopt;
}

}  // namespace

MemberNames MemberNames::OfBytes(std::span<const std::uint8_t> bytes) {
  MemberNames names;
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "PK\3\4", 4) != 0) return names;  // no zip
  // The record can start at most 22 + 65535 = 65557 bytes before the end, so nothing earlier is
  // searched.
  const std::size_t tailStart = bytes.size() > kEndBytes + kLongestComment ? bytes.size() - kEndBytes - kLongestComment : 0;
  const auto end = EndRecordIn(bytes.subspan(tailStart));
  if (!end) return names;
  const std::size_t at = tailStart + *end;
  const std::size_t entries = Little(bytes, at + 10, 2), size = Little(bytes, at + 12, 4),
                    offset = Little(bytes, at + 16, 4);
  // Testing the offset first keeps the subtraction from wrapping below zero.
  if (offset > bytes.size() || size > bytes.size() - offset) return names;  // also zip64's 0xFFFFFFFF
  names.paths_ = PathsOfDirectory(bytes.subspan(offset, size), entries);
  return names;
}

MemberNames MemberNames::OfFile(const std::string& path) {
  MemberNames names;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return names;
  struct stat status {};
  std::vector<std::uint8_t> tail;
  char start[4] = {};
  const bool zip = pread(fd, start, 4, 0) == 4 && std::memcmp(start, "PK\3\4", 4) == 0;
  if (zip && fstat(fd, &status) == 0 && status.st_size >= static_cast<off_t>(kEndBytes)) {
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    tail.resize(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndBytes + kLongestComment)));
    const off_t tailStart = static_cast<off_t>(fileSize - tail.size());
    const auto end = pread(fd, tail.data(), tail.size(), tailStart) == static_cast<ssize_t>(tail.size())
                         ? EndRecordIn(tail)
                         : std::nullopt;
    if (end) {
      // EndRecordIn leaves at least 22 bytes from *end on, so these fields, which end at byte 20,
      // are inside `tail`.
      const std::size_t entries = Little(tail, *end + 10, 2), size = Little(tail, *end + 12, 4),
                        offset = Little(tail, *end + 16, 4);
      // A directory of a few megabytes at most: an art pack's names, not its data.
      if (offset <= fileSize && size <= fileSize - offset && size <= (std::size_t{16} << 20)) {
        std::vector<std::uint8_t> directory(size);
        if (pread(fd, directory.data(), size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size)) {
          names.paths_ = PathsOfDirectory(directory, entries);
        }
      }
    }
  }
  close(fd);
  return names;
}

std::string MemberNames::PathOf(std::string_view libarchiveName) const {
  const auto known = paths_.find(std::string(libarchiveName));
  return known != paths_.end() ? known->second : std::string(libarchiveName);
}
