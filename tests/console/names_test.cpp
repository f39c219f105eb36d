// Case-insensitive names: ASCII letters only, whatever the locale.
#include "console/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(Names, OnlyAsciiLettersLoseTheirCase) {
  EXPECT_TRUE(SameNameNoCase("zul.dat", "ZUL.DAT"));
  EXPECT_FALSE(SameNameNoCase("ZUL.DAT", "ZUL.DA"));
  EXPECT_FALSE(SameNameNoCase("\xE9.ANS", "\xC9.ANS")) << "no byte past ASCII is a letter here";
  // These two differ only in bit 20h, just as A and a do, so folding by that bit alone would match
  // them.
  EXPECT_FALSE(SameNameNoCase("[", "{"));
  EXPECT_TRUE(EndsWithNoCase("PACK.Tar.GZ", ".tar.gz"));
  // A suffix longer than the name must fail.
  EXPECT_FALSE(EndsWithNoCase(".gz", "x.gz"));
  EXPECT_EQ(AsciiUppercase("mod\xE9z"), "MOD\xE9Z");

  std::vector<std::string> names = {"b.ans", "Apple", "apple", "APPLE", "_x", "\xFF"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NameLessNoCase(a, b); });
  // Names equal but for case fall back to byte order, which keeps the result fixed although
  // std::sort is not stable. The underscore (5Fh) follows b because letters compare as capitals (B
  // is 42h), and FFh comes last because bytes compare unsigned.
  EXPECT_EQ(names, (std::vector<std::string>{"APPLE", "Apple", "apple", "b.ans", "_x", "\xFF"}));
}
