// UTF-8 copies of code page 437 files: which files the survey takes for one (and that real
// code page 437 art is never among them), and the conversion back, whatever the block cuts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/dos_files.h"
#include "console/utf8_to_cp437.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"

namespace {

// The span only borrows the text's memory, so the string behind it must outlive the call it is
// passed to.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The whole input goes in with a single Feed, so these tests say nothing about a character split
// between two Feed calls.
bool SurveyTakes(std::string_view bytes) {
  Utf8Survey survey;
  survey.Feed(AsBytes(bytes));
  return survey.IsCp437Text();
}

// The conversion in blocks of `blockBytes`, as the text reader feeds it.
std::string Convert(std::string_view utf8, std::size_t blockBytes) {
  // One stream serves all blocks, because it has to remember the bytes of a character that a block
  // edge cuts. blockBytes must not be zero, or the loop would never advance.
  Utf8ToCp437Stream stream;
  std::string out;
  // The test for at == 0 lets empty input through once, so the stream still gets its closing call.
  for (std::size_t at = 0; at < utf8.size() || at == 0; at += blockBytes) {
    const std::string_view block = utf8.substr(std::min(at, utf8.size()), blockBytes);
    // A call can write more bytes than its block holds. With blocks of two, "\xe2\x96" followed by
    // "A" leaves a second block of one byte, yet that call yields "?A". The three spare bytes make
    // room for this.
    std::vector<std::uint8_t> buffer(block.size() + 3);
    const bool last = at + blockBytes >= utf8.size();
    // Convert returns how many bytes it wrote, and the resize cuts the unused tail off before the
    // append.
    buffer.resize(stream.Convert(AsBytes(block), buffer.data(), last));
    out.append(buffer.begin(), buffer.end());
    if (last) break;
  }
  return out;
}

// Code page 437 art as editors save it: colour sequences, shading runs, boxes, half blocks,
// a line of text with accents.
const std::string kCp437Art =
    "\x1b[0;1;34m\xc9\xcd\xcd\xcd\xcd\xbb\r\n\xba\x1b[44m\xdb\xdb\xb2\xb1\xb0\xba\r\n"
    "\xc8\xcd\xcd\xcd\xcd\xbc\x1b[0m \xdc\xdf\xdd\xde\r\n"
    "\xda\xc4\xc4\xbf \xb3"
    "Caf\x82 cr\x8a"
    "me\xb3 \xc0\xc4\xc4\xd9\r\n";

}  // namespace

// The four cases take one, two, three and four bytes, so each length of UTF-8 is covered in both
// directions.
TEST(Utf8, EveryLengthIsWrittenAndReadBack) {
  const struct {
    char32_t ch;
    std::string_view utf8;
  } cases[] = {{U'A', "A"}, {U'\u00E9', "\xC3\xA9"}, {U'\u2591', "\xE2\x96\x91"}, {U'\U0001F600', "\xF0\x9F\x98\x80"}};
  for (const auto& c : cases) {
    std::string out;
    AppendUtf8(out, c.ch);
    EXPECT_EQ(out, c.utf8) << static_cast<std::uint32_t>(c.ch);
    std::u32string back;
    EXPECT_TRUE(DecodeUtf8(out, back));
    EXPECT_EQ(back, std::u32string(1, c.ch));
  }
}

// A fault makes the result false but keeps what was decoded before it: "ab\xE2\x96" fails and
// still leaves "ab".
TEST(Utf8, DecodeUtf8IsStrict) {
  const struct {
    const char* what;
    std::string text;
    bool valid;
    std::u32string characters;  // what comes before the fault
  } cases[] = {
      {"ASCII and three lengths", "a\xC3\xA9\xE2\x96\x88\xF0\x9F\x98\x80", true, U"a\u00E9\u2588\U0001F600"},
      {"overlong slash", "a\xC0\xAF", false, U"a"},
      {"overlong three-byte", "\xE0\x80\xAF", false, U""},
      {"UTF-16 surrogate", "\xED\xA0\x80", false, U""},
      {"past Unicode", "\xF4\x90\x80\x80", false, U""},
      {"a continuation alone", "\x80", false, U""},
      {"cut off at the end", "ab\xE2\x96", false, U"ab"},
  };
  for (const auto& c : cases) {
    std::u32string out;
    EXPECT_EQ(DecodeUtf8(c.text, out), c.valid) << c.what;
    EXPECT_EQ(out, c.characters) << c.what;
  }
}

