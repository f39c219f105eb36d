// The menu loop over a scripted keyboard: walks, the speed indicator, plain characters as
// extended codes, boxes and their closing key, the Enter table and the drawn list.
#include "shell/menu_loop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/ansi_driver.h"
#include "console/keyboard.h"
#include "console/screen_buffer.h"
#include "console/text_console.h"
#include "shell/folder_catalogue.h"
#include "shell/menu_screen.h"
#include "tests/shell/catalogue_builder.h"
#include "tests/support/console_fixture.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/temp_directory.h"

namespace {

using Log = std::vector<std::string>;
// Drives RunMenuLoop with keys queued beforehand and with recorders in place of the viewers,
// players and boxes. What the loop opens lands in this log, the repaints are counted beside it,
// and the rest is read back from the virtual screen and the menu's global variables. Load resets
// those globals, so a test calls it first and sets its own selection, speed or services
// afterwards. A run normally ends when the script has no key left, which leaves the screen and the
// globals as they stood at that moment for the checks.
Log g_log;
// The menu's first drawing counts too, so a run that changes nothing ends at 1.
int g_repaints = 0;

// Stand-ins for the other parts' operations. Like the real ones, the no-sound box and the
// MOD player wait for one key themselves; the four boxes return at once.
MenuServices Recorders() {
  // runDosProgram is not filled in here; a test that gets as far as DOSBox sets its own after
  // Load.
  MenuServices services{};
  services.showMenuImage = [] { ++g_repaints; };
  services.viewTextFile = [](const std::string& name) { g_log.push_back("text " + name); };
  services.showAnsiPaged = [](const std::string& name) { g_log.push_back("ansi-paged " + name); };
  services.showAnsiTimed = [](const std::string& name, int speed) {
    g_log.push_back("ansi-timed " + name + " " + std::to_string(speed));
  };
  services.playModFile = [](const std::string& name) {
    g_log.push_back("mod " + name);
    // Takes one key from the script, so the cases that open a MOD need a key after Enter. The VOC
    // recorder reads none, because there the loop does the waiting.
    ReadKey();
  };
  services.playVoiceFile = [](const std::string& name) { g_log.push_back("voc " + name); };
  services.showPicture = [](const std::string& name) { g_log.push_back("picture " + name); };
  services.showNoSoundBox = [] {
    g_log.push_back("no-sound box");
    ReadKey();
  };
  services.showOpenAreaBox = [] { g_log.push_back("box open-area"); };
  services.showGreetingsBox = [] { g_log.push_back("box greetings"); };
  services.showTeamBox = [] { g_log.push_back("box team"); };
  services.showHelpBox = [] { g_log.push_back("box help"); };
  services.runProgram = [](const std::string& path, const std::string& argument) {
    // The added word " cursor" would betray a program started while the cursor was still visible;
    // the expected logs do not have it.
    g_log.push_back("run " + path + " " + argument + (VirtualScreen().cursorVisible ? " cursor" : ""));
    RestoreCursor();  // a child may leave the cursor on
    return 0;
  };
  return services;
}

// The order matters, since tests pick entries by number: 1 and 2 are art, 3 text, 4 a VOC, 5 a
// MOD, 6 a picture, 7 a program, and 8 to 13 are art again.
CatalogueBytes ThirteenEntries() {
  CatalogueBytes bytes;
  bytes.Entry("ZULK.ANS", "The logo", "crew")
      .Entry("SKYLINE.ANS", "A skyline", "night")
      .Entry("PACK.NFO", "Read me", "notes")
      .Entry("ZULKSND.VOC", "Hello sample", "voice")
      .Entry("ZULKTUNE.MOD", "A tune", "music")
      .Entry("FLYER.PCX", "The flyer", "picture")
      .Entry("HELLO.EXE", "A program", "runs");
  for (int i = 8; i <= 13; ++i) {
    // Padded to two digits, so that entry 8 is ART08.ANS and each name carries its own entry
    // number.
    std::string number = (i < 10 ? "0" : "") + std::to_string(i);
    bytes.Entry("ART" + number + ".ANS", "Art number " + number, "art " + number);
  }
  return bytes.Terminator();
}

class MenuLoopTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    Load(ThirteenEntries());
  }
  void TearDown() override {
    // MenuCalls is global and outlives the test, so the real services go back in before the next
    // one starts.
    MenuCalls = DefaultMenuServices();
    ConsoleTest::TearDown();
  }

  // Puts a catalogue on disk, builds the pack from it and sets the menu's globals to a known
  // start. The file has to be written first because the pack is read from it. Other files in the
  // scratch folder stay, so an info file written before the call is counted in the new pack. Keys
  // still queued are not removed.
  void Load(const CatalogueBytes& catalogue) {
    dir.Write("ZUL.DAT", catalogue.Bytes());
    RunningPack = PackFromCatalogueFile();  // the pack as the start-up builds it
    SelectedEntry = 1;
    DisplaySpeed = 1;
    SoundCardFlag = 0;
    InfoFileCount = 0;
    LastEntryKind = EntryKind::Unclassified;
    FullRepaint = false;
    QuitRequested = false;
    MenuCalls = Recorders();
    g_log.clear();
    g_repaints = 0;
  }

  // Runs the loop until Escape (true) or until the script runs out (false).
  bool Run() {
    // Reading past the end of the script throws KeysExhausted, and that is the only way out of the
    // loop without Escape. It can also come from inside a box or player that waits for a key, so a
    // case can show where the waiting happened by the repaints that are missing.
    try {
      RunMenuLoop();
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }

  std::string ListName(int row) { return ScreenText(10, row, 12); }

  // As a member the folder exists before SetUp calls Load and is removed only after TearDown.
  TempDirectory dir;
};

