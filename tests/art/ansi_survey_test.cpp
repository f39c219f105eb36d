// Which text files hold ANSI sequences: whole ones as the driver reads them, before SAUCE.
#include "art/ansi_survey.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/console_fixture.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/temp_directory.h"

namespace {

// Writes each sample's bytes to a temporary directory under one file name, asks
// FileHoldsAnsiSequences about that name and compares the answer with the one the case expects.
class AnsiSurveyTest : public ConsoleTest {
 protected:
  TempDirectory dir;
};

}  // namespace

TEST_F(AnsiSurveyTest, WholeSequencesBeforeTheRecordCount) {
  const struct {
    const char* what;
    std::string bytes;
    bool holds;
  } cases[] = {
      {"colours", "\x1b[0;40;37mHello\r\n", true},
      {"a cursor move alone", "text\x1b[5Cmore", true},
      {"plain text", "Release notes\r\n[1] first\r\n", false},
      {"an ESC without [",
       "a \x1b"
       "b c",
       false},
      {"a sequence cut by the line end", "a \x1b[1\r\nb", false},
      {"a sequence after 64 KiB", std::string(64 * 1024, 'x') + "\x1b[1m", false},
      {"only in the SAUCE comment", "plain\x1a" + MakeSauceComments({"\x1b[1m"}) + MakeSauceRecord([] {
                                      // A count of 1 ties the comment block to the record, so its
                                      // ESC [ 1 m lies past the end of the content.
                                      SauceFields f;
                                      f.comments = 1;
                                      return f;
                                    }()),
       false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    // Since the name stays the same, the answer has to follow the bytes now on disk.
    dir.Write("FILE_ID.DIZ", c.bytes);
    EXPECT_EQ(FileHoldsAnsiSequences("FILE_ID.DIZ"), c.holds) << c.what;
  }
  // A file that is not there gives false.
  EXPECT_FALSE(FileHoldsAnsiSequences("MISSING.NFO"));
}
