// Fuzz target for the text line reader (console/dos_files TextFile): the rest of the input is
// written as a file and read line by line. The first byte picks the line limit `keep`
// (0..255), the second where the content ends (a SAUCE block's start: none, or 0..255 bytes
// in) and whether the file is read as a UTF-8 copy. Read as bytes, the lines are exactly
// what the rule gives (a line ends at CR, a LF behind it goes with it, `keep` characters
// kept, the first Ctrl-Z ends the file, nothing past the content's end); SkipLines(k)
// followed by reading gives the lines from k on, and Reset starts over; read in parts of at
// most keep + 1 bytes, with or without a lone LF ending a line, the lines come whole as that
// rule gives them. Read as UTF-8, every line is at most `keep` bytes and the reader ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_files.h"
#include "console/platform.h"
#include "console/startup.h"
#include "tests/support/scratch_directory.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "text_file_fuzzer: %s\n", what);
  std::abort();
}

void Require(bool condition, const char* what) {
  if (!condition) Fail(what);
}

const std::string& FilePath() {
  static const ScratchDirectory directory("zulk-fuzz");
  static const std::string path = (directory.Path() / "TEXT.TXT").string();
  return path;
}

// The lines the rule gives for `text`, each cut to `keep` characters; with
// `lineFeedEndsLine` a lone LF ends a line too.
std::vector<std::string> ExpectedLines(std::string_view text, std::size_t keep, bool lineFeedEndsLine = false) {
  const std::size_t ctrlZ = text.find('\x1a');
  if (ctrlZ != std::string_view::npos) text = text.substr(0, ctrlZ);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t cr =
        text.find_first_of(lineFeedEndsLine ? std::string_view("\r\n") : std::string_view("\r"), pos);
    const std::size_t end = cr == std::string_view::npos ? text.size() : cr;
    lines.emplace_back(text.substr(pos, std::min(end - pos, keep)));
    pos = end;
    if (cr != std::string_view::npos) {
      ++pos;
      if (text[cr] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
  }
  return lines;
}

// Every line read whole in parts of at most `most` bytes.
std::vector<std::string> ReadAllInParts(TextFile& file, std::size_t most, bool lineFeedEndsLine, std::size_t limit) {
  std::vector<std::string> lines;
  std::string part;
  while (!file.Eof()) {
    std::string line;
    bool ended = false;
    while (!ended) {
      ended = file.ReadLinePart(part, most, lineFeedEndsLine);
      Require(part.size() <= most, "a part longer than asked");
      Require(ended || part.size() == most, "a short part before the line's end");
      line += part;
    }
    lines.push_back(line);
    Require(lines.size() <= limit, "more lines than the file has bytes");
  }
  return lines;
}

std::vector<std::string> ReadAll(TextFile& file, std::size_t keep, std::size_t limit) {
  std::vector<std::string> lines;
  std::string line;
  while (!file.Eof()) {
    file.ReadLine(line, keep);
    Require(line.size() <= keep, "a line longer than the limit");
    lines.push_back(line);
    Require(lines.size() <= limit, "more lines than the file has bytes");
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  StartHeadlessConsole();
  SetHaltHook([](int) { Fail("the reader ended the program"); });
  FilePath();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t keep = data[0];
  const bool utf8 = (data[1] & 0x80) != 0;
  const bool cut = (data[1] & 0x40) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  std::ofstream(FilePath(), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  TextContent content;
  content.utf8ToCp437 = utf8;
  std::string_view text = bytes;
  if (cut) {
    content.bytes = data[1] & 0x3f;
    text = text.substr(0, std::min<std::size_t>(text.size(), content.bytes));
  }
  TextFile file;
  Require(file.TryOpen(FilePath(), content) == 0, "cannot open the file just written");
  // A line holds at least one byte of the file, or ends at a CR that does.
  const std::vector<std::string> lines = ReadAll(file, keep, bytes.size() + 1);
  if (utf8) return 0;

  const std::vector<std::string> expected = ExpectedLines(text, keep);
  Require(lines == expected, "the lines differ from the rule's");
  file.Reset();
  Require(ReadAll(file, keep, bytes.size() + 1) == expected, "Reset does not start over");

  const std::size_t skip = expected.empty() ? 0 : (data[0] % (expected.size() + 1));
  file.Reset();
  Require(file.SkipLines(static_cast<long>(skip)) == static_cast<long>(skip), "SkipLines skipped another count");
  const std::vector<std::string> rest = ReadAll(file, keep, bytes.size() + 1);
  Require(rest == std::vector<std::string>(expected.begin() + static_cast<std::ptrdiff_t>(skip), expected.end()),
          "the lines after SkipLines differ");
  file.Reset();
  Require(file.SkipLines(static_cast<long>(expected.size()) + 5) == static_cast<long>(expected.size()),
          "SkipLines past the end does not stop at the last line");
  Require(file.Eof(), "not at the end after skipping every line");

  for (const bool lineFeedEndsLine : {false, true}) {
    file.Reset();
    Require(ReadAllInParts(file, keep + 1, lineFeedEndsLine, bytes.size() + 1) ==
                ExpectedLines(text, std::string::npos, lineFeedEndsLine),
            "the lines read in parts differ from the rule's");
  }
  return 0;
}
