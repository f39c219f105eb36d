// The dump tool's SAUCE options: --sauce prints the record, --ice and --width replay the art
// as the user says over what the record says.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/temp_directory.h"

namespace {

// Runs the built program as a separate process, so it must have been built beforehand. The tests
// pass bare file names, which resolve only if it starts in the temporary directory.
Outcome Dump(const std::vector<std::string>& arguments) {
  return RunProgram((BuildDirectory() / "tools" / "ansidump").string(), arguments);
}

// The line of the dump that starts with `start`, or "".
std::string LineStarting(const std::string& text, const std::string& start) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    // Without a final newline `end` is npos and the length is huge, but substr cuts it at the end
    // of the text, so the last line comes back whole.
    const std::string line = text.substr(at, end - at);
    if (line.starts_with(start)) return line;
    // Needed because npos + 1 wraps to 0 and the search would start over without end.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return "";
}

}  // namespace

TEST(AnsidumpSauce, PrintsTheRecordAndReplaysWithTheOverrides) {
  TempDirectory dir;
  SauceFields fields;
  fields.title = "Harbour at Dusk";
  fields.tInfo1 = 132;
  // Together 05h: 0x01 turns iCE on and 0x04 selects 9-pixel letter spacing.
  fields.flags = 0x01 | 0x04;
  // The content is 109 bytes: 7 for the sequence, 100 marks, and CR LF. 100 marks fit on a row of
  // 132 columns but not on one of 90, which makes the width in use visible.
  dir.Write("WIDE.ANS", WithSauce("\x1b[5;44m" + std::string(100, '#') + "\r\n", fields, {"drawn for the tests"}));

  Outcome out = Dump({"--sauce", "WIDE.ANS"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(LineStarting(out.out, "content"), "content    109 bytes");
  EXPECT_EQ(LineStarting(out.out, "title"), "title      \"Harbour at Dusk\"");
  EXPECT_EQ(LineStarting(out.out, "tinfo"), "tinfo      132 25 0 0");
  EXPECT_EQ(LineStarting(out.out, "flags"), "flags      05h: iCE on, letter spacing 9-pixel, aspect legacy");
  EXPECT_EQ(LineStarting(out.out, "screen"), "screen     132 columns");
  EXPECT_EQ(LineStarting(out.out, "  "), "  \"drawn for the tests\"");

  // The record's width and iCE flag, then the user's.
  out = Dump({"WIDE.ANS"});
  // 97 is hexadecimal: white on blue is 17, and the blink bit adds 80.
  EXPECT_EQ(LineStarting(out.out, "cursor"), "cursor 1,2 attribute 97 columns 132 iCE colours");
  EXPECT_EQ(LineStarting(out.out, " 1|"), " 1|" + std::string(100, '#') + std::string(32, ' ') + "|");
  out = Dump({"--width", "90", "WIDE.ANS"});
  // 90 marks fill row 1 and 10 go to row 2, so CR LF ends on row 3. The iCE flag still comes from
  // the record.
  EXPECT_EQ(LineStarting(out.out, "cursor"), "cursor 1,3 attribute 97 columns 90 iCE colours");

  dir.Write("PLAIN.ANS", "\x1b[5mplain\r\n");
  out = Dump({"--sauce", "PLAIN.ANS"});
  EXPECT_EQ(out.out, "content    11 bytes\nsauce      none\n");
  out = Dump({"--ice", "PLAIN.ANS"});
  EXPECT_EQ(LineStarting(out.out, "cursor"), "cursor 1,2 attribute 87 iCE colours");
  out = Dump({"PLAIN.ANS"});
  // The whole line is compared, so this also proves that neither a width nor iCE colours are
  // reported without a record or an option.
  EXPECT_EQ(LineStarting(out.out, "cursor"), "cursor 1,2 attribute 87");

  // 79 and 256 lie just outside the accepted range, and 132x shows that a number with trailing
  // text is refused and not cut short.
  for (const char* width : {"79", "256", "132x", ""}) {
    out = Dump({"--width", width, "PLAIN.ANS"});
    EXPECT_EQ(out.status, 2) << width;
    EXPECT_TRUE(out.err.starts_with("ansidump: the width must be 80 to 255 columns")) << out.err;
  }
}
