// The SAUCE reader: where a record is found, where the content before it ends, which
// records are ignored for their fields, and what the fields say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/sauce.h"
#include "tests/support/console_fixture.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/temp_directory.h"

namespace {

// Builds files in memory from art, an optional Ctrl-Z, comment lines and a 128-byte record, and
// checks where the SAUCE reader ends the content, whether it accepts the record and what the
// fields say. Parse passes on at most the last kSauceTailBytes together with the full size,
// because the end of the content has to be worked out from the tail alone; a shorter file is its
// own tail. The fixture's test takes the same path through ReadSauce with files on disk.
SauceLayout Parse(const std::string& file) {
  const std::string_view tail = std::string_view(file).substr(file.size() - std::min(file.size(), kSauceTailBytes));
  return ParseSauceTail(std::span(reinterpret_cast<const std::uint8_t*>(tail.data()), tail.size()), file.size());
}

// Changes one or a few fields and leaves the rest at their defaults, so a failing case points at
// the fields it names. The function pointer accepts only lambdas that capture nothing.
SauceFields With(void (*change)(SauceFields&)) {
  SauceFields fields;
  change(fields);
  return fields;
}

const std::string kArt = "\x1b[0;1;44m\xdb\xdb\xb2\xb1\xb0 hi\r\n\x1b[0m";

struct LayoutCase {
  const char* what;
  std::string file;
  std::uint64_t contentBytes;
  bool record;
  // This and the next two defaults are what an unchanged record gives. They are not looked at when
  // no record is expected.
  int columns = 80;
  bool ice = false;
  std::size_t comments = 0;
};

}  // namespace

