// The shell's state and its menu loop: full repaints, list cycles, and the effects of the
// key table (the table itself is in menu_rules.h).
#pragma once

#include <cstdint>
#include <string>

#include "shell/catalogue.h"
#include "shell/pack.h"

// The design's names for the menu's state: faces over the fields of `Menu` (shell/pack.h).
extern std::int32_t& SelectedEntry;
extern std::int16_t& DisplaySpeed;
extern std::int16_t& InfoFileCount;
extern EntryKind& LastEntryKind;
extern bool& FullRepaint;
extern bool& QuitRequested;
// Set once by the start-up prompt, for the whole run.
extern std::int16_t SoundCardFlag;

// The operations of the other parts that the menu calls. Tests put recorders in; the
// product uses DefaultMenuServices().
struct MenuServices {
  void (*showMenuImage)();
  void (*viewTextFile)(const std::string& fileName);
  void (*showAnsiPaged)(const std::string& fileName);
  void (*showAnsiTimed)(const std::string& fileName, int speed);
  void (*playModFile)(const std::string& fileName);
  void (*playVoiceFile)(const std::string& fileName);
  void (*showPicture)(const std::string& fileName);
  void (*showNoSoundBox)();
  void (*showOpenAreaBox)();
  void (*showGreetingsBox)();
  void (*showTeamBox)();
  void (*showHelpBox)();
  int (*runProgram)(const std::string& path, const std::string& argument);
  int (*runDosProgram)(const std::string& absolutePath);  // 0 when DOSBox ran it
};
MenuServices DefaultMenuServices();
extern MenuServices MenuCalls;

// The file F1..F6 opens in the running pack (Pack::InfoFileName).
std::string InfoFileName(int number);

// Menu picture, lit legend and speed indicator (label with 8 blanks).
void PaintMenu();
// Carries out one key code read in a list cycle.
void DispatchKey(std::uint8_t code);
// Enter on the selected entry.
void OpenSelectedEntry();
// Runs a program entry by its name relative to the current directory, then hides the cursor
// again: a DOS program through DOSBox (the error box when DOSBox cannot run), any other
// directly (never through a shell) with its own name as its one argument.
void RunProgramEntry(const std::string& fileName);
// Passes of a full repaint and list cycles until Escape.
void RunMenuLoop();