// Well-formed UTF-8 is not enough, as the share of code page characters decides: three box
// characters outweigh one emoji, but one block does not outweigh two. A single malformed sequence
// refuses the whole text, even after a valid block character.
TEST(Utf8Survey, TakesOnlyUtf8CopiesOfCodePage437) {
  const struct {
    const char* what;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"code page 437 art", kCp437Art, false},
      {"its UTF-8 copy", Cp437ToUtf8(kCp437Art), true},
      {"plain ASCII needs nothing", "Hello\r\n\x1b[1mworld\x1b[0m\r\n", false},
      {"empty", "", false},
      {"a byte order mark before ASCII", "\xef\xbb\xbfHello\r\n", true},
      // Box corner and bar pairs that happen to be valid UTF-8 ("─│" is U+0133) are not
      // characters of the code page.
      {"437 bytes that decode to other letters", "\xc4\xb3\xc4\xb3\xc4\xb3 \xc3\xb3\xc3\xb3", false},
      {"mostly Cyrillic", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x96\x91", false},
      {"mostly emoji", "\xf0\x9f\x98\x80\xf0\x9f\x98\x81 \xe2\x96\x88", false},
      {"box drawing and a few emoji", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\xf0\x9f\x98\x80", true},
      {"an overlong slash", "\xe2\x96\x88\xc0\xaf", false},
      {"an overlong three-byte form", "\xe2\x96\x88\xe0\x80\xaf", false},
      {"a surrogate", "\xe2\x96\x88\xed\xa0\x80", false},
      {"past U+10FFFF", "\xe2\x96\x88\xf4\x90\x80\x80", false},
      {"cut off at the end", "\xe2\x96\x88\xe2\x96", false},
      {"a lone continuation byte", "\xe2\x96\x88\x88", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SurveyTakes(c.bytes), c.utf8);
  }
}

TEST(Utf8Survey, NoArtOrTextOfTheDemoPackIsTakenForUtf8) {
  for (const char* name : {"ZULK.ANS", "SKYLINE.ANS", "PACK.NFO", "ZULINFO1.dat", "ZULINFO2.dat", "ZULINFO3.dat"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFileBytes(SourceDirectory() / "demo" / name);
    // The survey also refuses empty input, so without this check a file that came back empty would
    // pass unnoticed.
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(SurveyTakes(bytes));
  }
}

TEST(Utf8ToCp437, EveryShownGlyphComesBackWhereverTheBlocksCut) {
  std::string glyphs;
  for (int code = 0x20; code < 0x100; ++code) glyphs += static_cast<char>(code);
  // This sample of the low codes leaves out 0x08, 0x0D, 0x1A and 0x1B, whose pictures turn into
  // question marks in the next test.
  for (int code : {0x01, 0x02, 0x0B, 0x0C, 0x10, 0x11, 0x18, 0x19, 0x1F}) glyphs += static_cast<char>(code);
  const std::string utf8 = Cp437ToUtf8(glyphs);
  // Blocks of one byte cut every longer character at each of its bytes, seven shifts the cut from
  // block to block, and the full size makes no cut at all.
  for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, utf8.size()}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(Convert(utf8, block), glyphs);
  }
}

TEST(Utf8ToCp437, OtherCharactersBecomeQuestionMarks) {
  const struct {
    const char* what;
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"a byte order mark is dropped", "\xef\xbb\xbfHi", "Hi"},
      {"outside the code page", "a\xd0\x9f\xf0\x9f\x98\x80z", "a??z"},
      {"controls stay controls", "\x1b[1m\r\n\x1a", "\x1b[1m\r\n\x1a"},
      // A picture of ESC or Ctrl-Z must not become the code the driver or reader acts on.
      {"glyphs of acted-on codes", "\xe2\x86\x90\xe2\x86\x92\xe2\x97\x98\xe2\x99\xaa\xe2\x99\xab", "????\x0e"},
      {"variant glyphs", "\xe2\x96\xb6\xce\xb2", "\x10\xe1"},
      {"a broken sequence, then a character",
       "\xe2\x96"
       "A",
       "?A"},
      {"cut off at the end", "A\xe2\x96", "A?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Blocks of two bytes split every three-byte sequence here, so the replacements are checked
    // across cuts as well.
    EXPECT_EQ(Convert(c.utf8, 2), c.cp437);
  }
}

class TextContentTest : public ConsoleTest {
 protected:
  // A new fixture object is built for each test, so files written here are not shared through this
  // member.
  TempDirectory dir;
};

TEST_F(TextContentTest, TheReaderStopsAtTheContentEndAndConvertsAcrossBlocks) {
  // A three-byte character astride the reader's 64 KiB block edge, and lines after it.
  std::string utf8(65535, 'x');
  // The block character fills offsets 65535 to 65537, so its first byte ends one 64 KiB block and
  // the other two begin the next.
  utf8 += "\xe2\x96\x88\r\n\xe2\x95\x90\xe2\x95\x90\r\nlast";
  dir.Write("WIDE.TXT", utf8 + "SAUCE00 and the rest");
  TextFile file;
  // The content end counts bytes of the file before conversion, here 65552, although they shrink
  // to 65546 characters of code page 437.
  file.Open("WIDE.TXT", TextContent{utf8.size(), true});
  std::string line;
  for (int pass = 0; pass < 2; ++pass) {  // Reset reads the same content again
    // The converted line is 65536 characters long, so it needs a limit above that.
    file.ReadLine(line, 70000);
    EXPECT_EQ(line, std::string(65535, 'x') + "\xdb");
    file.ReadLine(line);
    EXPECT_EQ(line, "\xcd\xcd");
    file.ReadLine(line);
    // No line ending follows "last", so the content end alone closes the line. Reading past it
    // would add "SAUCE00 and the rest".
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(file.Eof());
    // Reset has to bring back the start and the content end alike, or the second pass would read
    // different lines.
    file.Reset();
  }
  file.Close();
}