// A record refused for a field still stays out of the content, so those cases expect the art's
// length and no record. Bytes that do not form a record count as content: art + 128 for SAUCE01,
// and art + 100 for a record cut to 100 bytes.
TEST(SauceReader, FindsTheRecordAndWhereTheContentEnds) {
  const std::uint64_t art = kArt.size();
  const std::string record = MakeSauceRecord({});
  SauceFields wrongCount;
  // The block holds two lines. Going back by the count alone would take 5 + 7 * 64 = 453 bytes and
  // miss its start, which is 5 + 2 * 64 = 133 bytes back; the two real lines are to be found.
  wrongCount.comments = 7;
  // Letter spacing and aspect ratio are two-bit fields in the flags. 0x06 and 0x18 set both bits
  // of one field, a reserved value, and 0x20 is the first bit above them; each makes the record
  // ignored.
  const LayoutCase cases[] = {
      {"no record", kArt, art, false},
      {"empty file", "", 0, false},
      {"a record after Ctrl-Z", WithSauce(kArt, {}), art, true},
      {"a record without the Ctrl-Z", kArt + record, art, true},
      {"with two comment lines", WithSauce(kArt, {}, {"first", "second"}), art, true, 80, false, 2},
      {"comments without the Ctrl-Z",
       kArt + MakeSauceComments({"one"}) + MakeSauceRecord(With([](SauceFields& f) { f.comments = 1; })), art, true, 80,
       false, 1},
      {"a comment count the block does not have",
       kArt + "\x1a" + MakeSauceComments({"a", "b"}) + MakeSauceRecord(wrongCount), art, true, 80, false, 2},
      {"a comment count past the file's start", MakeSauceRecord(With([](SauceFields& f) { f.comments = 200; })), 0,
       true},
      {"only a record", record, 0, true},
      {"a truncated record is content", kArt + record.substr(0, 100), art + 100, false},
      {"SAUCE01 is not our record", kArt + "SAUCE01" + record.substr(7), art + 128, false},
      {"data type out of range", WithSauce(kArt, With([](SauceFields& f) { f.dataType = 9; })), art, false},
      {"character file type out of range", WithSauce(kArt, With([](SauceFields& f) { f.fileType = 9; })), art, false},
      {"a date of letters", WithSauce(kArt, With([](SauceFields& f) { f.date = "July 4th"; })), art, false},
      {"reserved letter spacing", WithSauce(kArt, With([](SauceFields& f) { f.flags = 0x06; })), art, false},
      {"reserved aspect ratio", WithSauce(kArt, With([](SauceFields& f) { f.flags = 0x18; })), art, false},
      {"unknown flag bits", WithSauce(kArt, With([](SauceFields& f) { f.flags = 0x20; })), art, false},
      {"no date given", WithSauce(kArt, With([](SauceFields& f) { f.date = ""; })), art, true},
      {"iCE on", WithSauce(kArt, With([](SauceFields& f) { f.flags = 0x01; })), art, true, 80, true},
      {"iCE with 9-pixel letters, square", WithSauce(kArt, With([](SauceFields& f) { f.flags = 0x01 | 0x04 | 0x10; })),
       art, true, 80, true},
      {"iCE bit of a bitmap means nothing", WithSauce(kArt, With([](SauceFields& f) {
                                                        f.dataType = 2;
                                                        f.flags = 0x01;
                                                      })),
       art, true},
      {"132 columns", WithSauce(kArt, With([](SauceFields& f) { f.tInfo1 = 132; })), art, true, 132},
      {"160 columns", WithSauce(kArt, With([](SauceFields& f) { f.tInfo1 = 160; })), art, true, 160},
      {"binary text 160 wide", WithSauce(kArt, With([](SauceFields& f) {
                                           f.dataType = 5;
                                           f.fileType = 80;
                                         })),
       art, true, 160},
      {"width 0 is unknown", WithSauce(kArt, With([](SauceFields& f) { f.tInfo1 = 0; })), art, true, 80},
      {"width 1 stays on the 80-column screen", WithSauce(kArt, With([](SauceFields& f) { f.tInfo1 = 1; })), art, true,
       80},
      {"width 255 is the widest", WithSauce(kArt, With([](SauceFields& f) { f.tInfo1 = 255; })), art, true, 255},
      {"width 256 is taken as 80", WithSauce(kArt, With([](SauceFields& f) { f.tInfo1 = 256; })), art, true, 80},
      {"width 65535 is taken as 80", WithSauce(kArt, With([](SauceFields& f) { f.tInfo1 = 65535; })), art, true, 80},
      {"a width on a RIP script means nothing", WithSauce(kArt, With([](SauceFields& f) {
                                                            f.fileType = 3;
                                                            f.tInfo1 = 132;
                                                          })),
       art, true, 80},
      {"65535 lines cost nothing", WithSauce(kArt, With([](SauceFields& f) { f.tInfo2 = 65535; })), art, true},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SauceLayout layout = Parse(c.file);
    EXPECT_EQ(layout.contentBytes, c.contentBytes);
    // Asserted rather than expected because the lines below dereference the record; a failure ends
    // the whole test, not just this case.
    ASSERT_EQ(layout.record.has_value(), c.record);
    if (!c.record) continue;
    // Widths from 80 to 255 are used as given, and 0, 1, 256 and 65535 fall back to 80. Binary
    // text doubles its file type instead, so 80 there gives 160.
    EXPECT_EQ(SauceScreenColumns(*layout.record), c.columns);
    EXPECT_EQ(layout.record->IceColors(), c.ice);
    EXPECT_EQ(layout.record->comments.size(), c.comments);
  }
}

