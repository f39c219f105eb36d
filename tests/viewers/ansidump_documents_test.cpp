// The dump tool over the art kinds read as documents: each sample our writers make printed
// whole with its kind and size, and a file its reader refuses told on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_directory.h"
#include "tools/art/art_writers.h"

// Runs the built ansidump program as a child process, once per sample, and judges it by exit
// status, standard output and standard error alone. Samples are written into a temporary directory
// first and passed by bare name, so the child has to find them in its current directory. Each
// table row pairs a file with its exact heading line and the start of its last row.
TEST(AnsidumpDocuments, EveryKindIsPrintedWholeAndARefusedFileSaysWhy) {
  TempDirectory dir;
  const std::string ansidump = (BuildDirectory() / "tools" / "ansidump").string();
  const struct {
    const char* name;
    const char* heading;
    const char* lastRow;  // its number and the start of its text
  } cases[] = {
      {"ZULK.XB", "XBin, 80 columns, 40 rows, iCE colours", "   40|\u2550\u2550"},
      {"WIDE.XB", "XBin, 200 columns, 30 rows", "   30|\u2550\u2550"},
      {"ZULK.BIN", "BinaryText, 160 columns, 30 rows, iCE colours", "   30|\u2550\u2550"},
      {"ZULK.ADF", "Artworx, 80 columns, 30 rows, iCE colours", "   30|\u2550\u2550"},
      {"ZULK.IDF", "iCE Draw, 80 columns, 30 rows, iCE colours", "   30|\u2550\u2550"},
      {"ZULK.TND", "TundraDraw, 80 columns, 30 rows, iCE colours", "   30|\u2550\u2550"},
      {"ZULK.PCB", "PCBoard, 80 columns, 30 rows, iCE colours", "   30|\u2550\u2550"},
      {"PCBOARD.ANS", "PCBoard, 80 columns, 30 rows", "   30|\u2550\u2550"},
      {"ZULK.AVT", "Avatar, 80 columns, 30 rows", "   30|\u2550\u2550"},
  };
  for (const ArtSampleFile& sample : MakeSampleFiles()) dir.Write(sample.name, sample.bytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out = RunProgram(ansidump, std::vector<std::string>{c.name});
    ASSERT_EQ(out.status, 0) << out.err;
    // With no newline in the output, find gives npos and the whole output is compared.
    EXPECT_EQ(out.out.substr(0, out.out.find('\n')), c.heading);
    // The newline in front ties the row number to the start of a line, so the same text further
    // along a row cannot match.
    EXPECT_NE(out.out.find(std::string("\n") + c.lastRow), std::string::npos) << out.out.substr(0, 400);
  }
  EXPECT_NE(RunProgram(ansidump, std::vector<std::string>{"ZULK.TND"}).out.find("exact colours"), std::string::npos);

  // The length 11 is given because the bytes hold zeros; without it the string would end after
  // 0x1A.
  dir.Write("BROKEN.XB", std::string("XBIN\x1a\x00\x00\x19\x00\x10\x00", 11));
  const Outcome refused = RunProgram(ansidump, std::vector<std::string>{"BROKEN.XB"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ansidump: BROKEN.XB: the XBin header gives no width\n");
}
