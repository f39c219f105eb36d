// End to end in a terminal: start-up through the sound-card prompt to the menu, moving the
// selection and the display speed with the keys as xterm sends them, the catalogue's stops
// and their messages, Ctrl-C and signals, hostile names, and the terminal given back.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/e2e/harness/catalogue_file.h"
#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"

namespace {

// The stop cases below use this text as a regular expression. It holds no character that is
// special there, so it matches literally; a reworded message with a dot or bracket would need
// escaping.
constexpr const char* kDatMissing = "Error in accessing DAT files -=- Exit code: 2";

using Action = SessionAction;

// The cells at column/row as long as `expected` is (in glyphs), for comparing with it.
std::string TextLike(const TerminalSession& s, int column, int row, std::string_view expected) {
  // The expected strings are UTF-8 while the screen is counted in cells, so bytes of the form
  // 10xxxxxx, which continue a character, are left out. "←c☼" is seven bytes but three glyphs, and
  // three cells are read.
  int glyphs = 0;
  for (char c : expected) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return s.Text(column, row, glyphs);
}

// Fills up with blanks to `width` bytes and returns longer text whole, never cut. Bytes equal
// cells only for one-byte characters, so this is for ASCII text: "10" at width 5 becomes "10" and
// three blanks.
std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The list column and the two description lines for `selected` (1-based) of `items`.
::testing::AssertionResult ShowsSelection(const TerminalSession& s, const std::vector<CatalogueFileEntry>& items,
                                          size_t selected) {
  // `selected` must lie between 1 and the number of items. An empty catalogue has no entry to look
  // up here, so the test for it checks the screen itself.
  const CatalogueFileEntry& item = items[selected - 1];
  auto fail = [&](const std::string& what) {
    return ::testing::AssertionFailure() << "entry " << selected << ": " << what << "\n" << s.Dump();
  };
  // The selected entry stands on row 16 and its successors fill the rows below it. With entry 13
  // of 13 selected, row 16 takes index 12, and rows 17 to 21 lie past the end and must be blank
  // over the 12 cells of a name.
  for (int row = 16; row <= 21; ++row) {
    const size_t index = selected - 1 + static_cast<size_t>(row - 16);
    if (index < items.size()) {
      const std::string& name = items[index].fileName;
      if (s.Text(10, row, static_cast<int>(name.size())) != name) {
        return fail("row " + std::to_string(row) + " should show " + name);
      }
      // The colour is sampled at the name's first cell: 10 is light green and 0 is black in the
      // 16-colour numbering the cells are read back in.
      const TerminalCell cell = s.Cell(10, row);
      if (cell.foreground != 10 || cell.background != 0) {
        return fail("names are light green on black");
      }
    } else if (s.Text(10, row, 12) != std::string(12, ' ')) {
      return fail("row " + std::to_string(row) + " should be blank");
    }
  }
  // Away from the first entry the old lines are wiped first (42 and 20 cells).
  const bool wiped = selected != 1;
  // Padding makes the comparison cover the cells after the text as well. "Second" is followed by
  // 36 blanks up to 42, so the tail of a longer description left over from the entry before fails
  // the check. For entry 1 just the text's own cells are compared.
  const std::string line1 = wiped ? Padded(item.description1, 42) : item.description1;
  const std::string line2 = wiped ? Padded(item.description2, 20) : item.description2;
  if (s.Text(28, 17, static_cast<int>(line1.size())) != line1) return fail("description line 1");
  if (s.Text(28, 19, static_cast<int>(line2.size())) != line2) return fail("description line 2");
  for (int row : {17, 19}) {
    const TerminalCell cell = s.Cell(28, row);
    if (cell.foreground != 9 || cell.background != 0) return fail("descriptions are light blue");
  }
  return ::testing::AssertionSuccess();
}

int InfoFileCount(const ScratchPack& pack) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(pack.Path())) {
    std::string name = entry.path().filename().string();
    // The byte goes through unsigned char because toupper is undefined for the negative values a
    // plain char may have, as in a name with accented letters.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // A search from the right that starts at position 0 can match at the very beginning alone,
    // which makes this a prefix test.
    if (entry.is_regular_file() && name.rfind("ZULINFO", 0) == 0) ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------
// Start-up and the menu of the demo pack.

TEST(ShellStartUp, PromptLoadingLineAndTheMenuOfTheDemoPack) {
  ScratchPack pack(DemoPackDirectory());
  const std::vector<CatalogueFileEntry> items = ReadCatalogue(pack.Path() + "/ZUL.DAT");
  // The list shows six entries, on rows 16 to 21. With at least six in the catalogue, the check at
  // entry 1 finds a name to compare on each of those rows.
  ASSERT_GE(items.size(), 6u);
  auto session = Launch(pack);
  TerminalSession& s = *session;

  // First the awaited text, then the pause in the output: the prompt can be on the screen while
  // other parts of it are still being drawn, and the checks that follow read colours and modes as
  // well.
  ASSERT_TRUE(s.WaitForText(8, 20, kSoundCardPrompt)) << s.Dump();
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  EXPECT_TRUE(s.AltScreenActive());
  EXPECT_FALSE(s.CursorVisible());
  // Sample columns along the prompt, which is 65 cells long and so runs from column 8 to column
  // 72.
  for (int column : {8, 20, 50, 70}) EXPECT_EQ(s.Cell(column, 20).foreground, 15) << column;

  // Anything but y/n leaves the question standing, without a trace.
  s.Type("x");
  s.Press(Key::Enter);
  s.Press(Key::Escape);
  s.Press(Key::Down);
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  EXPECT_EQ(s.Text(8, 20, 65), kSoundCardPrompt);
  // Row 22 is where the first of the loading lines comes once the question is answered. Its
  // staying blank shows that none of the four keys was taken as an answer.
  EXPECT_EQ(s.Text(8, 22, 64), std::string(64, ' ')) << s.Dump();

  s.Type("n");
  ASSERT_TRUE(s.WaitForText(39, 24, " -Slam any key!-")) << s.Dump();
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  // Each line starts at column 8 and its leading blanks are part of the text. "Loading" has 15
  // blanks before it and so begins at column 23; its eight dots end at column 38, and the " -Slam
  // any key!-" awaited above begins at column 39.
  for (const auto& [row, line] :
       std::vector<std::pair<int, std::string>>{{22, "  If this is your first time using the ZULK Ansi Viewer please"},
                                                {23, "      Press [F10] for information on availible features!"},
                                                {24, "               Loading ........ -Slam any key!-"}}) {
    EXPECT_EQ(TextLike(s, 8, row, line), line);
  }
  // The first line has two leading blanks, so column 10 is the "I" of "If". Colour 4 is red.
  EXPECT_EQ(s.Cell(10, 22).foreground, 4);
  EXPECT_EQ(s.Cell(23, 24).foreground, 4);  // "Loading" and the dots in red
  EXPECT_EQ(s.Cell(38, 24).foreground, 4);
  // Column 39 is a blank and column 40 the dash, so this is the "S" of "Slam", in white where the
  // dots before it are red.
  EXPECT_EQ(s.Cell(41, 24).foreground, 15);

  s.Type(" ");
  ASSERT_TRUE(s.WaitForText(31, 25, "Display Speed:")) << s.Dump();
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  EXPECT_TRUE(ShowsSelection(s, items, 1));
  EXPECT_EQ(s.Text(46, 25, 1), "1");
  for (int column : {31, 44, 46}) {
    EXPECT_EQ(s.Cell(column, 25).foreground, 15) << column;
  }
  EXPECT_EQ(s.Text(42, 24, 15), "[F8] [F9] [F10]");
  EXPECT_EQ(s.Cell(42, 24).foreground, 7);
  // The picture's legend is dark grey; the keys that work are lit in light grey.
  const int infoFiles = InfoFileCount(pack);
  // The six labels are four cells wide with a blank between them, so they start five columns
  // apart: [F1] at column 7, [F2] at 12 and [F6] at 32.
  for (int key = 1; key <= 6; ++key) {
    const int column = 7 + (key - 1) * 5;
    EXPECT_EQ(s.Text(column, 24, 4), "[F" + std::to_string(key) + "]");
    // A key is lit when there is an information file for its number. Three files give light grey
    // (7) for F1 to F3 and dark grey (8) for F4 to F6; with more than six files the check expects
    // all of them dark.
    EXPECT_EQ(s.Cell(column, 24).foreground, key <= infoFiles && infoFiles <= 6 ? 7 : 8) << key;
  }
  EXPECT_EQ(s.Cell(60, 24).foreground, 8) << "VOC/MOD stays dark without a sound card";
  EXPECT_TRUE(s.AltScreenActive());
  EXPECT_FALSE(s.CursorVisible());
}

struct AnswerCase {
  const char* name;
  Action answer;
  bool soundCard;
};

// The question is asked once at start-up, so each answer gets a pack and a session of its own. The
// legend's words are there after either answer, and the colour alone tells which one was
// understood; it is sampled at both ends of "VOC/MOD", columns 60 and 66.
TEST(ShellStartUp, TheAnswerDecidesTheSoundLegend) {
  const std::vector<AnswerCase> cases = {
      {"y", [](TerminalSession& s) { s.Type("y"); }, true},
      {"N", [](TerminalSession& s) { s.Type("N"); }, false},
      // Shift+F6 arrives as 0 and 89, the code of "Y".
      {"Shift+F6", [](TerminalSession& s) { s.Press(Key::ShiftF6); }, true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchPack pack(DemoPackDirectory());
    auto session = Launch(pack);
    ASSERT_TRUE(ReachMenu(*session, c.answer));
    EXPECT_EQ(session->Text(60, 24, 7), "VOC/MOD") << session->Dump();
    EXPECT_EQ(session->Cell(60, 24).foreground, c.soundCard ? 7 : 8) << session->Dump();
    EXPECT_EQ(session->Cell(66, 24).foreground, c.soundCard ? 7 : 8);
  }
}

// ---------------------------------------------------------------------------------------
// Moving the selection and the display speed.

TEST(ShellMenu, DownAndUpMoveTheSelectionOfTheDemoPack) {
  ScratchPack pack(DemoPackDirectory());
  const std::vector<CatalogueFileEntry> items = ReadCatalogue(pack.Path() + "/ZUL.DAT");
  // Down needs a second entry to move to. With a single one the selection would stay put and the
  // comparison with entry 2 would index past the end of the list.
  ASSERT_GE(items.size(), 2u);
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  s.Press(Key::Down);
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  EXPECT_TRUE(ShowsSelection(s, items, 2));
  s.Press(Key::Up);
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  EXPECT_TRUE(ShowsSelection(s, items, 1));
  EXPECT_EQ(s.Text(31, 25, 14), "Display Speed:");
}

// One step of a walk through a single session. A step starts where the one before it ended, so
// `selected` is the 1-based entry after all the keys so far, and inserting or removing a step
// changes what the later ones must expect.
struct WalkStep {
  const char* keys;  // for the failure message
  Action press;
  size_t selected;
};

// Makes an action that presses `key` the given number of times. Both values are captured by copy
// because the action is run long after this call has returned.
Action Press(Key key, int times = 1) {
  return [key, times](TerminalSession& s) {
    for (int i = 0; i < times; ++i) s.Press(key);
  };
}
// The action keeps the pointer and not the characters, so `text` must live as long as the action
// does. String literals, as passed in this file, do.
Action Typed(const char* text) {
  return [text](TerminalSession& s) { s.Type(text); };
}

TEST(ShellMenu, CursorKeysAndTheirLettersWalkThirteenEntries) {
  ScratchPack pack;
  // Thirteen is the longest list that still reaches the menu, as the stop cases for 14 and 25
  // entries show. It also fits the page step of six exactly: 1, 7, 13.
  const std::vector<CatalogueFileEntry> items = NumberedItems(13);
  pack.WriteFile("ZUL.DAT", CatalogueFile(items));
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  const std::vector<WalkStep> walk = {
      {"Up at the first entry", Press(Key::Up), 1},
      {"PgUp at the first entry", Press(Key::PageUp), 1},
      {"Down", Press(Key::Down), 2},
      {"Up", Press(Key::Up), 1},
      {"PgDn", Press(Key::PageDown), 7},
      {"PgDn", Press(Key::PageDown), 13},
      {"PgDn at the end", Press(Key::PageDown), 13},
      {"Down at the end", Press(Key::Down), 13},
      {"PgUp", Press(Key::PageUp), 7},
      {"PgUp", Press(Key::PageUp), 1},
      {"P (Down's code)", Typed("P"), 2},
      {"Q (PgDn's code)", Typed("Q"), 8},
      {"H (Up's code)", Typed("H"), 7},
      {"I (PgUp's code)", Typed("I"), 1},
      {"lower-case p and q", Typed("pq"), 1},
      {"PgDn, then Down three times",
       [](TerminalSession& t) {
         t.Press(Key::PageDown);
         for (int i = 0; i < 3; ++i) t.Press(Key::Down);
       },
       10},
      {"Home, End, Left, Right, Insert, Delete",
       [](TerminalSession& t) {
         for (Key key : {Key::Home, Key::End, Key::Left, Key::Right, Key::Insert, Key::Delete}) {
           t.Press(key);
         }
       },
       10},
  };
  // The output must settle after each step, since the check reads the list, the colours and both
  // description lines, which would otherwise be caught half redrawn.
  for (const WalkStep& step : walk) {
    SCOPED_TRACE(step.keys);
    step.press(s);
    ASSERT_TRUE(s.WaitIdle()) << s.Dump();
    EXPECT_TRUE(ShowsSelection(s, items, step.selected));
  }
  EXPECT_EQ(s.Text(31, 25, 14), "Display Speed:");
}

// A step of the speed walk: the keys to send and the text that must then stand behind "Display
// Speed:". As with the selection, the steps build on each other.
struct SpeedStep {
  const char* keys;
  Action press;
  const char* shown;
};

TEST(ShellMenu, PlusAndMinusChangeTheDisplaySpeedWithWrap) {
  ScratchPack pack(DemoPackDirectory());
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  // The settings form a ring of eleven: 1 to 10 and then Pause, which lies between 10 and 1. Ten
  // times "+" from Pause takes the first press to reach 1 and the other nine to reach 10, and nine
  // times "-" leads back to 1.
  const std::vector<SpeedStep> steps = {
      {"+", Typed("+"), "2"},
      {"-", Typed("-"), "1"},
      {"- at 1", Typed("-"), "Pause"},
      {"- at Pause", Typed("-"), "10"},
      {"+ at 10", Typed("+"), "Pause"},
      {"+ at Pause", Typed("+"), "1"},
      {"Alt+X acts as -", [](TerminalSession& t) { t.PressAlt(U'x'); }, "Pause"},
      {"+ ten times", Typed("++++++++++"), "10"},
      {"- nine times", Typed("---------"), "1"},
  };
  for (const SpeedStep& step : steps) {
    SCOPED_TRACE(step.keys);
    step.press(s);
    ASSERT_TRUE(s.WaitIdle()) << s.Dump();
    EXPECT_EQ(s.Text(31, 25, 14), "Display Speed:");
    // Five cells are compared because "Pause" is the longest value. After it, "10" must be
    // followed by three blanks, or letters of the old word are still on the screen.
    EXPECT_EQ(s.Text(46, 25, 5), Padded(step.shown, 5)) << s.Dump();
    EXPECT_EQ(s.Cell(46, 25).foreground, 15);
  }
}

TEST(ShellMenu, EscapeLeavesThroughTheExitPictureAndTheCredits) {
  ScratchPack pack(DemoPackDirectory());
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  s.Press(Key::Down);
  s.Press(Key::Escape);
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  // Escape ends the menu but not yet the program: the process must still run while the exit
  // picture is up, and the next key lets it finish with code 0.
  EXPECT_FALSE(s.Exited()) << "the exit picture waits for a key\n" << s.Dump();
  EXPECT_NE(s.Text(31, 25, 14), "Display Speed:") << s.Dump();
  s.Type("k");
  EXPECT_EQ(s.WaitExit(), 0) << s.Dump();
  EXPECT_TRUE(GivenBack(s));
  // The credits are looked for after the exit, so they must be on the screen that the user is left
  // with and not on the one the viewer drew its menu on.
  EXPECT_TRUE(s.ScreenContains("[.ZULK.] - Velmarch 1993")) << s.Dump();
  EXPECT_TRUE(s.ScreenContains(" - Quillfern :  Textviewer")) << s.Dump();
}

// Keys whose bytes begin with an Escape (Alt+key) must never act as an Escape of their own:
// the menu would end and the key after it would skip the exit picture.
TEST(ShellMenu, AltKeysWithoutAMenuMeaningKeepTheMenu) {
  ScratchPack pack(DemoPackDirectory());
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  // The bytes are spelled out and sent raw, because the point is how the viewer splits them. The
  // second and third begin with two Escapes, and neither of the two may count as a key of its own.
  const struct {
    const char* what;
    const char* bytes;
  } keys[] = {
      {"Alt+Backspace", "\x1b\x7f"},
      {"Alt+Shift+Tab", "\x1b\x1b[Z"},
      {"Alt+Up as rxvt sends it", "\x1b\x1b[A"},
  };
  // One session serves all the sequences, so each must leave the menu standing for the next one.
  for (const auto& key : keys) {
    SCOPED_TRACE(key.what);
    s.SendRaw(key.bytes);
    ASSERT_TRUE(s.WaitIdle()) << s.Dump();
    EXPECT_FALSE(s.Exited()) << s.Dump();
    EXPECT_EQ(s.Text(31, 25, 14), "Display Speed:") << s.Dump();
  }
}

TEST(ShellMenu, AStrayByteIsDroppedAloneAndTheNextKeyActs) {
  // Alt+] gives 0 and 27, and the menu takes the 27 as Escape: the exit picture comes.
  for (const char* stray : {"\x9b", "\xff", "\xc3"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(stray)));
    ScratchPack pack(DemoPackDirectory());
    auto session = Launch(pack);
    TerminalSession& s = *session;
    ASSERT_TRUE(ReachMenu(s));
    // None of these bytes is a character in UTF-8: 9B is a continuation without a start, FF does
    // not occur at all, and C3 opens a two-byte character. After C3 especially, the next key's
    // first byte must not be swallowed as the missing second half.
    s.SendRaw(stray);
    ASSERT_TRUE(s.WaitIdle()) << s.Dump();
    s.PressAlt(U']');
    ASSERT_TRUE(s.WaitIdle()) << s.Dump();
    EXPECT_NE(s.Text(31, 25, 14), "Display Speed:") << "still in the menu\n" << s.Dump();
    s.Type("k");
    EXPECT_EQ(s.WaitExit(), 0) << s.Dump();
  }
}

TEST(ShellMenu, AnEmptyCatalogueGivesAnEmptyListThatIgnoresMovesAndEnter) {
  ScratchPack pack;
  // A catalogue without entries still has its closing record. A file of no bytes at all is another
  // matter and stops the viewer with code 100, as the stop cases show.
  pack.WriteFile("ZUL.DAT", CatalogueFile({}));
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  for (Key key : {Key::Down, Key::PageDown, Key::Up, Key::PageUp, Key::Enter}) {
    s.Press(key);
    ASSERT_TRUE(s.WaitIdle()) << s.Dump();
    EXPECT_FALSE(s.Exited()) << s.Dump();
    EXPECT_EQ(s.Text(31, 25, 14), "Display Speed:") << s.Dump();
    // The closing record carries this marker, and with no entries it is the first record in the
    // file. It must not turn up as a name on any of the six list rows.
    for (int row = 16; row <= 21; ++row) {
      EXPECT_EQ(s.RowText(row).find("ENDFILEMARKER"), std::string::npos) << s.Dump();
    }
  }
  s.Press(Key::Escape);
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  s.Type("k");
  EXPECT_EQ(s.WaitExit(), 0) << s.Dump();
  EXPECT_TRUE(GivenBack(s));
}

// ---------------------------------------------------------------------------------------
// The catalogue's stops: message or report readable after the end, the exit code, and the
// terminal given back.

struct StopCase {
  // One way for the catalogue to stop the viewer. `prepare` fills a fresh, empty pack before the
  // viewer starts, and the exit code and screen are checked after it has ended.
  const char* name;
  std::function<void(const ScratchPack&)> prepare;
  int exitCode;
  const char* pattern;  // a regular expression the screen must hold, or nullptr for none
};

TEST(ShellCatalogue, StopsWithTheirMessagesAndExitCodes) {
  // The address in the report may be any, so it is matched as two groups of four upper-case
  // hexadecimal digits. The final dot is escaped to stand for itself.
  const char* kRuntime100 = "Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.";
  // The cases fall into three groups: a catalogue that cannot be opened as a file ends with code
  // 2, one that runs out before its closing record with 100, and one with more than 13 entries
  // with 0 and no message at all.
  const std::vector<StopCase> cases = {
      {"no ZUL.DAT", [](const ScratchPack&) {}, 2, kDatMissing},
      {"ZUL.DAT is a directory", [](const ScratchPack& p) { std::filesystem::create_directory(p.Path() + "/ZUL.DAT"); },
       2, kDatMissing},
      {"empty ZUL.DAT", [](const ScratchPack& p) { p.WriteFile("ZUL.DAT", ""); }, 100, kRuntime100},
      {"13 entries, no terminator",
       [](const ScratchPack& p) { p.WriteFile("ZUL.DAT", CatalogueFile(NumberedItems(13), false)); }, 100, kRuntime100},
      {"ends inside a record",
       [](const ScratchPack& p) {
         p.WriteFile("ZUL.DAT", CatalogueFile(NumberedItems(2), false) + std::string(500, 'x'));
       },
       100, kRuntime100},
      {"14 entries", [](const ScratchPack& p) { p.WriteFile("ZUL.DAT", CatalogueFile(NumberedItems(14))); }, 0,
       nullptr},
      {"25 entries", [](const ScratchPack& p) { p.WriteFile("ZUL.DAT", CatalogueFile(NumberedItems(25))); }, 0,
       nullptr},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchPack pack;
    c.prepare(pack);
    auto session = Launch(pack);
    TerminalSession& s = *session;
    EXPECT_EQ(s.WaitExit(), c.exitCode) << s.Dump();
    EXPECT_TRUE(GivenBack(s));
    const std::string screen = s.ScreenText();
    if (c.pattern) {
      // The search may match anywhere on the screen, so the message need not stand on a fixed row
      // after the terminal has been given back.
      EXPECT_TRUE(std::regex_search(screen, std::regex(c.pattern))) << s.Dump();
    } else {
      EXPECT_EQ(screen.find("Error in accessing"), std::string::npos) << s.Dump();
      EXPECT_EQ(screen.find("Runtime error"), std::string::npos) << s.Dump();
    }
    // The sound-card question must not have been asked: the catalogue is read first, and a bad one
    // ends the program before any key is needed.
    EXPECT_EQ(screen.find("Soundblaster"), std::string::npos) << "stopped before the prompt";
  }
}

TEST(ShellCatalogue, LoadsWhateverCaseItsNameHasAndIgnoresBytesAfterTheEnd) {
  const std::vector<CatalogueFileEntry> items = NumberedItems(3);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"zul.dat", CatalogueFile(items)},
      {"Zul.Dat", CatalogueFile(items)},
      {"ZUL.DAT", CatalogueFile(items) + CatalogueRecord("AFTER.ANS") + std::string(100, 'x')},
  };
  for (const auto& [fileName, bytes] : cases) {
    SCOPED_TRACE(fileName);
    ScratchPack pack;
    pack.WriteFile(fileName, bytes);
    auto session = Launch(pack);
    ASSERT_TRUE(ReachMenu(*session)) << session->Dump();
    // With three items, rows 19 to 21 must be blank, so a record taken from behind the end would
    // already fail here, where it would show as a fourth name on row 19.
    EXPECT_TRUE(ShowsSelection(*session, items, 1));
    EXPECT_FALSE(session->ScreenContains("AFTER.ANS")) << session->Dump();
  }
}