// Either padding must be trimmed from the end of a field and nowhere else.
TEST(SauceReader, ReadsTheFieldsPaddedWithBlanksOrNuls) {
  for (char pad : {' ', '\0'}) {
    SCOPED_TRACE(pad == ' ' ? "blanks" : "NULs");
    SauceFields fields;
    fields.pad = pad;
    // Fills the 35-byte title field with no padding left, so a reader that looks for an end mark
    // would run on into the author.
    fields.title = "A title of exactly thirty-five chrs";
    fields.author = "  Centred";
    fields.group = "";
    fields.tInfo1 = 132;
    fields.tInfo2 = 50;
    fields.tInfo3 = 3;
    fields.tInfo4 = 4;
    // Bit 0 is iCE colours, 0x02 puts 1 in the letter spacing field and 0x08 puts 1 in the aspect
    // ratio field.
    fields.flags = 0x01 | 0x02 | 0x08;
    fields.font = "IBM VGA50";
    // Four different bytes, so a wrong byte order shows.
    fields.fileSize = 0x12345678;
    const SauceLayout layout = Parse(WithSauce(kArt, fields, {"made for the tests", "\xb0\xb1\xb2"}));
    ASSERT_TRUE(layout.record);
    const SauceRecord& r = *layout.record;
    EXPECT_EQ(r.title, fields.title);
    EXPECT_EQ(r.author, "  Centred");  // leading blanks are the maker's
    EXPECT_EQ(r.group, "");
    // The date, data type and file type are not set above; the values expected here are the
    // defaults of SauceFields.
    EXPECT_EQ(r.date, "19960704");
    EXPECT_EQ(r.fileSize, 0x12345678u);
    EXPECT_EQ(r.dataType, SauceDataType::Character);
    EXPECT_EQ(r.fileType, static_cast<std::uint8_t>(SauceCharacterType::Ansi));
    EXPECT_EQ(r.tInfo, (std::array<std::uint16_t, 4>{132, 50, 3, 4}));
    EXPECT_TRUE(r.IceColors());
    EXPECT_EQ(r.LetterSpacing(), SauceLetterSpacing::EightPixel);
    EXPECT_EQ(r.AspectRatio(), SauceAspectRatio::Stretch);
    EXPECT_EQ(r.fontName, "IBM VGA50");
    EXPECT_EQ(r.comments, (std::vector<std::string>{"made for the tests", "\xb0\xb1\xb2"}));
  }
}

// One record is changed step by step, so the order of the lines matters. The slash appears only
// when author and group are both there.
TEST(SauceReader, DescriptionLinesFromTitleAuthorAndGroup) {
  SauceRecord r;
  r.title = "Dragon";
  EXPECT_EQ(SauceDescriptionLine1(r), "Dragon");
  EXPECT_EQ(SauceDescriptionLine2(r), "");
  r.author = "Quill";
  EXPECT_EQ(SauceDescriptionLine2(r), "Quill");
  r.group = "Fern";
  EXPECT_EQ(SauceDescriptionLine2(r), "Quill/Fern");
  r.author = "";
  EXPECT_EQ(SauceDescriptionLine2(r), "Fern");
}

class SauceFileTest : public ConsoleTest {
 protected:
  TempDirectory dir;
};

TEST_F(SauceFileTest, ReadsOnlyTheTailOfAFileOnDisk) {
  // Content larger than any tail, so the record and its comments are found from the end.
  const std::string art(100000, '\xdb');
  // 255 is the most the one-byte comment count can say. At 64 bytes a line the comment block takes
  // 5 + 16,320 bytes, all of which the tail has to cover along with the record.
  dir.Write("BIG.ANS", WithSauce(art, {}, std::vector<std::string>(255, "note")));
  SauceLayout layout = ReadSauce("big.ans");  // DOS names: any letter case
  EXPECT_EQ(layout.contentBytes, art.size());
  ASSERT_TRUE(layout.record);
  EXPECT_EQ(layout.record->comments.size(), 255u);

  // Shorter than a record, so the reader must not look before the start of the file.
  dir.Write("TINY.ANS", "x");
  layout = ReadSauce("TINY.ANS");
  EXPECT_EQ(layout.contentBytes, 1u);
  EXPECT_FALSE(layout.record);

  // A missing file reads like an empty one: no content and no record.
  layout = ReadSauce("MISSING.ANS");
  EXPECT_EQ(layout.contentBytes, 0u);
  EXPECT_FALSE(layout.record);
}
