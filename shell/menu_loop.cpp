// The menu loop and the effects of each key: viewers, players, boxes and program items.
#include "shell/menu_loop.h"

#include <climits>
#include <filesystem>
#include <optional>

#include "art/ansi_survey.h"
#include "console/ansi_driver.h"
#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/names.h"
#include "console/platform.h"
#include "console/text_console.h"
#include "console/timer.h"
#include "screens/popup_boxes.h"
#include "screens/screen_image.h"
#include "shell/dos_program.h"
#include "shell/folder_catalogue.h"
#include "shell/menu_rules.h"
#include "shell/menu_screen.h"
#include "shell/nested_menu.h"
#include "shell/unshown_kinds.h"
#include "vga/screenshot.h"
#include "viewers/ansi_display.h"
#include "viewers/picture_viewer.h"
#include "viewers/playback.h"
#include "viewers/text_viewer.h"

std::int32_t& SelectedEntry = Menu.selectedEntry;
std::int16_t& DisplaySpeed = Menu.displaySpeed;
std::int16_t& InfoFileCount = Menu.infoFileCount;
EntryKind& LastEntryKind = Menu.lastEntryKind;
bool& FullRepaint = Menu.fullRepaint;
bool& QuitRequested = Menu.quitRequested;
std::int16_t SoundCardFlag = 0;

MenuServices DefaultMenuServices() {
  MenuServices services{};
  services.showMenuImage = [] { ShowScreenImage(MenuImage); };
  services.viewTextFile = ViewTextFile;
  services.showAnsiPaged = ShowAnsiPaged;
  services.showAnsiTimed = ShowAnsiTimed;
  services.playModFile = PlayModFile;
  services.playVoiceFile = PlayVoiceFile;
  services.showPicture = ShowPicture;
  services.showNoSoundBox = ShowNoSoundBox;
  services.showOpenAreaBox = ShowOpenAreaBox;
  services.showGreetingsBox = ShowGreetingsBox;
  services.showTeamBox = ShowTeamBox;
  services.showHelpBox = ShowHelpBox;
  services.runProgram = RunProgram;
  services.runDosProgram = RunDosProgram;
  return services;
}

MenuServices MenuCalls = DefaultMenuServices();