// ---------------------------------------------------------------------------------------
// Names and descriptions are shown, never obeyed.

TEST(ShellCatalogue, ControlAndEscapeBytesInEntriesAreDrawnAsGlyphs) {
  ScratchPack pack;
  // Some literals are split because a hexadecimal escape takes in every hexadecimal digit after
  // it: "\x9b" directly followed by "31m" would be read as one oversized number. The string with a
  // zero byte is given its length, 7, since it would otherwise end at that byte.
  const std::vector<CatalogueFileEntry> items = {
      {"\x1b[2J.ANS", "\x1b]2;owned\x9c\x01\x0e\x7f",
       std::string("\x9b"
                   "31m\x0c\0!",
                   7)},
      {"\x9b"
       "2J\x84\x90.ANS",
       "\x1b[1;1H\x1b[?1049l",
       "\x1b"
       "c\x0f"},
  };
  pack.WriteFile("ZUL.DAT", CatalogueFile(items));
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  // Code page 437 glyphs: 1B ←, 9C £, 01 ☺, 0E ♫, 7F ⌂, 9B ¢, 0C ♀, 00 blank, 84 ä, 90 É, 0F ☼.
  const std::vector<std::tuple<int, int, std::string>> first = {
      {10, 16, "←[2J.ANS"}, {10, 17, "¢2JäÉ.ANS"}, {28, 17, "←]2;owned£☺♫⌂"}, {28, 19, "¢31m♀ !"}};
  // Both names are visible while the first entry is selected, on rows 16 and 17, but the
  // descriptions shown are those of the first entry alone. The second entry's come after the Down
  // below.
  for (const auto& [column, row, glyphs] : first) {
    EXPECT_EQ(TextLike(s, column, row, glyphs), glyphs) << s.Dump();
  }
  EXPECT_EQ(s.Cell(10, 16).foreground, 10);
  EXPECT_EQ(s.Text(31, 25, 14), "Display Speed:");
  EXPECT_TRUE(s.AltScreenActive());

  s.Press(Key::Down);
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  const std::vector<std::tuple<int, int, std::string>> second = {
      {10, 16, "¢2JäÉ.ANS"}, {28, 17, "←[1;1H←[?1049l"}, {28, 19, "←c☼"}};
  for (const auto& [column, row, glyphs] : second) {
    EXPECT_EQ(TextLike(s, column, row, glyphs), glyphs) << s.Dump();
  }
  // The second entry's first description contains the sequence that leaves the alternate screen.
  // Had the terminal obeyed it, this would now be false.
  EXPECT_TRUE(s.AltScreenActive());
  EXPECT_EQ(s.BellCount(), 0);

  // None of the entries' bytes reached the terminal raw.
  const std::string& out = s.Output();
  // The session's output from its start is searched, not just what the last key caused. The
  // viewer's own control sequences therefore must not contain any of these strings either.
  for (const std::string& raw : std::vector<std::string>{"\x1b[2J.ANS", "\x1b]2;owned",
                                                         "\x9b"
                                                         "2J",
                                                         "\x9b"
                                                         "31m",
                                                         "\x1b[1;1H\x1b[?1049l",
                                                         "\x1b"
                                                         "c"}) {
    EXPECT_EQ(out.find(raw), std::string::npos) << "raw bytes of an entry sent to the terminal";
  }
}

