// Fuzz target for the archive reader: the input is written as a file and unpacked, with small
// limits, into an empty folder inside a scratch directory. Whatever the archive holds, only
// that folder gains anything, and what it holds is ours: folders of mode 0700, files of mode
// 0600 (none executable) holding no more bytes than the limit, links whose target is
// relative and free of "..", nothing else. A refusal says why.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "shell/archive_unpack.h"
#include "tests/support/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

constexpr UnpackLimits kLimits{1 << 20, 64, 8};

const ScratchDirectory& Scratch() {
  static const ScratchDirectory directory("zulk-fuzz");
  return directory;
}

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "archive_unpack_fuzzer: %s\n", what);
    std::abort();
  }
}

void CheckUnpacked(const fs::path& target) {
  std::uintmax_t bytes = 0;
  std::set<std::pair<dev_t, ino_t>> counted;  // hard links hold their bytes once
  for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it) {
    struct stat status {};
    Require(lstat(it->path().c_str(), &status) == 0, "an unpacked entry vanished");
    const mode_t permissions = status.st_mode & 07777;
    if (S_ISDIR(status.st_mode)) {
      Require(permissions == 0700, "a folder is not 0700");
    } else if (S_ISREG(status.st_mode)) {
      Require(permissions == 0600, "a file is not 0600");
      if (counted.insert({status.st_dev, status.st_ino}).second) bytes += static_cast<std::uintmax_t>(status.st_size);
    } else if (S_ISLNK(status.st_mode)) {
      const std::string link = fs::read_symlink(it->path()).string();
      Require(!link.empty() && link[0] != '/', "a link is absolute");
      Require(("/" + link + "/").find("/../") == std::string::npos, "a link climbs with ..");
    } else {
      Require(false, "a device, FIFO or socket was made");
    }
  }
  Require(bytes <= kLimits.maxTotalBytes, "more bytes than the limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path archive = Scratch().Path() / "INPUT";
  const fs::path target = Scratch().Path() / "unpacked";
  std::error_code ignored;
  fs::remove_all(target, ignored);
  fs::create_directory(target);
  chmod(target.c_str(), 0700);
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const UnpackResult result = UnpackArchive(archive.string(), target.string(), kLimits);
  Require(result.ok || !result.message.empty(), "a refusal without a reason");
  CheckUnpacked(target);
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(Scratch().Path())) {
    ++entries;
    Require(entry.path() == archive || entry.path() == target, "something was written beside the folder");
  }
  Require(entries == 2, "the input or the folder went");
  return 0;
}
