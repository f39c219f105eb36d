// Which '\' in an archive member's name is a folder separator. DOS and Windows zip tools
// write '\' between folders; on Unix '\' is a character a name may hold. A zip says which
// system made each member (the high byte of "version made by" in its central directory),
// but libarchive turns '\' into '/' by its own guess, whatever the system, in names that
// have no '/'. So the raw names are read from the central directory here and decide.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

class MemberNames {
 public:
  // From the archive file: a zip's central directory; nothing for other formats or a zip
  // whose directory cannot be read (libarchive's names then stand).
  static MemberNames OfFile(const std::string& path);
  // From an archive's bytes (an archive inside an archive).
  static MemberNames OfBytes(std::span<const std::uint8_t> bytes);

  // The member's path with '/' between its folders and every other '\' a character of a
  // name: a zip member made on DOS or Windows has each '\' of its raw name as a separator,
  // one made on Unix (or macOS) none; a member of another archive keeps libarchive's name.
  std::string PathOf(std::string_view libarchiveName) const;

 private:
  // libarchive's name of a member -> its path by the rule above, for the zip members
  // whose path differs from libarchive's name.
  std::unordered_map<std::string, std::string> paths_;
};