// ---------------------------------------------------------------------------------------
// Ctrl-C and signals: the terminal is given back at every end.

struct BreakCase {
  // A place in the program at which to press Ctrl-C. `reach` brings a newly started session there
  // and reports a failure with the screen when it does not get that far.
  const char* where;
  std::function<::testing::AssertionResult(TerminalSession&)> reach;
};

TEST(ShellBreak, CtrlCEndsWithCaretCAndExitCode255) {
  const std::vector<BreakCase> cases = {
      {"at the start-up prompt",
       [](TerminalSession& s) {
         return s.WaitForText(8, 20, kSoundCardPrompt) && s.WaitIdle() ? ::testing::AssertionSuccess()
                                                                       : ::testing::AssertionFailure() << s.Dump();
       }},
      {"at \"Slam any key\"",
       [](TerminalSession& s) {
         if (!s.WaitForText(8, 20, kSoundCardPrompt)) return ::testing::AssertionFailure() << s.Dump();
         s.Type("n");
         return s.WaitForText(39, 24, " -Slam any key!-") && s.WaitIdle() ? ::testing::AssertionSuccess()
                                                                          : ::testing::AssertionFailure() << s.Dump();
       }},
      {"at the menu", [](TerminalSession& s) { return ReachMenu(s); }},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.where);
    ScratchPack pack(DemoPackDirectory());
    auto session = Launch(pack);
    TerminalSession& s = *session;
    ASSERT_TRUE(c.reach(s));
    s.Press(Key::CtrlC);
    EXPECT_EQ(s.WaitExit(), 255) << s.Dump();
    EXPECT_TRUE(GivenBack(s));
    // Looked for after the exit, so the mark must be left on the screen that the terminal returns
    // to.
    EXPECT_TRUE(s.ScreenContains("^C")) << s.Dump();
  }
}