// Fills a stretch of a row straight into the screen buffer, to see what a write wipes.
void Fill(int fromColumn, int toColumn, int row, char ch, std::uint8_t attr = 0x08) {
  // Both end columns are included.
  for (int column = fromColumn; column <= toColumn; ++column) {
    ScreenPutCell(column, row, static_cast<std::uint8_t>(ch), attr);
  }
}

}  // namespace

TEST_F(MenuLoopTest, PageAndLineWalks) {
  const struct {
    const char* what;
    std::int16_t from;
    std::vector<int> keys;  // extended scan codes
    std::int16_t to;
    // Counts the first drawing as well. PgUp, Up and Down add one when they move; PgDn moves
    // without a full repaint, and a key at either end of the list adds nothing. "Down Down Up"
    // therefore gives 1 + 3 = 4.
    int repaints;
  } cases[] = {
      {"PgDn", 1, {81}, 7, 1},
      {"PgDn PgDn", 1, {81, 81}, 13, 1},
      {"PgDn stays at the last", 1, {81, 81, 81}, 13, 1},
      {"PgUp", 13, {73}, 7, 2},
      {"PgUp PgUp", 13, {73, 73}, 1, 3},
      {"PgUp at 1", 1, {73}, 1, 1},
      {"Up at 1", 1, {72}, 1, 1},
      {"Down at the last", 13, {80}, 13, 1},
      {"Down Down Up", 1, {80, 80, 72}, 2, 4},
  };
  for (const auto& c : cases) {
    Load(ThirteenEntries());
    SelectedEntry = c.from;
    for (int key : c.keys) {
      keys.PushExtended(static_cast<std::uint8_t>(key));
    }
    EXPECT_FALSE(Run());
    EXPECT_EQ(SelectedEntry, c.to) << c.what;
    EXPECT_EQ(g_repaints, c.repaints) << c.what;
    // The list pads names to 12 columns, so only the length of the name is compared.
    EXPECT_EQ(ListName(16).substr(0, Catalogue[c.to].fileName.size()), Catalogue[c.to].fileName)
        << c.what << ": the selected entry stands in row 16";
  }
}