namespace {

// The four boxes return at once; the key that closes them is not dispatched (an extended
// key gives up only its 0 here, and its code reaches the next cycle).
void ShowBoxAndWait(void (*showBox)()) {
  showBox();
  ReadKey();
}

// Where `path` really is (links followed) lies below the current folder.
bool InsideCurrentFolder(const std::string& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(".", error);
  if (error) return false;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  if (error) return false;
  const std::filesystem::path relative = file.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// FILE_ID.DIZ and .NFO files: a pack's words, which groups often colour with ANSI.
bool IsInfoFileName(std::string_view fileName) {
  return EndsWithNoCase(fileName, ".DIZ") || EndsWithNoCase(fileName, ".NFO");
}

// Opened through a PATH, art that cannot be shown gets a notice instead of being drawn,
// and an info file coloured with ANSI goes through the ANSI display as art does. A pack
// started as its own viewer keeps the design's plan.
EnterPlan PlanThroughPath(EnterPlan plan, const std::string& fileName) {
  if (CurrentAnsiRules() != AnsiRules::ArtEditors) return plan;
  if (plan == EnterPlan::ShowAnsiPaged || plan == EnterPlan::ShowAnsiTimed) {
    if (const std::optional<std::string> kind = KindThatCannotBeShown(fileName)) {
      Menu.notice = CannotBeShownNotice(*kind);
      return EnterPlan::Nothing;
    }
  }
  if (plan == EnterPlan::ViewTextFile && IsInfoFileName(fileName) && FileHoldsAnsiSequences(fileName)) {
    return DisplaySpeed == 0 ? EnterPlan::ShowAnsiPaged : EnterPlan::ShowAnsiTimed;
  }
  return plan;
}

// The notice row: blank in the menu picture, between its title line and its frame.
constexpr int kNoticeRow = 13;
constexpr int kNoticeColor = 12;  // light red

// `text` centred on the notice row, every byte a glyph (a file name's may be anything).
void DrawNotice(const std::string& text) {
  const std::string shown = text.substr(0, kScreenColumns - 2);
  MoveCursor(static_cast<int>(kScreenColumns - shown.size()) / 2 + 1, kNoticeRow);
  SetTextColor(kNoticeColor);
  for (char c : shown) WriteGlyph(static_cast<std::uint8_t>(c));
}

}  // namespace

void PaintMenu() {
  MenuCalls.showMenuImage();
  InfoFileCount = RunningPack.InfoFileCount();  // counted when the pack was built
  DrawStatusBar(InfoFileCount, SoundCardFlag);
  WriteDisplaySpeedIndicator(DisplaySpeed, kIndicatorBlanksRepaint);
  if (!Menu.notice.empty()) {
    DrawNotice(Menu.notice);
    Menu.notice.clear();
  }
}

std::string InfoFileName(int number) { return RunningPack.InfoFileName(number); }

void RunProgramEntry(const std::string& fileName) {
  // A program that cannot be found or started returns to the menu without a message. Only
  // the pack's own programs run: a name or a link leading out of its folder cannot start.
  std::optional<std::string> path;
  if (ProgramNameStaysInPack(fileName) && OrdinaryFileExists(fileName)) {
    path = ResolveDosName(fileName);
  }
  if (path && !InsideCurrentFolder(*path)) {
    path.reset();
  }
  if (path) {
    // A bare name would be looked up along PATH; the item is the one in this directory.
    if (path->find('/') == std::string::npos) {
      *path = "./" + *path;
    }
    if (ProgramKindOfFile(*path) == ProgramKind::Dos) {
      // DOSBox mounts the item's folder, so it gets the whole path.
      std::error_code error;
      const std::filesystem::path absolute = std::filesystem::canonical(*path, error);
      if (error || MenuCalls.runDosProgram(absolute.string()) != 0) {
        ShowErrorBox();
        ReadKey();
      }
    } else {
      MenuCalls.runProgram(*path, fileName);
    }
    RunningPack.RecountInfoFiles();  // a program may write the pack's info files
  }
  HideCursor();
}

void OpenSelectedEntry() {
  if (!Catalogue.Holds(SelectedEntry)) {
    return;
  }
  if (Catalogue[SelectedEntry].place != ItemPlace::File) {
    OpenPlaceItem(NestedMenuLoop{RunMenuLoop, OpenSelectedEntry});  // a menu of its own, "..", or a search hit
    return;
  }
  const std::string fileName = Catalogue[SelectedEntry].fileName;
  const ScreenshotSubjectScope shown(fileName);
  LastEntryKind = Catalogue[SelectedEntry].kind;
  const EnterPlan plan = PlanThroughPath(PlanEnter(LastEntryKind, DisplaySpeed, SoundCardFlag), fileName);
  switch (plan) {
    case EnterPlan::Nothing:
      break;
    case EnterPlan::ShowAnsiPaged:
      MenuCalls.showAnsiPaged(fileName);
      break;
    case EnterPlan::ShowAnsiTimed:
      MenuCalls.showAnsiTimed(fileName, DisplaySpeed);
      break;
    case EnterPlan::PlayModFile:
    case EnterPlan::ModWithoutCard:
      Delay(50);
      if (plan == EnterPlan::PlayModFile) {
        MenuCalls.playModFile(fileName);
      } else {
        MenuCalls.showNoSoundBox();
      }
      Delay(10);
      ClearScreen();
      break;
    case EnterPlan::PlayVoiceFile:
    case EnterPlan::VocWithoutCard:
      if (plan == EnterPlan::PlayVoiceFile) {
        MenuCalls.playVoiceFile(fileName);
      } else {
        MenuCalls.showNoSoundBox();
      }
      ReadKey();  // the key that ended the playback, or one more after the box
      Delay(10);
      ClearScreen();
      break;
    case EnterPlan::ShowPicture:
      MenuCalls.showPicture(fileName);
      break;
    case EnterPlan::ViewTextFile:
      MenuCalls.viewTextFile(fileName);
      break;
    case EnterPlan::RunProgram:
      RunProgramEntry(fileName);
      break;
  }
  if (EnterRepaints(LastEntryKind)) {
    FullRepaint = true;
  }
}

void DispatchKey(std::uint8_t code) {
  if (code == '/' && RunningPack.fromListing) {
    SearchFromMenu(NestedMenuLoop{RunMenuLoop, OpenSelectedEntry});  // only a folder's menu: in a "ZUL.DAT" pack the key does nothing
    return;
  }
  MenuStep step =
      NextMenuStep(MenuState{SelectedEntry, DisplaySpeed}, code, Catalogue.EntryCount());
  SelectedEntry = step.state.selectedEntry;
  DisplaySpeed = step.state.displaySpeed;
  switch (step.action) {
    case MenuAction::None:
      break;
    case MenuAction::ViewInfoFile: {
      const std::string name = InfoFileName(step.infoFile);
      if (!name.empty()) {
        const ScreenshotSubjectScope shown(name);
        switch (PlanThroughPath(EnterPlan::ViewTextFile, name)) {
          case EnterPlan::ShowAnsiPaged:
            MenuCalls.showAnsiPaged(name);
            break;
          case EnterPlan::ShowAnsiTimed:
            MenuCalls.showAnsiTimed(name, DisplaySpeed);
            break;
          default:
            MenuCalls.viewTextFile(name);
            break;
        }
      }
      break;
    }
    case MenuAction::ShowOpenAreaBox:
      ShowBoxAndWait(MenuCalls.showOpenAreaBox);
      break;
    case MenuAction::ShowGreetingsBox:
      ShowBoxAndWait(MenuCalls.showGreetingsBox);
      break;
    case MenuAction::ShowTeamBox:
      ShowBoxAndWait(MenuCalls.showTeamBox);
      break;
    case MenuAction::ShowHelpBox:
      ShowBoxAndWait(MenuCalls.showHelpBox);
      break;
    case MenuAction::Quit:
      QuitRequested = true;
      break;
    case MenuAction::OpenEntry:
      OpenSelectedEntry();
      break;
    case MenuAction::RewriteSpeedIndicator:
      WriteDisplaySpeedIndicator(DisplaySpeed, step.indicatorBlanks);
      break;
  }
  if (step.fullRepaint) {
    FullRepaint = true;
  }
}

void RunMenuLoop() {
  const ScreenshotSubjectScope shown("menu");
  while (!QuitRequested) {
    PaintMenu();
    FullRepaint = false;
    while (!FullRepaint) {
      DrawEntryList(Catalogue, SelectedEntry);
      DispatchKey(static_cast<std::uint8_t>(ReadKey()));
    }
  }
}