TEST(ShellBreak, CtrlCInTheSameReadAsAnEscapeStillBreaks) {
  ScratchPack pack(DemoPackDirectory());
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  // Both bytes go out in one write, without waiting in between, so the Escape could be taken as
  // the start of an Alt key and hide the Ctrl-C behind it.
  s.SendRaw("\x1b\x03");  // Alt+Ctrl-C, or Escape and Ctrl-C together over a slow line
  EXPECT_EQ(s.WaitExit(), 255) << s.Dump();
  EXPECT_TRUE(GivenBack(s));
}

// Ctrl-C must not wait behind keys typed ahead: the keyboard sees it while the viewer is
// still busy with the first of them. Each Up in the text viewer reads its file again from
// the start, and this file's first line is a gigabyte (sparse: no disk is used).
TEST(ShellBreak, CtrlCActsAtOnceBehindTypeAhead) {
  using Clock = std::chrono::steady_clock;
  auto sinceMs = [](Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  };
  ScratchPack pack(DemoPackDirectory());
  const std::string info = pack.Path() + "/ZULINFO1.dat";
  // The file is made in three steps whose order matters: created empty, stretched to a gigabyte of
  // zero bytes, and then appended to. Opening it for plain output in the last step would cut it
  // back to nothing.
  pack.WriteFile("ZULINFO1.dat", "");
  std::filesystem::resize_file(info, std::uintmax_t{1} << 30);  // one line of NULs
  // The line break at the front ends the gigabyte line, and 99 short lines follow it, enough to
  // scroll through.
  std::string rest = "\r\n";
  for (int line = 2; line <= 100; ++line) rest += "Line " + std::to_string(line) + "\r\n";
  {
    // The inner block closes the stream, so the text has been handed to the file before the viewer
    // opens it.
    std::ofstream out(info, std::ios::binary | std::ios::app);
    out << rest;
  }
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  s.Press(Key::F1);
  ASSERT_TRUE(s.WaitForScreenText("Coded by", 60000)) << s.Dump();
  ASSERT_TRUE(s.WaitIdle(60000)) << s.Dump();
  // One Up is timed below and 30 more are typed ahead, 31 in all. Starting 40 lines down leaves
  // nine to spare, so that none of them meets the top, where it would have nothing to do.
  for (int i = 0; i < 40; ++i) s.Press(Key::Down);  // deep enough for 31 Ups that read again
  ASSERT_TRUE(s.WaitIdle(60000)) << s.Dump();
  const Clock::time_point firstUp = Clock::now();
  s.Press(Key::Up);
  ASSERT_TRUE(s.WaitIdle(60000)) << s.Dump();
  // The time of one Up gives the estimate for all 30 and with it the limit checked at the end, a
  // quarter of it held between 500 and 3000 ms. An Up of 400 ms makes 12000 and a limit of 3000;
  // one of 50 ms makes 1500, whose quarter, 375, is raised to 500.
  const int typeAheadMs = 30 * sinceMs(firstUp);

  for (int i = 0; i < 30; ++i) s.Press(Key::Up);
  // Gives the viewer time to begin on the first Up, so that Ctrl-C arrives while it is at work and
  // the other keys are still waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const Clock::time_point ctrlC = Clock::now();
  s.Press(Key::CtrlC);
  // The wait is longer than all the Ups would take. A break that does queue behind them thus still
  // ends the program here and is reported by the time check as late, not as a program that hangs.
  EXPECT_EQ(s.WaitExit(typeAheadMs + 60000), 255) << s.Dump();
  const int tookMs = sinceMs(ctrlC);
  // Generous for a loaded machine, yet well short of working through the 30 Ups.
  EXPECT_LT(tookMs, std::clamp(typeAheadMs / 4, 500, 3000)) << "30 Ups take about " << typeAheadMs << " ms";
  EXPECT_TRUE(GivenBack(s));
  EXPECT_TRUE(s.ScreenContains("^C")) << s.Dump();
}

