// The menu's key table and Enter table as pure functions: from the state and one key code
// to the next state and the action to carry out. The effects live in menu_loop.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shell/catalogue.h"

// The information files behind F1..F6, names as the pack spells them.
inline constexpr std::array<std::string_view, 6> kInfoFileNames = {"ZULINFO1.dat", "ZULINFO2.dat", "ZULINFO3.dat",
                                                                   "ZULINFO4.dat", "ZULINFO5.DAT", "ZULINFO6.DAT"};

inline constexpr std::int16_t kMaxDisplaySpeed = 10;

struct MenuState {
  std::int32_t selectedEntry = 1;  // 1..entry count (stays 1 in an empty catalogue)
  std::int16_t displaySpeed = 1;   // 0 (page by page) .. 10
  bool operator==(const MenuState&) const = default;
};

enum class MenuAction : std::uint8_t {
  None,
  ViewInfoFile,           // F1..F6: `infoFile` says which
  ShowOpenAreaBox,        // F7
  ShowGreetingsBox,       // F8
  ShowTeamBox,            // F9
  ShowHelpBox,            // F10
  Quit,                   // Escape
  OpenEntry,              // Enter: by the entry's kind, see PlanEnter
  RewriteSpeedIndicator,  // "+" and "-": label with `indicatorBlanks` blanks, then the value
};

struct MenuStep {
  MenuState state;
  MenuAction action = MenuAction::None;
  int infoFile = 0;          // 1..6 with ViewInfoFile
  int indicatorBlanks = 0;   // 9 after "+", 10 after "-"
  bool fullRepaint = false;  // for OpenEntry the entry's kind decides (EnterRepaints)
  bool operator==(const MenuStep&) const = default;
};

// One dispatched key code. Codes match whether they came as a plain character or as the
// second code of an extended key; 0 and every code not in the table do nothing.
MenuStep NextMenuStep(const MenuState& state, std::uint8_t code, std::int32_t entryCount);

// What Enter does for an entry of a kind.
enum class EnterPlan : std::uint8_t {
  Nothing,  // not classified
  ShowPicture,
  ShowAnsiPaged,   // ANSI art at speed 0
  ShowAnsiTimed,   // ANSI art at speeds 1..10
  PlayModFile,     // MOD with a sound card
  ModWithoutCard,  // MOD without one: the no-sound box
  PlayVoiceFile,   // VOC with a sound card
  VocWithoutCard,  // VOC without one: the no-sound box
  ViewTextFile,
  RunProgram,
};

EnterPlan PlanEnter(EntryKind kind, std::int16_t displaySpeed, std::int16_t soundCardFlag);
// Whether the menu is painted again after Enter on an entry of this kind.
bool EnterRepaints(EntryKind kind);

// A program entry's name that stays inside the pack's folder: relative (no leading '\' or
// '/', no drive letter) and its ".." parts never climb above the folder. Subfolders are fine.
bool ProgramNameStaysInPack(std::string_view fileName);