TEST_F(MenuLoopTest, SpeedIndicatorTextsAndBlankCounts) {
  const struct {
    const char* what;
    std::int16_t from;
    std::vector<int> keys;
    std::int16_t to;
    // The X characters show how far each write wipes. The label "Display Speed:" takes 14 columns
    // and the blanks follow it, with the value written over them: 14 + 8 = 22 leaves four X of the
    // 26 columns read, 9 blanks leave three and 10 leave two.
    const char* columns31to56;
  } cases[] = {
      {"full repaint: 8 blanks", 1, {}, 1, "Display Speed: 1      XXXX"},
      {"+: 9 blanks", 1, {'+'}, 2, "Display Speed: 2       XXX"},
      {"+ at 10 shows Pause", 10, {'+'}, 0, "Display Speed: Pause   XXX"},
      {"- at Pause shows 10: 10 blanks", 0, {'-'}, 10, "Display Speed: 10       XX"},
      {"- at 1 shows Pause", 1, {'-'}, 0, "Display Speed: Pause    XX"},
      {"Alt+X acts as -", 2, {0, 45}, 1, "Display Speed: 1        XX"},
      {"a full repaint writes Pause", 0, {}, 0, "Display Speed: Pause  XXXX"},
  };
  for (const auto& c : cases) {
    Load(ThirteenEntries());
    DisplaySpeed = c.from;
    Fill(31, 60, 25, 'X');
    for (int key : c.keys) {
      // The codes go in raw, so {0, 45} is the pair that Alt+X sends. 45 is also the character
      // '-', and the loop treats both alike.
      keys.Push({key});
    }
    EXPECT_FALSE(Run());
    EXPECT_EQ(DisplaySpeed, c.to) << c.what;
    EXPECT_EQ(ScreenText(31, 25, 26), c.columns31to56) << c.what;
    EXPECT_EQ(ScreenAttr(31, 25), 0x0F) << c.what;
    EXPECT_EQ(ScreenAttr(46, 25), 0x0F) << c.what;
    EXPECT_EQ(g_repaints, 1) << c.what << ": + and - never repaint";
  }
}

TEST_F(MenuLoopTest, PlainCharactersActLikeExtendedKeys) {
  const struct {
    // These characters have the same codes as the second half of an extended key: ';' is 59 like
    // F1, 'A' is 65 like F7, and 'H', 'I', 'P' and 'Q' are 72, 73, 80 and 81 like Up, PgUp, Down
    // and PgDn. Lower-case letters have other codes and do nothing. The space after 'A' to 'D'
    // closes the box.
    const char* keys;
    Log log;
    // PgDn gives 5 + 6 = 11, while PgUp would pass the top and is held at 1.
    std::int16_t selected;  // from 5
  } cases[] = {
      {";", {"text ZULINFO1.dat"}, 5},
      {"<", {"text ZULINFO2.dat"}, 5},
      {"=", {"text ZULINFO3.dat"}, 5},
      {">", {"text ZULINFO4.dat"}, 5},
      {"?", {"text ZULINFO5.DAT"}, 5},
      {"@", {"text ZULINFO6.DAT"}, 5},
      {"A ", {"box open-area"}, 5},
      {"B ", {"box greetings"}, 5},
      {"C ", {"box team"}, 5},
      {"D ", {"box help"}, 5},
      {"H", {}, 4},
      {"I", {}, 1},
      {"P", {}, 6},
      {"Q", {}, 11},
      {"hipqabcd", {}, 5},
  };
  for (const auto& c : cases) {
    Load(ThirteenEntries());
    SelectedEntry = 5;
    keys.PushText(c.keys);
    EXPECT_FALSE(Run());
    // No ZULINFO file exists in the folder, yet the viewer is still asked for the name; the count
    // of info files does not block the key.
    EXPECT_EQ(g_log, c.log) << c.keys;
    EXPECT_EQ(SelectedEntry, c.selected) << c.keys;
  }
}

TEST_F(MenuLoopTest, ExtendedKeyClosingABoxIsDispatchedNext) {
  // F10 closed with F10: the wait takes the 0, the 68 opens the help box again.
  keys.PushExtended(68);
  keys.PushExtended(68);
  keys.PushText(" ");
  EXPECT_FALSE(Run());
  EXPECT_EQ(g_log, (Log{"box help", "box help"}));
  // The first drawing and one repaint after each of the two boxes.
  EXPECT_EQ(g_repaints, 3);

  // F7 closed with Down: the box, then the move.
  Load(ThirteenEntries());
  keys.PushExtended(65);
  keys.PushExtended(80);
  EXPECT_FALSE(Run());
  EXPECT_EQ(g_log, (Log{"box open-area"}));
  EXPECT_EQ(SelectedEntry, 2);
  EXPECT_EQ(g_repaints, 3);
}