TEST(ShellBreak, SignalsGiveTheTerminalBack) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE(strsignal(signalNumber));
    ScratchPack pack(DemoPackDirectory());
    auto session = Launch(pack);
    TerminalSession& s = *session;
    ASSERT_TRUE(ReachMenu(s));
    s.Signal(signalNumber);
    const int code = s.WaitExit();
    // -1 means that the program has not ended in time. Which code a signal leaves is not fixed
    // here, just that the process ends and the terminal is restored, even on a segmentation fault.
    EXPECT_NE(code, -1) << "still running\n" << s.Dump();
    EXPECT_TRUE(GivenBack(s));
  }
}

// ---------------------------------------------------------------------------------------
// The terminal around the 80x25 screen.

TEST(ShellTerminal, OutputThatIsNotATerminalGetsOneLineOnStandardError) {
  ScratchPack pack(DemoPackDirectory());
  SessionOptions options;
  options.workingDirectory = pack.Path();
  // The session runs a shell, which in turn starts the viewer with both its outputs sent to files.
  // The word after the script becomes $0, so the program's path needs no quoting inside the
  // script.
  options.program = "/bin/sh";
  options.arguments = {"-c",
                       "\"$0\" > out.txt 2> err.txt; echo \"rc=$?\"; "
                       "echo \"lines=$(wc -l < err.txt) bytes=$(wc -c < out.txt)\"",
                       std::getenv("ZULK_BINARY") ? std::getenv("ZULK_BINARY") : "zulk"};
  TerminalSession s(options);
  // This is the shell's own status, which is 0 because its last command is an echo. The viewer's
  // status is the number printed after "rc=" on row 1.
  ASSERT_EQ(s.WaitExit(), 0) << s.Dump();
  // The blank at the end is part of the comparison, which covers 16 cells: one line on standard
  // error, and not a single byte on standard output.
  EXPECT_EQ(s.Text(1, 2, 16), "lines=1 bytes=0 ") << s.Dump();
  EXPECT_EQ(s.Text(1, 1, 3), "rc=");
  // Five cells with the closing blank, so that exactly 0 is ruled out and any other status passes.
  EXPECT_NE(s.Text(1, 1, 5), "rc=0 ") << s.Dump();
}

