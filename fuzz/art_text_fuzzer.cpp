// Fuzz target for the art file readers: the input is the end of a file (its length told as
// itself, or larger when the first byte is odd) given to the SAUCE parser, then the same
// bytes to the UTF-8 survey and the conversion in blocks the second byte chooses. The record
// must keep within the file (content before the tail's end, comments and fields no longer
// than their slots, a screen of 80..255 columns), and the conversion must write no more than
// it promises into a heap buffer of exactly that size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "art/sauce.h"
#include "console/utf8_to_cp437.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "art_text_fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

void CheckRecord(const SauceLayout& layout, std::uint64_t fileSize) {
  Require(layout.contentBytes <= fileSize, "content past the file's end");
  Require(!layout.record || layout.blockFound, "a record without its block");
  if (!layout.record) return;
  const SauceRecord& r = *layout.record;
  Require(r.title.size() <= 35 && r.author.size() <= 20 && r.group.size() <= 20 && r.date.size() <= 8 &&
              r.fontName.size() <= 22,
          "a field longer than its slot");
  Require(r.comments.size() <= kSauceMaxCommentLines, "more comment lines than a count can give");
  for (const std::string& line : r.comments) Require(line.size() <= kSauceCommentLineBytes, "a comment line too long");
  const int columns = SauceScreenColumns(r);
  Require(columns >= 80 && columns <= 255, "a screen width outside 80..255");
  Require(fileSize - layout.contentBytes >= kSauceRecordBytes, "the record inside the content");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::span<const std::uint8_t> tail(data + 2, size - 2);
  // An odd first byte: the tail is the end of a larger file.
  const std::uint64_t fileSize = tail.size() + ((data[0] & 1) ? std::uint64_t{data[0]} << 20 : 0);
  CheckRecord(ParseSauceTail(tail, fileSize), fileSize);

  Utf8Survey survey;
  survey.Feed(tail);
  (void)survey.IsCp437Text();

  const std::size_t block = std::size_t{data[1]} + 1;
  Utf8ToCp437Stream stream;
  for (std::size_t at = 0; at < tail.size(); at += block) {
    const std::span<const std::uint8_t> in = tail.subspan(at, std::min(block, tail.size() - at));
    std::vector<std::uint8_t> out(in.size() + 3);  // the promised room, exactly
    const std::size_t written = stream.Convert(in, out.data(), at + block >= tail.size());
    Require(written <= out.size(), "the conversion wrote more than it promised");
  }
  return 0;
}
