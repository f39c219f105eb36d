// The key table and the Enter table as pure functions: the rules that matter by name, and
// every code against every kind of state.
#include "shell/menu_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each call builds a fresh MenuState, so nothing carries over between calls unless the test passes
// it back in. Tests that name no count run with thirteen entries.
MenuStep Step(std::int32_t selected, std::int16_t speed, std::uint8_t code, std::int32_t count = 13) {
  return NextMenuStep(MenuState{selected, speed}, code, count);
}

}  // namespace

// Codes 72 and 80 move by one, 73 and 81 by six, and the result is held to 1..count: PgUp from 4
// would give -2 and gives 1. Up, Down and PgUp ask for a repaint only when the selection changes;
// PgDn asks for none even when it moves from 1 to 7. An empty catalogue keeps the selection at 1.
TEST(MenuRules, MovementAndItsRepaints) {
  const struct {
    const char* what;
    std::int32_t from, count;
    std::uint8_t code;
    std::int32_t to;
    bool repaint;
  } cases[] = {
      {"Up", 5, 13, 72, 4, true},
      {"Up at 1", 1, 13, 72, 1, false},
      {"Down", 5, 13, 80, 6, true},
      {"Down at the last", 13, 13, 80, 13, false},
      {"PgUp", 13, 13, 73, 7, true},
      {"PgUp to at least 1", 4, 13, 73, 1, true},
      {"PgUp at 1", 1, 13, 73, 1, false},
      {"PgDn never repaints", 1, 13, 81, 7, false},
      {"PgDn to at most the last", 10, 13, 81, 13, false},
      {"PgDn at the last", 13, 13, 81, 13, false},
      {"one entry: Down", 1, 1, 80, 1, false},
      {"empty catalogue: Down", 1, 0, 80, 1, false},
      {"empty catalogue: PgDn", 1, 0, 81, 1, false},
      {"empty catalogue: Up", 1, 0, 72, 1, false},
      {"empty catalogue: PgUp", 1, 0, 73, 1, false},
      // Where the sums pass 16 bits, and at the listing's cap.
      {"PgDn near 32767", 32762, 32767, 81, 32767, false},
      {"Down past 32767", 32767, 100000, 80, 32768, true},
      {"PgDn past 32767", 32765, 100000, 81, 32771, false},
      {"PgDn at the cap", 500000, 500000, 81, 500000, false},
      {"Down at the cap", 500000, 500000, 80, 500000, false},
      {"PgUp from the cap", 500000, 500000, 73, 499994, true},
  };
  for (const auto& c : cases) {
    // Speed 3 goes in with every row, so the displaySpeed check below shows that movement leaves
    // it alone.
    MenuStep step = Step(c.from, 3, c.code, c.count);
    EXPECT_EQ(step.state.selectedEntry, c.to) << c.what;
    EXPECT_EQ(step.fullRepaint, c.repaint) << c.what;
    EXPECT_EQ(step.action, MenuAction::None) << c.what;
    EXPECT_EQ(step.state.displaySpeed, 3) << c.what;
  }
}

// The selection is fed back from step to step, so this catches a clamp that is right once but
// drifts over repeated pages.
TEST(MenuRules, PageWalks) {
  std::int32_t selected = 1;
  std::string walk;
  // 1 + 6 = 7, 7 + 6 = 13, then 19 is cut to 13.
  for (int i = 0; i < 3; ++i) {
    selected = Step(selected, 1, 81).state.selectedEntry;
    walk += std::to_string(selected) + " ";
  }
  // Back from 13: 7, then 1, then -5 is raised to 1.
  for (int i = 0; i < 3; ++i) {
    selected = Step(selected, 1, 73).state.selectedEntry;
    walk += std::to_string(selected) + " ";
  }
  EXPECT_EQ(walk, "7 13 13 7 1 1 ");
}

// The speed is a ring of eleven values, 0 to 10: '+' from 10 gives 0 and '-' from 0 gives 10.
TEST(MenuRules, DisplaySpeedWrapsBothWays) {
  const struct {
    std::int16_t from;
    std::uint8_t code;
    std::int16_t to;
    // The blank count follows the key, not the width of the number: '+' gives 9 and '-' gives 10,
    // even where both arrive at speed 10.
    int blanks;
  } cases[] = {
      {1, '+', 2, 9},  {9, '+', 10, 9}, {10, '+', 0, 9},  {0, '+', 1, 9},
      {2, '-', 1, 10}, {1, '-', 0, 10}, {0, '-', 10, 10}, {10, '-', 9, 10},
  };
  for (const auto& c : cases) {
    MenuStep step = Step(4, c.from, c.code);
    EXPECT_EQ(step.state.displaySpeed, c.to) << c.from << " " << c.code;
    EXPECT_EQ(step.action, MenuAction::RewriteSpeedIndicator);
    EXPECT_EQ(step.indicatorBlanks, c.blanks);
    EXPECT_FALSE(step.fullRepaint);
    EXPECT_EQ(step.state.selectedEntry, 4);
  }
}