// On a terminal without colours the legend's unlit keys (dark grey) must not stand out
// above its lit ones (light grey): only the bright colours are bold.
TEST(ShellTerminal, AMonochromeTerminalShowsBrightnessNotItsReverse) {
  ScratchPack pack(DemoPackDirectory());
  // The colour session serves as the key: it tells which cells of the legend are dark or light
  // grey, and the same columns are then read in the monochrome one, where the colour can no longer
  // be seen.
  auto colour = Launch(pack);
  ASSERT_TRUE(ReachMenu(*colour));
  SessionOptions options;
  options.workingDirectory = pack.Path();
  options.environment = {{"TERM", "xterm-mono"}};
  TerminalSession mono(options);
  ASSERT_TRUE(ReachMenu(mono));
  int darkGrey = 0, lightGrey = 0;
  for (int column = 1; column <= 80; ++column) {
    const TerminalCell shown = colour->Cell(column, 24);
    if (shown.glyph == " " || shown.background != 0) continue;
    if (shown.foreground == 8) ++darkGrey;
    if (shown.foreground == 7) ++lightGrey;
    if (shown.foreground == 7 || shown.foreground == 8) {
      EXPECT_FALSE(mono.Cell(column, 24).bold) << "column " << column << "\n" << mono.Dump();
    }
  }
  // The loop checks nothing on a row without grey cells, so both greys must have been met for its
  // result to mean anything.
  EXPECT_GT(darkGrey, 0) << colour->Dump();
  EXPECT_GT(lightGrey, 0) << colour->Dump();
  EXPECT_TRUE(mono.Cell(31, 25).bold) << "\"Display Speed:\" is white\n" << mono.Dump();
}

