// The "ZUL.DAT" codec on its own: what a reading reports under the viewer's 20-record limit
// and without one (as mkzuldat lists a file), and the bytes a record is written as.
#include "shell/catalogue_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/shell/catalogue_builder.h"

// Exercises the codec in memory in both directions, with no screen, disk or program stop involved.
// The first test feeds built catalogues to ReadCatalogueRecords and checks the error together with
// the entry and record counts; the second checks written bytes offset by offset and then reads
// them back.
TEST(CatalogueFile, ReadingsUnderAndWithoutTheRecordLimit) {
  const struct {
    const char* what;
    CatalogueBytes file;
    std::size_t limit;
    // A missing terminator outranks the entry count: 25 entries without one give NoTerminator, not
    // TooManyEntries. With the limit of 20 the reading ends before the partial record, so that
    // case reports too many entries.
    CatalogueError error;
    int entryCount;
    // Includes the terminator when one was read, so 13 entries make 14 records, while the same
    // file without a terminator makes 13.
    std::size_t records;
  } cases[] = {
      {"13 entries", CatalogueBytes().Entries(13).Terminator(), kCatalogueSlots, CatalogueError::None, 13, 14},
      {"14 entries", CatalogueBytes().Entries(14).Terminator(), kCatalogueSlots, CatalogueError::TooManyEntries, 14,
       15},
      {"20 entries and more", CatalogueBytes().Entries(20).Raw("partial"), kCatalogueSlots,
       CatalogueError::TooManyEntries, 20, 20},
      {"25 entries without a limit", CatalogueBytes().Entries(25).Terminator(), kNoRecordLimit,
       CatalogueError::TooManyEntries, 25, 26},
      {"no terminator", CatalogueBytes().Entries(13), kCatalogueSlots, CatalogueError::NoTerminator, 13, 13},
      {"no terminator after 25 entries", CatalogueBytes().Entries(25), kNoRecordLimit, CatalogueError::NoTerminator, 25,
       25},
      {"ends inside a record", CatalogueBytes().Entries(2).Raw(std::string(700, 'x')), kCatalogueSlots,
       CatalogueError::EndsInsideRecord, 2, 2},
      {"empty", CatalogueBytes(), kCatalogueSlots, CatalogueError::NoTerminator, 0, 0},
      {"terminator first", CatalogueBytes().Terminator().Raw("x"), kCatalogueSlots, CatalogueError::None, 0, 1},
  };
  for (const auto& c : cases) {
    const CatalogueReading reading = ReadCatalogueRecords(c.file.Bytes(), c.limit);
    EXPECT_EQ(reading.error, c.error) << c.what;
    EXPECT_EQ(reading.entryCount, c.entryCount) << c.what;
    EXPECT_EQ(reading.records.size(), c.records) << c.what;
  }
  EXPECT_EQ(CatalogueErrorText(CatalogueError::EndsInsideRecord),
            "has no ENDFILEMARKER record and ends inside a record");
}

TEST(CatalogueFile, RecordsAreWrittenAsThreeSlotsAndReadBack) {
  std::string bytes;
  // 300 characters exceed what a one-byte length can state, so 255 are kept and they fill the slot
  // to its end.
  AppendCatalogueRecord(bytes, "A.ANS", std::string(300, 'd'), "", '\xEE');
  AppendCatalogueTerminator(bytes);
  ASSERT_EQ(bytes.size(), 2 * kCatalogueRecordBytes);
  // A length byte, the text, then the filler. The literal is split because "\x05A" would be read
  // as one hex escape.
  EXPECT_EQ(bytes.substr(0, 7), std::string("\x05"
                                            "A.ANS\xEE"));
  EXPECT_EQ(static_cast<unsigned char>(bytes[256]), 255) << "a longer string is cut to its slot";
  // The third slot starts at 2 * 256 = 512. The explicit length 2 is needed because the literal
  // begins with a zero byte.
  EXPECT_EQ(bytes.substr(512, 2), std::string("\0\xEE", 2));
  // The terminator is an ordinary record whose name has length 13. Called without a filler, its
  // other 768 - 14 bytes are zero.
  EXPECT_EQ(bytes.substr(768), std::string("\x0d"
                                           "ENDFILEMARKER") +
                                   std::string(768 - 14, '\0'));

  const CatalogueReading reading = ReadCatalogueRecords(bytes);
  ASSERT_EQ(reading.entryCount, 1);
  EXPECT_EQ(reading.records[0].fileName.View(), "A.ANS");
  EXPECT_EQ(reading.records[0].description1.View(), std::string(255, 'd'));
  EXPECT_EQ(reading.records[0].description2.View(), "");
}
