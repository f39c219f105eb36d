// A collection of made-up art at any size, as collectors keep it: year folders, packs as
// folders and as zips (a zip of several packs among them, and a zip inside a zip), pieces
// with SAUCE records whose titles, authors and groups come from fixed word lists. The same
// counts give the same bytes. mkcollection writes one; the benchmarks and tests make theirs.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace collection_maker {

struct Shape {
  std::size_t files = 100000;    // pieces in all
  std::size_t perPack = 50;      // pieces in a pack
  std::size_t packsPerYear = 40;
  std::size_t zipEvery = 0;      // every n-th pack is a zip (0: none; plain files only)
  bool flat = false;             // every piece in the one folder, no packs
};

inline const char* const kWords[] = {"Dark",  "Tower", "Acid", "Neon",   "Frozen", "Lake",  "Burning", "Sky",
                                     "Iron",  "Ghost", "Blue", "Monday", "Crystal", "Night", "Velvet",  "Storm",
                                     "Silent", "Echo", "Red",  "Planet", "Golden",  "Maze",  "Electric", "Dream"};
inline const char* const kGroups[] = {"ACiD", "iCE", "Fire", "Blocktronics", "Mimic", "Remorse", "Dark", "Legacy"};

// The SAUCE fields of piece `n`, so a test can tell what each piece holds.
inline std::string TitleOf(std::size_t n) {
  return std::string(kWords[n % 24]) + " " + kWords[(n / 24) % 24] + " " + std::to_string(n);
}
inline std::string AuthorOf(std::size_t n) { return "Artist" + std::to_string(n % 997); }
inline std::string GroupOf(std::size_t n) { return kGroups[n % 8]; }

inline void PutField(std::string& out, const std::string& text, std::size_t width, char pad) {
  std::string field = text.substr(0, std::min(text.size(), width));
  field.resize(width, pad);
  out += field;
}

// Piece `n`: a few rows of colour blocks, Ctrl-Z and a SAUCE record.
inline std::string PieceBytes(std::size_t n) {
  std::string out = "\x1b[0;1;3" + std::to_string(n % 8) + "m";
  for (int row = 0; row < 4 + static_cast<int>(n % 5); ++row) out += std::string(60, '\xdb') + "\r\n";
  out += '\x1a';
  out += "SAUCE00";
  PutField(out, TitleOf(n), 35, ' ');
  PutField(out, AuthorOf(n), 20, ' ');
  PutField(out, GroupOf(n), 20, ' ');
  out += "1996" + std::string(1, static_cast<char>('0' + (n % 9 + 1) / 10)) + std::to_string((n % 9) + 1) + "15";
  out.append(4, '\0');  // FileSize: unreliable anyway
  out += '\x01';        // Character
  out += '\x01';        // ANSi
  out += static_cast<char>(80);
  out += '\0';
  out += static_cast<char>(25);
  out.append(5, '\0');  // TInfo2 high byte, TInfo3, TInfo4
  out += '\0';          // no comments
  out += '\0';          // TFlags
  PutField(out, "IBM VGA", 22, '\0');
  return out;
}

inline std::string PieceName(std::size_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "P%07zu.ANS", n);
  return name;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
}

inline void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error("cannot make " + path);
}

// A zip of (member name, bytes), in memory.
inline std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& members) {
  archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  // Stored members and their headers fit in this, with room to spare.
  std::size_t total = 64 * 1024;
  for (const auto& member : members) total += 2 * (member.first.size() + member.second.size()) + 256;
  std::vector<char> buffer(total);
  std::size_t used = 0;
  if (archive_write_open_memory(writer, buffer.data(), buffer.size(), &used) != ARCHIVE_OK) {
    throw std::runtime_error("cannot start a zip");
  }
  for (const auto& [name, bytes] : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_mtime(entry, 820000000, 0);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_write_header(writer, entry);
    archive_write_data(writer, bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
  return std::string(buffer.data(), used);
}

// Writes the collection below the existing folder `root`. Returns the number of pieces.
inline std::size_t MakeCollection(const std::string& root, const Shape& shape) {
  if (shape.flat) {
    for (std::size_t n = 0; n < shape.files; ++n) WriteFile(root + "/" + PieceName(n), PieceBytes(n));
    return shape.files;
  }
  std::size_t n = 0;
  for (std::size_t pack = 0; n < shape.files; ++pack) {
    const std::string year = root + "/" + std::to_string(1990 + pack / shape.packsPerYear);
    MakeFolder(year);
    char packName[32];
    std::snprintf(packName, sizeof packName, "pack%05zu", pack);
    const std::size_t count = std::min(shape.perPack, shape.files - n);
    if (shape.zipEvery != 0 && pack % shape.zipEvery == shape.zipEvery - 1) {
      std::vector<std::pair<std::string, std::string>> members;
      for (std::size_t i = 0; i < count; ++i, ++n) members.emplace_back(std::string(packName) + "/" + PieceName(n), PieceBytes(n));
      WriteFile(year + "/" + packName + ".zip", ZipBytes(members));
    } else {
      const std::string folder = year + "/" + packName;
      MakeFolder(folder);
      for (std::size_t i = 0; i < count; ++i, ++n) WriteFile(folder + "/" + PieceName(n), PieceBytes(n));
    }
  }
  return n;
}

}  // namespace collection_maker