TEST(MenuRules, FunctionKeysEscapeAndEnter) {
  for (int n = 1; n <= 6; ++n) {
    // Codes 59 to 64 select info files 1 to 6, so the file number is the code less 58.
    MenuStep step = Step(3, 1, static_cast<std::uint8_t>(58 + n));
    EXPECT_EQ(step.action, MenuAction::ViewInfoFile);
    EXPECT_EQ(step.infoFile, n);
    EXPECT_TRUE(step.fullRepaint);
  }
  // Enter is the one row without a repaint. NextMenuStep is not told the entry's kind, and the
  // repaint after Enter depends on that kind, which EnterRepaints answers.
  const struct {
    std::uint8_t code;
    MenuAction action;
    bool repaint;
  } cases[] = {
      {65, MenuAction::ShowOpenAreaBox, true},
      {66, MenuAction::ShowGreetingsBox, true},
      {67, MenuAction::ShowTeamBox, true},
      {68, MenuAction::ShowHelpBox, true},
      {27, MenuAction::Quit, true},
      {13, MenuAction::OpenEntry, false},
  };
  for (const auto& c : cases) {
    MenuStep step = Step(3, 1, c.code);
    // A uint8_t would be streamed as a character, and 27 or 13 would put a control character in
    // the message; int prints the number.
    EXPECT_EQ(step.action, c.action) << int(c.code);
    EXPECT_EQ(step.fullRepaint, c.repaint) << int(c.code);
    EXPECT_EQ(step.state, (MenuState{3, 1})) << int(c.code);
  }
  // The selection still reads 1 when the count is 0, but there is no entry 1 to open, so Enter
  // must give no action.
  EXPECT_EQ(Step(1, 1, 13, 0).action, MenuAction::None) << "Enter in an empty catalogue";
}

TEST(MenuRules, EveryCodeInEveryState) {
  // Codes outside the table change nothing; no code moves the selection out of
  // 1..count (1 in an empty catalogue) or the speed out of 0..10.
  const std::string tableCodes = std::string("\x0d\x1b+-") + ";<=>?@ABCD" + "HIPQ";
  for (std::int16_t count : {std::int16_t{0}, std::int16_t{1}, std::int16_t{6}, std::int16_t{13}}) {
    // The upper bound is at least 1, so the empty catalogue still gets a pass, with its selection
    // at 1.
    for (std::int16_t selected = 1; selected <= std::max<std::int16_t>(count, 1); ++selected) {
      for (std::int16_t speed = 0; speed <= 10; ++speed) {
        // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not
        // end.
        for (int code = 0; code <= 255; ++code) {
          MenuStep step = Step(selected, speed, static_cast<std::uint8_t>(code), count);
          EXPECT_GE(step.state.selectedEntry, 1);
          EXPECT_LE(step.state.selectedEntry, std::max<std::int16_t>(count, 1));
          EXPECT_GE(step.state.displaySpeed, 0);
          EXPECT_LE(step.state.displaySpeed, 10);
          // Code 0 counts as outside the table, since a string built from literals does not hold
          // their closing null.
          if (tableCodes.find(static_cast<char>(code)) == std::string::npos) {
            // Only the state is given, so the action, the repaint flag and the other members must
            // keep their defaults too. ASSERT ends the test at the first bad code instead of
            // reporting thousands.
            ASSERT_EQ(step, (MenuStep{MenuState{selected, speed}})) << "code " << code;
          }
        }
      }
    }
  }
}

// Speed matters only for AnsiArt, where 0 means paged and 1 or 10 timed; the sound card matters
// only for ModMusic and VocSound. EnterRepaints takes the kind alone, so a missing card still
// repaints.
TEST(MenuRules, EnterTable) {
  const struct {
    EntryKind kind;
    std::int16_t speed, soundCard;
    EnterPlan plan;
    bool repaint;
  } cases[] = {
      {EntryKind::AnsiArt, 0, 0, EnterPlan::ShowAnsiPaged, true},
      {EntryKind::AnsiArt, 1, 0, EnterPlan::ShowAnsiTimed, true},
      {EntryKind::AnsiArt, 10, 1, EnterPlan::ShowAnsiTimed, true},
      {EntryKind::ModMusic, 1, 1, EnterPlan::PlayModFile, true},
      {EntryKind::ModMusic, 1, 0, EnterPlan::ModWithoutCard, true},
      {EntryKind::VocSound, 0, 1, EnterPlan::PlayVoiceFile, true},
      {EntryKind::VocSound, 0, 0, EnterPlan::VocWithoutCard, true},
      {EntryKind::Picture, 1, 1, EnterPlan::ShowPicture, true},
      {EntryKind::Unclassified, 1, 1, EnterPlan::Nothing, false},
      {EntryKind::TextFile, 0, 0, EnterPlan::ViewTextFile, true},
      {EntryKind::Program, 5, 0, EnterPlan::RunProgram, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlanEnter(c.kind, c.speed, c.soundCard), c.plan) << int(c.kind);
    EXPECT_EQ(EnterRepaints(c.kind), c.repaint) << int(c.kind);
  }
}

// What counts is the depth along the way, not just where the name ends. A\B\..\..\HELLO.EXE goes
// 1, 2, 1, 0 and stays inside; A\..\..\B\HELLO.EXE drops to -1 and is refused although it goes
// down again. Both slashes separate parts, and a leading slash, a drive letter or an empty name is
// refused.
TEST(MenuRules, ProgramNamesThatStayInThePack) {
  const struct {
    const char* name;
    bool inside;
  } cases[] = {
      {"HELLO.EXE", true},
      {"TOOLS\\RUN.EXE", true},
      {"tools/run.exe", true},
      {"TOOLS\\..\\HELLO.EXE", true},
      {".\\HELLO.EXE", true},
      {"A\\B\\..\\..\\HELLO.EXE", true},
      {"..\\HELLO.EXE", false},
      {"../hello.exe", false},
      {"TOOLS\\..\\..\\HELLO.EXE", false},
      {"A\\..\\..\\B\\HELLO.EXE", false},
      {"\\DOS\\HELLO.EXE", false},
      {"/bin/true", false},
      {"C:\\HELLO.EXE", false},
      {"C:HELLO.EXE", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramNameStaysInPack(c.name), c.inside) << c.name;
  }
}
