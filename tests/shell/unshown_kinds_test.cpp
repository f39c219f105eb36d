// The kinds no viewer here shows, named for the notice; art and every listed kind pass.
#include "shell/unshown_kinds.h"

#include <gtest/gtest.h>

#include "tests/support/console_fixture.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/temp_directory.h"

namespace {

class UnshownKindsTest : public ConsoleTest {
 protected:
  TempDirectory dir;
};

}  // namespace

TEST_F(UnshownKindsTest, KindsByNameAndBySauce) {
  SauceFields rip;
  rip.fileType = 3;
  dir.Write("RIPPED.ANS", "!|1K|#|#|#\r\n\x1a" + MakeSauceRecord(rip));
  dir.Write("PLAIN.ANS", "\x1b[1mart\r\n\x1a" + MakeSauceRecord(SauceFields{}));
  const struct {
    const char* name;
    std::optional<std::string> kind;
  } cases[] = {
      {"LOGO.RIP", "RIPscrip graphics"},
      {"logo.rip", "RIPscrip graphics"},
      {"RIPPED.ANS", "RIPscrip graphics"},  // art by name, RIPscrip by its record
      {"song.mp3", "MP3 audio"},
      {"GAME.PRG", "Commodore program"},
      {"tune.flac", "FLAC audio"},
      {"DATA.XYZ", "unknown kind (.XYZ)"},
      {"README", "unknown kind (no extension)"},
      {"sub.dir/README", "unknown kind (no extension)"},
      {"PLAIN.ANS", std::nullopt},
      {"MISSING.ANS", std::nullopt},  // the display says it is missing
      {"NOTES.NFO", std::nullopt},
      {"TUNE.MOD", std::nullopt},
      {"FLYER.PCX", std::nullopt},
      {"HELLO.EXE", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(KindThatCannotBeShown(c.name), c.kind) << c.name;
  EXPECT_EQ(CannotBeShownNotice("MP3 audio"), "cannot be shown: MP3 audio");
}