TEST_F(MenuLoopTest, EnterOpensEachKind) {
  // Lower case on disk against HELLO.EXE in the catalogue: the file is found regardless of case,
  // the path carries the name on disk and the argument keeps the catalogue's spelling.
  dir.Write("hello.exe", "#!/bin/sh\n");
  const struct {
    const char* what;
    std::int16_t selected, speed, soundCard;
    std::vector<int> keys;
    Log log;
    // Two means the menu was painted again after the item closed. A VOC without a card needs two
    // keys for that, one read by the box itself and one by the loop; with a single key the script
    // ends in the second wait and the count stays at 1. A MOD without a card has only the box's
    // wait.
    int repaints;
    EntryKind kind;
  } cases[] = {
      {"ANSI at Pause", 1, 0, 0, {13}, {"ansi-paged ZULK.ANS"}, 2, EntryKind::AnsiArt},
      {"ANSI timed", 2, 3, 0, {13}, {"ansi-timed SKYLINE.ANS 3"}, 2, EntryKind::AnsiArt},
      {"text", 3, 1, 0, {13}, {"text PACK.NFO"}, 2, EntryKind::TextFile},
      {"VOC without a card takes two keys", 4, 1, 0, {13, 'x', 'y'}, {"no-sound box"}, 2, EntryKind::VocSound},
      {"VOC without a card, one key", 4, 1, 0, {13, 'x'}, {"no-sound box"}, 1, EntryKind::VocSound},
      {"VOC with a card", 4, 1, 1, {13, 'k'}, {"voc ZULKSND.VOC"}, 2, EntryKind::VocSound},
      {"MOD without a card takes one key", 5, 1, 0, {13, 'x'}, {"no-sound box"}, 2, EntryKind::ModMusic},
      {"MOD with a card", 5, 1, 1, {13, 'k'}, {"mod ZULKTUNE.MOD"}, 2, EntryKind::ModMusic},
      {"picture: shown, then the menu again", 6, 1, 1, {13}, {"picture FLYER.PCX"}, 2, EntryKind::Picture},
      {"program: started directly, by its name here",
       7,
       1,
       0,
       {13},
       {"run ./hello.exe HELLO.EXE"},
       2,
       EntryKind::Program},
  };
  for (const auto& c : cases) {
    Load(ThirteenEntries());
    SelectedEntry = c.selected;
    DisplaySpeed = c.speed;
    SoundCardFlag = c.soundCard;
    // The runProgram recorder turns the cursor on, so the check at the end shows that the loop
    // hides it again afterwards.
    HideCursor();
    for (int key : c.keys) {
      keys.Push({key});
    }
    EXPECT_FALSE(Run());
    EXPECT_EQ(g_log, c.log) << c.what;
    EXPECT_EQ(g_repaints, c.repaints) << c.what;
    EXPECT_EQ(LastEntryKind, c.kind) << c.what;
    EXPECT_EQ(SelectedEntry, c.selected) << c.what;
    EXPECT_FALSE(VirtualScreen().cursorVisible) << c.what;
  }
}

TEST_F(MenuLoopTest, MissingProgramReturnsToTheMenu) {
  SelectedEntry = 7;
  keys.Push({13});
  EXPECT_FALSE(Run());
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(g_repaints, 2);

  // A folder of that name is no program either.
  Load(ThirteenEntries());
  // Writing a file below HELLO.EXE makes that name a folder.
  dir.Write("HELLO.EXE/inner", "");
  SelectedEntry = 7;
  keys.Push({13});
  EXPECT_FALSE(Run());
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(g_repaints, 2);
}

