// The unpack's progress line: nothing for an unpack done within 200 ms; after that one line
// on standard error, rewritten in place at most every 100 ms, and erased at the end.
#include "shell/unpack_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/console_fixture.h"

namespace {

class UnpackProgressTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    out_ = tmpfile();
  }
  void TearDown() override {
    std::fclose(out_);
    ConsoleTest::TearDown();
  }
  std::string Written() {
    std::fflush(out_);
    std::rewind(out_);
    std::string text;
    for (int c; (c = std::fgetc(out_)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  std::FILE* out_ = nullptr;
};

TEST_F(UnpackProgressTest, AQuickUnpackShowsNothing) {
  {
    UnpackProgressLine line("'PACK.ZIP'", out_);
    for (int n = 1; n <= 50; ++n) {
      clock.Advance(3);
      line.Update(n, std::uint64_t(n) << 20);
    }
  }
  EXPECT_EQ(Written(), "");
}

TEST_F(UnpackProgressTest, ALongUnpackShowsOneLineRewrittenAndErasedAtTheEnd) {
  UnpackProgressLine line("'BIG.ZIP'", out_);
  clock.Advance(199);
  line.Update(1, 0);
  EXPECT_EQ(Written(), "");
  clock.Advance(1);
  line.Update(1, 0);
  const std::string first = "zulk: unpacking 'BIG.ZIP': 1 file, 0 MiB";
  EXPECT_EQ(Written(), "\r" + first);
  clock.Advance(50);
  line.Update(40, 5u << 20);  // too soon for another
  clock.Advance(50);
  line.Update(1234, 98u << 20);
  const std::string second = "zulk: unpacking 'BIG.ZIP': 1234 files, 98 MiB";
  EXPECT_EQ(Written(), "\r" + first + "\r" + second);
  line.Finish();
  EXPECT_EQ(Written(), "\r" + first + "\r" + second + "\r" + std::string(second.size(), ' ') + "\r");
  EXPECT_EQ(Written().find('\n'), std::string::npos);
}

}  // namespace