TEST(ShellTerminal, ALargerTerminalShowsTheScreenCentred) {
  ScratchPack pack(DemoPackDirectory());
  const std::vector<CatalogueFileEntry> items = ReadCatalogue(pack.Path() + "/ZUL.DAT");
  ASSERT_FALSE(items.empty());
  // 31 rows leave six over and 100 columns leave 20, so the screen moves down by 3 and right by
  // 10. It covers rows 4 to 28 and columns 11 to 90, and the first name moves from column 10, row
  // 16 to column 20, row 19.
  auto session = Launch(pack, {}, {}, 31, 100);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s, AnswerNo, 10, 3));
  EXPECT_EQ(TextLike(s, 20, 19, items[0].fileName), items[0].fileName) << s.Dump();
  EXPECT_EQ(s.Cell(20, 19).foreground, 10);
  // Outside the 80x25 screen nothing is drawn.
  for (int row : {1, 2, 3, 29, 30, 31}) EXPECT_EQ(s.RowText(row), std::string(100, ' ')) << row;
  // The first, a middle and the last row of the screen, each with the ten columns to its left and
  // to its right.
  for (int row : {4, 16, 28}) {
    EXPECT_EQ(s.Text(1, row, 10), std::string(10, ' ')) << row;
    EXPECT_EQ(s.Text(91, row, 10), std::string(10, ' ')) << row;
  }
}

TEST(ShellTerminal, ASmallTerminalGetsANoticeUntilItIsLargeEnough) {
  ScratchPack pack(DemoPackDirectory());
  auto session = Launch(pack, {}, {}, 24, 80);
  TerminalSession& s = *session;
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  EXPECT_FALSE(s.ScreenContains("Soundblaster")) << s.Dump();
  // Built in the form in which the screen text comes, 80 cells and a line break for each of the 24
  // rows. In any other form the two would differ even on an empty screen, and the check would
  // prove nothing.
  std::string blank;
  for (int row = 1; row <= 24; ++row) blank += std::string(80, ' ') + "\n";
  EXPECT_NE(s.ScreenText(), blank) << "a blank screen is no notice";
  // One row more makes the 25 that the screen needs. The same session must then carry on to the
  // menu without a restart.
  s.Resize(25, 80);
  ASSERT_TRUE(ReachMenu(s)) << "the screen is shown again once the terminal is large enough";
}

// ---------------------------------------------------------------------------------------
// Program items: the terminal as the child leaves it is not the viewer's.

// Writes the program item `name` as the shell script `script`, starts the viewer on the
// pack, runs the selected item from the menu and waits until the menu is back.
std::unique_ptr<TerminalSession> RunProgramItem(const ScratchPack& pack, const std::string& name,
                                                const std::string& script) {
  // The caller must already have written a catalogue with `name` as its first entry, since the
  // item run is the one selected when the menu opens.
  pack.WriteFile(name, script);
  std::filesystem::permissions(pack.Path() + "/" + name, std::filesystem::perms::owner_all);
  auto session = Launch(pack);
  TerminalSession& s = *session;
  // The checks here are EXPECTs because an ASSERT returns without a value and so does not compile
  // in a function that returns one. A failure therefore does not stop the test, and the callers
  // ask for it themselves.
  EXPECT_TRUE(ReachMenu(s));
  s.Press(Key::Enter);
  EXPECT_TRUE(s.WaitForText(31, 25, "Display Speed:")) << s.Dump();
  EXPECT_TRUE(s.WaitIdle()) << s.Dump();
  return session;
}