TEST_F(MenuLoopTest, OnlyProgramsInsideThePackFolderRun) {
  // The pack is PACK/ inside the scratch folder; OUT.EXE lies beside it. A name is a program
  // by the letter after its first dot, so ".." can only follow a folder with a dot in it.
  dir.Write("OUT.EXE", "#!/bin/sh\n");
  dir.Write("PACK/TOOLS/RUN.EXE", "#!/bin/sh\n");
  std::filesystem::create_directory(dir.Path() / "PACK/RUN.E");
  std::filesystem::create_symlink("../OUT.EXE", dir.Path() / "PACK/LINK.EXE");
  std::filesystem::create_directory_symlink("..", dir.Path() / "PACK/UP");
  // From here on the pack's folder is PACK, while dir.Write still works from the top of the
  // scratch folder.
  std::filesystem::current_path(dir.Path() / "PACK");
  const struct {
    std::string name;
    bool runs;
  } cases[] = {
      {"TOOLS\\RUN.EXE", true},
      {"RUN.E\\..\\TOOLS\\RUN.EXE", true},
      {"RUN.E\\..\\..\\OUT.EXE", false},
      {(dir.Path() / "OUT.EXE").string(), false},
      {"LINK.EXE", false},
      {"UP\\OUT.EXE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Load writes its catalogue beside PACK, but the pack is built from the current folder, so the
    // same catalogue has to lie in PACK as well.
    dir.Write("PACK/ZUL.DAT", CatalogueBytes().Entry(c.name, "A program", "somewhere").Terminator().Bytes());
    Load(CatalogueBytes().Entry(c.name, "A program", "somewhere").Terminator());
    HideCursor();
    keys.Push({13});
    EXPECT_FALSE(Run());
    // The refused names still count as programs; it is where they lead that stops them, be it an
    // absolute path, a ".." too many or a link.
    EXPECT_EQ(LastEntryKind, EntryKind::Program);
    // An ASSERT, because the next check reads g_log[0].
    ASSERT_EQ(g_log.size(), c.runs ? 1u : 0u);
    if (c.runs) {
      // Only both ends are compared, so the test does not fix how the path between them is
      // spelled.
      EXPECT_TRUE(g_log[0].starts_with("run ") && g_log[0].ends_with("RUN.EXE " + c.name)) << g_log[0];
    }
    EXPECT_EQ(g_repaints, 2);
  }
}

TEST_F(MenuLoopTest, EscapeEndsTheLoop) {
  keys.PushExtended(59);
  keys.Push({27, 'x'});
  EXPECT_TRUE(Run());
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(g_log, (Log{"text ZULINFO1.dat"}));
  // The first drawing and the one after the text viewer; Escape adds none.
  EXPECT_EQ(g_repaints, 2);
  ASSERT_TRUE(KeyPressed()) << "the key after Escape is left unread";
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(MenuLoopTest, EmptyCatalogueHasNothingToMoveOrOpen) {
  Load(CatalogueBytes().Terminator());
  ASSERT_EQ(Catalogue.EntryCount(), 0);
  for (int row = 16; row <= 21; ++row) {
    // The X characters would be wiped by any drawing of a list row, even one with blanks.
    Fill(10, 21, row, 'X');
  }
  keys.Push({13, 'P', 'Q', 'H', 'I', 13});
  EXPECT_FALSE(Run());
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(SelectedEntry, 1);
  EXPECT_EQ(g_repaints, 1);
  EXPECT_EQ(ListName(16), "XXXXXXXXXXXX") << "the terminator is never listed";
}

TEST_F(MenuLoopTest, ListFromEntryTenOfThirteen) {
  for (int row = 16; row <= 21; ++row) {
    Fill(1, 79, row, 'X');
  }
  DrawEntryList(Catalogue, 10);
  // Reading one column more on each side shows that exactly columns 10 to 21 are written.
  EXPECT_EQ(ScreenText(9, 16, 14), "XART10.ANS   X");
  EXPECT_EQ(ScreenText(9, 17, 14), "XART11.ANS   X");
  EXPECT_EQ(ScreenText(9, 18, 14), "XART12.ANS   X");
  EXPECT_EQ(ScreenText(9, 19, 14), "XART13.ANS   X");
  // Rows past the last entry are blanked, so names from an earlier page do not linger.
  EXPECT_EQ(ScreenText(9, 20, 14), "X            X");
  EXPECT_EQ(ScreenText(9, 21, 14), "X            X");
  // The description field is 42 columns wide, 13 of text and 29 of blanks; the second one below is
  // 20 wide, 6 and 14.
  EXPECT_EQ(ScreenText(27, 17, 44), "X" + std::string("Art number 10") + std::string(29, ' ') + "X");
  EXPECT_EQ(ScreenText(27, 19, 22), "Xart 10" + std::string(14, ' ') + "X");
  EXPECT_EQ(ScreenAttr(10, 16), 0x0A);
  EXPECT_EQ(ScreenAttr(28, 17), 0x09);
  EXPECT_EQ(ScreenAttr(28, 19), 0x09);
}

TEST_F(MenuLoopTest, StatusBarByInfoFileCount) {
  const std::string dots(79, '.');
  const struct {
    std::int16_t count, soundCard;
    // The dots left over show which columns the bar does not touch. F1 starts in column 7 and F8
    // in column 42 whatever the count; a count of 0 or 7 lights none of F1 to F6, and VOC/MOD
    // appears only with a sound card.
    std::string row24;
  } cases[] = {
      {0, 0, dots.substr(0, 41) + "[F8] [F9] [F10]" + dots.substr(56)},
      {1, 0, "......[F1]" + dots.substr(10, 31) + "[F8] [F9] [F10]" + dots.substr(56)},
      {3, 1, "......[F1] [F2] [F3]" + dots.substr(20, 21) + "[F8] [F9] [F10]...VOC/MOD" + dots.substr(66)},
      {6, 0, "......[F1] [F2] [F3] [F4] [F5] [F6]" + dots.substr(35, 6) + "[F8] [F9] [F10]" + dots.substr(56)},
      {7, 1, dots.substr(0, 41) + "[F8] [F9] [F10]...VOC/MOD" + dots.substr(66)},
  };
  for (const auto& c : cases) {
    Fill(1, 79, 24, '.');
    DrawStatusBar(c.count, c.soundCard);
    EXPECT_EQ(ScreenText(1, 24, 79), c.row24) << c.count;
    EXPECT_EQ(ScreenAttr(42, 24), 0x07);
    // 0x08 is the attribute that Fill gives, so finding it means the cell was left alone.
    EXPECT_EQ(ScreenAttr(7, 24), c.count >= 1 && c.count <= 6 ? 0x07 : 0x08) << c.count;
  }
}

TEST_F(MenuLoopTest, SevenInfoFilesLightNoneYetF1StillOpens) {
  for (int n = 1; n <= 7; ++n) {
    dir.Write("ZULINFO" + std::to_string(n) + ".dat", "info");
  }
  // Neither a hidden file nor a folder with a matching name is counted, so the total stays at 7.
  dir.Write(".zulinfo8.dat", "hidden");
  dir.Write("zulinfo9.dat/inner", "a directory");
  Load(ThirteenEntries());  // the pack counts its info files when it is built
  EXPECT_EQ(CountInfoFiles(), 7);
  Fill(1, 79, 24, '.');
  keys.PushExtended(59);
  EXPECT_FALSE(Run());
  EXPECT_EQ(InfoFileCount, 7);
  // The recorder for the menu image paints nothing, so the dots survive the repaint unless the
  // status bar writes over them.
  EXPECT_EQ(ScreenText(1, 24, 41), std::string(41, '.'));
  EXPECT_EQ(g_log, (Log{"text ZULINFO1.dat"}));
}

TEST_F(MenuLoopTest, ControlBytesInCatalogueTextShowAsGlyphs) {
  Load(CatalogueBytes().Entry("A\rB\nC\bD\a.ANS", "\x1b[2Jdesc\r\n", "\a\b").Terminator());
  DrawEntryList(Catalogue, 1);
  // Each control byte takes one cell and shows its code page 437 glyph, so the name still fills
  // exactly 12 columns.
  EXPECT_EQ(ScreenText(10, 16, 12), "A♪B◙C◘D•.ANS");
  EXPECT_EQ(ScreenText(28, 17, 10), "←[2Jdesc♪◙");
  EXPECT_EQ(ScreenText(28, 19, 2), "•◘");
  // A bell byte that had been acted on instead of drawn would be counted here.
  EXPECT_EQ(VirtualScreen().pendingBells, 0u);
  EXPECT_EQ(ScreenAttr(11, 16), 0x0A);
  EXPECT_EQ(ScreenRowText(18).substr(0, 20), std::string(20, ' ')) << "nothing moved to the next row";
}

TEST_F(MenuLoopTest, DosProgramsGoToDosBoxAndWhenItCannotRunTheErrorBoxShows) {
  MenuCalls.runDosProgram = [](const std::string& path) {
    g_log.push_back("dosbox " + std::filesystem::path(path).filename().string() +
                    (std::filesystem::path(path).is_absolute() ? " absolute" : ""));
    return 0;
  };
  // The length 4 keeps the zero byte at the end of the signature bytes.
  dir.Write("HELLO.EXE", std::string("MZ\x90\x00", 4));
  SelectedEntry = 7;
  keys.Push({13});
  EXPECT_FALSE(Run());
  EXPECT_EQ(g_log, (Log{"dosbox HELLO.EXE absolute"}));
  EXPECT_EQ(ScreenText(18, 11, 30).find("Something has"), std::string::npos);

  // No DOSBox, or no display for it: the error box, closed by one key.
  Load(ThirteenEntries());
  // Has to follow Load, which puts the recorders back. The non-zero result is what brings up the
  // error box.
  MenuCalls.runDosProgram = [](const std::string&) { return 2; };
  SelectedEntry = 7;
  keys.Push({13});
  EXPECT_FALSE(Run());
  // The script ran out in the box's own key wait, with the box still standing.
  EXPECT_NE(ScreenText(18, 11, 40).find("Something has"), std::string::npos) << ScreenText(18, 11, 40);
  EXPECT_EQ(g_repaints, 1);

  // A script named .EXE is a Linux program: started directly, as before.
  Load(ThirteenEntries());
  dir.Write("HELLO.EXE", "#!/bin/sh\n");
  chmod((dir.Path() / "HELLO.EXE").c_str(), 0755);
  SelectedEntry = 7;
  keys.Push({13});
  EXPECT_FALSE(Run());
  EXPECT_EQ(g_log, (Log{"run ./HELLO.EXE HELLO.EXE"}));
}

TEST_F(MenuLoopTest, FolderInfoFilesStandInForMissingZulinfoFiles) {
  // Set after the pack is built, as if the folder's listing had found these two. F2 then opens the
  // second of them.
  RunningPack.listedInfoFiles = {"FILE_ID.DIZ", "GROUP.NFO"};
  keys.PushExtended(ScanCode::F2);
  keys.PushExtended(ScanCode::F3);  // no third: nothing opens, the menu is painted again
  EXPECT_FALSE(Run());
  EXPECT_EQ(InfoFileCount, 2);
  EXPECT_EQ(g_log, (Log{"text GROUP.NFO"}));

  // The pack's own ZULINFO files come first, as designed.
  dir.Write("ZULINFO1.dat", "info");
  Load(ThirteenEntries());
  // Load has built a new pack, so the list must be set again. The count of 1 below shows that
  // listed files are not added to the pack's own.
  RunningPack.listedInfoFiles = {"FILE_ID.DIZ", "GROUP.NFO"};
  keys.PushExtended(ScanCode::F1);
  EXPECT_FALSE(Run());
  EXPECT_EQ(InfoFileCount, 1);
  EXPECT_EQ(g_log, (Log{"text ZULINFO1.dat"}));
}

// Through a PATH an info file coloured with ANSI goes through the ANSI display, by F1-F6
// and by Enter; a plain one, and every one of a pack started as its own viewer, stays text.
TEST_F(MenuLoopTest, InfoFilesHoldingAnsiSequencesShowAsArtThroughAPath) {
  dir.Write("FILE_ID.DIZ", "\x1b[0;40;37mColoured\x1b[0m\r\n");
  // Holds an escape byte and brackets, but not one directly after the other, so it is no ANSI
  // sequence and stays text under both rule sets.
  dir.Write("GROUP.NFO", "Plain words, an arrow \x1b and [brackets]\r\n");
  dir.Write("PACK.NFO", "\x1b[1;33mYellow\r\n");
  const struct {
    AnsiRules rules;
    std::int16_t speed;
    Log log;
  } cases[] = {
      {AnsiRules::AnsiSys, 1, {"text FILE_ID.DIZ", "text GROUP.NFO", "text PACK.NFO"}},
      {AnsiRules::ArtEditors, 1, {"ansi-timed FILE_ID.DIZ 1", "text GROUP.NFO", "ansi-timed PACK.NFO 1"}},
      {AnsiRules::ArtEditors, 0, {"ansi-paged FILE_ID.DIZ", "text GROUP.NFO", "ansi-paged PACK.NFO"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.rules == AnsiRules::ArtEditors ? "editors" : "ANSI.SYS") << " speed "
                                    << c.speed);
    // The rules are global and Load does not reset them, which is why the test puts AnsiSys back
    // at the end.
    SetAnsiRules(c.rules);
    Load(ThirteenEntries());
    DisplaySpeed = c.speed;
    RunningPack.listedInfoFiles = {"FILE_ID.DIZ", "GROUP.NFO"};
    keys.PushExtended(ScanCode::F1);
    keys.PushExtended(ScanCode::F2);
    SelectedEntry = 3;  // PACK.NFO
    keys.Push({13});
    EXPECT_FALSE(Run());
    EXPECT_EQ(g_log, c.log);
  }
  SetAnsiRules(AnsiRules::AnsiSys);
}

// Through a PATH, art whose SAUCE record says RIPscrip is never drawn: a notice stands over
// the menu's next full repaint, once.
TEST_F(MenuLoopTest, ArtThatCannotBeShownGetsANoticeThroughAPath) {
  SauceFields rip;
  rip.fileType = 3;  // RIPscrip
  // The byte 0x1A ends the art, and the SAUCE record follows it.
  dir.Write("SKYLINE.ANS", "!|1K|Z0|c0F|W00|@0010Hello|#|#|#\r\n\x1a" + MakeSauceRecord(rip));
  for (AnsiRules rules : {AnsiRules::AnsiSys, AnsiRules::ArtEditors}) {
    SCOPED_TRACE(rules == AnsiRules::ArtEditors ? "editors" : "ANSI.SYS");
    SetAnsiRules(rules);
    Load(ThirteenEntries());
    // This one clears the screen, unlike the usual recorder. A notice drawn before the menu image
    // would be lost, so finding it shows that it comes after.
    MenuCalls.showMenuImage = [] {
      ++g_repaints;
      ScreenClear(0x07);
    };
    SelectedEntry = 2;
    keys.Push({13});
    EXPECT_FALSE(Run());
    const bool editors = rules == AnsiRules::ArtEditors;
    EXPECT_EQ(g_log, editors ? Log{} : Log{"ansi-timed SKYLINE.ANS 1"});
    EXPECT_EQ(ScreenText(23, 13, 36), editors ? " cannot be shown: RIPscrip graphics " : std::string(36, ' '))
        << ScreenDump();
    EXPECT_TRUE(Menu.notice.empty());  // shown once
  }
  SetAnsiRules(AnsiRules::AnsiSys);
}

TEST_F(MenuLoopTest, AWalkPastSixteenBitsStopsAtTheLastItemAndKeysStillWork) {
  std::vector<CatalogueItem> items;
  for (int number = 1; number <= 40000; ++number) {
    // 40000 is beyond 32767, the largest value of a signed 16-bit number.
    items.push_back({"ART" + std::to_string(number) + ".ANS", "Art " + std::to_string(number), "", EntryKind::AnsiArt});
  }
  Catalogue.Fill(std::move(items));
  // The first PgDn would reach 39995 + 6 = 40001 and is held at 40000; the second has nowhere to
  // go.
  SelectedEntry = 39995;
  keys.PushExtended(81);  // PgDn
  keys.PushExtended(81);
  EXPECT_FALSE(Run());
  EXPECT_EQ(SelectedEntry, 40000);
  EXPECT_EQ(ListName(16), "ART40000.ANS");
  EXPECT_EQ(ScreenText(28, 17, 9), "Art 40000");
  keys.PushExtended(72);  // Up
  // Up gives 39999 and PgUp then 39999 - 6 = 39993.
  keys.PushExtended(73);  // PgUp
  keys.Push({13});
  EXPECT_FALSE(Run());
  EXPECT_EQ(SelectedEntry, 39993);
  EXPECT_EQ(ListName(16), "ART39993.ANS");
  EXPECT_EQ(g_log, (Log{"ansi-timed ART39993.ANS 1"}));
}

TEST_F(MenuLoopTest, InfoFilesAreCountedWhenThePackIsBuiltAndAfterAProgramItem) {
  dir.Write("ZULINFO1.dat", "info");
  Load(ThirteenEntries());
  dir.Write("ZULINFO2.dat", "written while the menu shows");
  keys.PushExtended(80);  // Down: a full repaint, no search of the folder
  EXPECT_FALSE(Run());
  EXPECT_EQ(InfoFileCount, 1);

  dir.Write("HELLO.EXE", "#!/bin/sh\n");
  chmod((dir.Path() / "HELLO.EXE").c_str(), 0755);
  SelectedEntry = 7;
  keys.Push({13});  // the program item may have written info files
  EXPECT_FALSE(Run());
  // The second file was there during the earlier run too, but only the return from the program
  // makes the loop count again.
  EXPECT_EQ(InfoFileCount, 2);
}

TEST(ListColumn, LongNamesKeepTheirStartAndEndAroundAMark) {
  EXPECT_EQ(ListColumnText("ZULK.ANS"), "ZULK.ANS");
  EXPECT_EQ(ListColumnText("TWELVE_CHARS"), "TWELVE_CHARS");
  // Seventeen characters become 12: the first five, the mark and the last six, so the number and
  // extension stay readable. The literal is split because the digits after \xAF would otherwise be
  // read as part of the escape.
  EXPECT_EQ(ListColumnText("art_number_10.ans"),
            "art_n\xAF"
            "10.ans");
  // The result is 12 columns wide however long the name is, here 259 characters.
  EXPECT_EQ(ListColumnText(std::string(255, 'x') + ".ANS"),
            "xxxxx\xAF"
            "xx.ANS");
}
