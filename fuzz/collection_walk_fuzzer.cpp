// Fuzz target for the index's walk over an archive: the input is written as a zip in a
// scratch folder and walked as --index walks it (members streamed, archives inside read
// from memory, the zip's central directory read for its '\' rule). Every file it reports
// lies below the archive's path with no empty, "." or ".." part; its SAUCE fields are
// valid UTF-8 within their record's sizes; nothing is written anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "collection/collection_walk.h"
#include "collection/member_names.h"
#include "console/cp437.h"
#include "tests/support/scratch_directory.h"

namespace {

const ScratchDirectory& Scratch() {
  static const ScratchDirectory directory("zulk-fuzz");
  return directory;
}

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "collection_walk_fuzzer: %s\n", what);
    std::abort();
  }
}

const char* AnyKind(std::string_view name) { return name.empty() ? nullptr : "ansi"; }
bool ZipOrTar(std::string_view name) { return name.ends_with(".zip") || name.ends_with(".tar"); }

bool ValidUtf8(const std::string& text) {
  std::u32string characters;
  return DecodeUtf8(text, characters);
}

class Checker final : public WalkListener {
 public:
  explicit Checker(std::string archive) : archive_(std::move(archive)) {}
  bool NeedsReading(const std::string&, const FileStamp&) override { return true; }
  bool NeedsWalking(const std::string& path, const FileStamp&) override {
    Require(path == archive_, "an archive on disk other than the input");
    return true;
  }
  bool Found(const IndexedFile& file, bool inArchive) override {
    Require(inArchive, "a member reported as a file on disk");
    Require(file.path.starts_with(archive_ + "/"), "a member outside its archive's path");
    const std::string inside = file.path.substr(archive_.size());
    Require(inside.find("//") == std::string::npos && !inside.ends_with("/"), "an empty part in a member's path");
    Require(("/" + inside + "/").find("/../") == std::string::npos, "a '..' part in a member's path");
    Require(("/" + inside + "/").find("/./") == std::string::npos, "a '.' part in a member's path");
    Require(ValidUtf8(file.title) && ValidUtf8(file.author) && ValidUtf8(file.group) && ValidUtf8(file.font),
            "a SAUCE field that is not UTF-8");
    Require(file.hasSauce || (file.title.empty() && file.width == 0), "fields without a record");
    Require(file.width >= 0 && file.width <= 255, "a width out of range");
    return ++found_ < 10000;
  }
  void ArchiveWalked(const std::string&, const FileStamp&, bool) override {}
  void Problem(const std::string& line) override { Require(!line.empty(), "an empty problem line"); }
  bool Stopped() override { return false; }

 private:
  std::string archive_;
  std::size_t found_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string archive = Scratch().File("input.zip");
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  (void)MemberNames::OfBytes({data, size}).PathOf("A\\B");
  WalkRules rules;
  rules.kindOf = AnyKind;
  rules.isArchive = ZipOrTar;
  rules.maxInnerArchiveBytes = 1 << 20;
  rules.maxDepth = 8;
  Checker checker(archive);
  WalkCollection(archive, rules, checker);
  return 0;
}