TEST(ShellProgramItem, TerminalModesAChildLeavesOnAreResetAndTheTitleRestored) {
  ScratchPack pack;
  pack.WriteFile("ZUL.DAT",
                 CatalogueFile({{"CHILD.EXE", "A child", "leaves modes on"}, {"OTHER.ANS", "Second", "entry"}}));
  // Title, mouse, bracketed paste, cursor keys and keypad, origin, wrap off, red.
  auto session = RunProgramItem(pack, "CHILD.EXE",
                                "#!/bin/sh\n"
                                "printf '\\033]2;CHILD TITLE\\007\\033[?1000h\\033[?1006h\\033[?2004h"
                                "\\033[?1h\\033=\\033[?6h\\033[?7l\\033[31mCHILD RAN'\n");
  TerminalSession& s = *session;
  ASSERT_FALSE(::testing::Test::HasFailure());

  const std::string& out = s.Output();
  const std::size_t child = out.find("CHILD RAN");
  ASSERT_NE(child, std::string::npos) << "the child did not run";
  // Searches backwards from the child's own text, so the title must have been saved before the
  // child could change it.
  EXPECT_NE(out.rfind("\x1b[22;0t", child), std::string::npos) << "title pushed before the child";
  // Just the output behind the child's text counts. The same resets sent earlier, for instance at
  // start-up, would not undo what the child switched on.
  const std::string after = out.substr(child);
  for (const char* reset : {"\x1b[?1000l", "\x1b[?1006l", "\x1b[?2004l", "\x1b[?1l", "\x1b>", "\x1b[?6l", "\x1b[?7h",
                            "\x1b[0m", "\x1b[23;0t"}) {
    // The message leaves out the first byte, the Escape, so that the missing sequence can be read
    // in the test log and does not act on the terminal showing it.
    EXPECT_NE(after.find(reset), std::string::npos) << "no " << reset + 1 << " after the child";
  }
  // The viewer's own application keypad mode comes back after the reset, and keys act.
  EXPECT_NE(after.find("\x1b[?1h", after.find("\x1b[?1l")), std::string::npos);
  s.Press(Key::Down);
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  EXPECT_EQ(s.Text(10, 16, 9), "OTHER.ANS") << s.Dump();
}

TEST(ShellProgramItem, CreditsLeftOnTheNormalScreenShowNothingOfWhatAChildDrewThere) {
  ScratchPack pack;
  pack.WriteFile("ZUL.DAT", CatalogueFile({{"FILL.EXE", "A child", "fills the screen"}}));
  // A child runs on the normal screen and leaves every row of it full.
  auto session = RunProgramItem(pack, "FILL.EXE",
                                "#!/bin/sh\n"
                                "l=xxxxxxxxxxxxxxxxxxxxxxxxxx; l=$l$l$l\n"
                                "i=0; while [ $i -lt 25 ]; do\n"
                                "  printf '\\n%s' \"$l\"\n"
                                "  i=$((i + 1))\n"
                                "done\n");
  TerminalSession& s = *session;
  ASSERT_FALSE(::testing::Test::HasFailure());
  s.Press(Key::Escape);
  ASSERT_TRUE(s.WaitForScreenText("Press any key to leave the viewer")) << s.Dump();
  s.Press(Key::Enter);
  ASSERT_EQ(s.WaitExit(), 0) << s.Dump();
  // The checks below are about the normal screen, the one the child filled, so the alternate
  // screen must have been left before they are made.
  ASSERT_FALSE(s.AltScreenActive());
  EXPECT_FALSE(s.ScreenContains("xxx")) << s.Dump();
  const std::string screen = s.ScreenText();
  for (const std::string line : {"Original Ansi Artwork by:", " - Quillfern :  Textviewer  "}) {
    // The credit line is padded to the full 80 cells and its line break. The child left 78 letters
    // on each row, so a credit written over them without clearing the rest of its row would not
    // match.
    const std::string row = line + std::string(80 - line.size(), ' ') + "\n";
    EXPECT_NE(screen.find(row), std::string::npos) << line << "\n" << s.Dump();
  }
}

// ---------------------------------------------------------------------------------------
// Bad items: one the viewer cannot open or read is a missing one, and the viewer goes on.

TEST(ShellBadItem, AnItemOrInfoFileThatCannotBeReadIsTakenAsMissing) {
  ScratchPack pack;
  pack.WriteFile("ZUL.DAT", CatalogueFile({{"RE?L.ANS", "A wildcard", "name"}, {"REAL.NFO", "Text", "behind a link"}}));
  // A file that the pattern RE?L.ANS would match. The viewer must still report the item as
  // missing, which shows that the question mark in a name is not used to search for files.
  pack.WriteFile("REAL.ANS", "real art\r\n");
  // Both open, and the first read fails (a process's memory at address 0).
  std::filesystem::create_symlink("/proc/self/mem", pack.Path() + "/REAL.NFO");
  std::filesystem::create_symlink("/proc/self/mem", pack.Path() + "/ZULINFO1.dat");
  auto session = Launch(pack);
  TerminalSession& s = *session;
  ASSERT_TRUE(ReachMenu(s));
  s.Type("-");  // Pause: the paged display clears the screen before the box
  s.Press(Key::Enter);
  ASSERT_TRUE(s.WaitForScreenText("Something has fucked up!")) << s.Dump();
  s.Type("k");
  ASSERT_TRUE(s.WaitForText(31, 25, "Display Speed:")) << s.Dump();
  s.Press(Key::F1);
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  // F1 leads to the information file that cannot be read, and the menu must simply stay, with no
  // box to dismiss.
  EXPECT_TRUE(s.ScreenContains("Display Speed:")) << s.Dump();
  s.Press(Key::Down);
  s.Press(Key::Enter);
  ASSERT_TRUE(s.WaitIdle()) << s.Dump();
  // The unreadable text item is still the selected one, at the top of the list, and the viewer
  // keeps running.
  EXPECT_EQ(s.Text(10, 16, 8), "REAL.NFO") << s.Dump();
  EXPECT_FALSE(s.Exited()) << s.Dump();
}

}  // namespace
