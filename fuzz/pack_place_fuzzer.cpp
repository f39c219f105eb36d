// Fuzz target for where a PATH leads (shell/pack_place): the input, up to its first 00h, is a
// path below a fixed tree that holds a folder of art, a zip of two packs with a zip inside
// and a pack zip, so the split into an archive and the member path after it
// ("ALL.ZIP/B/INNER.ZIP/IN.ANS", "ALL.ZIP/../..") is what gets exercised. A place is a folder
// that exists, with a first file that is an ordinary file in it; a place inside an archive
// lies in the private folder, whatever ".." or links the member path holds; no place gives a
// reason; the tree itself never changes.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "console/private_folder.h"
#include "shell/pack_place.h"
#include "tests/support/scratch_directory.h"
#include "tools/collection_maker.h"

namespace fs = std::filesystem;

namespace {

constexpr UnpackLimits kLimits{1 << 20, 64, 8};

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "pack_place_fuzzer: %s\n", what);
    std::abort();
  }
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every path below the tree, with its size: the tree as it must stay.
std::set<std::pair<std::string, std::uintmax_t>> Snapshot(const fs::path& root) {
  std::set<std::pair<std::string, std::uintmax_t>> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::error_code error;
    entries.insert({entry.path().string(), entry.is_regular_file(error) ? entry.file_size(error) : 0});
  }
  return entries;
}

const ScratchDirectory& Tree() {
  static const ScratchDirectory tree("zulk-fuzz-place");
  static const bool filled = [] {
    const fs::path root = tree.Path();
    Write(root / "ART/A.ANS", "art a\r\n");
    Write(root / "ART/SUB/B.ANS", "art b\r\n");
    const std::string inner = collection_maker::ZipBytes({{"IN.ANS", "inner\r\n"}, {"DEEP/D.ANS", "deep\r\n"}});
    Write(root / "ALL.ZIP",
          collection_maker::ZipBytes({{"A/A.ANS", "a\r\n"}, {"B/B.ANS", "b\r\n"}, {"B/INNER.ZIP", inner}}));
    Write(root / "PACK.ZIP", collection_maker::ZipBytes({{"PACK/ZUL.DAT", ""}, {"PACK/C.ANS", "c\r\n"}}));
    fs::create_directory_symlink("ART", root / "LINK");
    return true;
  }();
  Require(filled, "no tree");
  return tree;
}

bool Below(const std::string& path, const std::string& folder) {
  const std::string relative = fs::path(path).lexically_relative(folder).string();
  return !relative.empty() && relative.rfind("..", 0) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path root = Tree().Path();
  static const auto before = Snapshot(root);
  std::string error;
  static const std::string privateFolder = [&] {
    const std::optional<std::string> folder = CreatePrivateFolder(error);
    Require(folder.has_value(), "no private folder");
    return fs::canonical(*folder).string();
  }();

  std::string path(reinterpret_cast<const char*>(data), size);
  path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
  // Before an archive the path is the user's to aim anywhere: kept inside the tree, so that
  // no input walks the whole disk. After one, anything goes.
  std::string upper = path;
  for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  const std::string beforeArchive = path.substr(0, upper.find(".ZIP/"));
  if (!Below((root / beforeArchive).lexically_normal().string(), root.string()) &&
      (root / beforeArchive).lexically_normal() != root.lexically_normal()) {
    return 0;
  }
  const PackPlaceResult result = FindPackPlace(root.string() + "/" + path, kLimits);

  if (result.place) {
    const PackPlace& place = *result.place;
    struct stat status {};
    Require(!place.folder.empty() && place.folder.front() == '/', "the folder is not absolute");
    Require(stat(place.folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode), "the folder is not one");
    if (place.firstFile) {
      const std::string file = place.folder + "/" + *place.firstFile;
      Require(stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode), "the first file is not an ordinary file");
    }
    if (place.fromArchive) {
      Require(Below(fs::canonical(place.folder).string(), privateFolder) ||
                  fs::canonical(place.folder).string() == privateFolder,
              "a place in an archive is outside the private folder");
    }
  } else {
    Require(!result.problem.empty(), "no place and no reason");
  }
  Require(Snapshot(root) == before, "the tree changed");
  return 0;
}
