// The viewer's entry point: the command line (before the terminal is touched), platform
// start-up, the sound unit, then the shell's main body.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "console/private_folder.h"
#include "terminal/terminal_startup.h"
#include "vga/font_file.h"
#include "vga/vga_fonts.h"
#include "vga/screenshot.h"
#include "vga/vga_choices.h"
#include "window/window_startup.h"
#include "shell/collection_commands.h"
#include "shell/command_line.h"
#include "shell/main_body.h"
#include "shell/pack_place.h"
#include "shell/window_start.h"
#include "window/window_keyboard.h"
#include "console/dos_files.h"
#include "shell/catalogue_file.h"
#include "sound/voice_unit.h"

#ifdef ZULK_SANITIZE
// LeakSanitizer lets pass what ncurses keeps of a screen that newterm() could not set up (an
// unknown TERM): the viewer ends right after it, with its message.
// So does it what libdbus keeps of SDL's try at a display that is not there (--window
// without a display ends right after it).
// The list of what it let pass is not printed: the test of that message counts its lines.
extern "C" const char* __lsan_default_suppressions() { return "leak:new_prescr\nleak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

// --font, --letter-spacing and --aspect for the window and the screenshots. A font that
// cannot be had ends the viewer as a PATH that cannot be read does.
void ChooseVgaLook(const CommandLine& commandLine) {
  VgaChoices choices;
  if (commandLine.font) {
    std::string why;
    choices.font = FontByNameOrFile(*commandLine.font, why);
    // Named, the VGA's 8x8 brings its 80x50 screen (and the EGA's its 80x43); a file does not.
    if (FontForSauceName(*commandLine.font) != nullptr) choices.textRows = TextRowsOfFontName(*commandLine.font);
    if (choices.font == nullptr) {
      std::fprintf(stderr, "zulk: --font: %s\n", QuotedArgument(why).c_str());
      std::exit(2);
    }
  }
  choices.letterSpacing = commandLine.letterSpacing;
  choices.aspect = commandLine.aspect;
  SetVgaChoices(std::move(choices));
}

// --graphics and --pixels over ZULK_GRAPHICS's defaults.
GraphicsRequest GraphicsRequestOf(const CommandLine& commandLine) {
  GraphicsRequest request;
  if (const char* value = std::getenv("ZULK_GRAPHICS"); value != nullptr) {
    if (const auto fromEnvironment = GraphicsRequestFromEnvironment(value)) {
      request = *fromEnvironment;
    } else {
      std::fprintf(stderr, "zulk: ZULK_GRAPHICS: '%s' is not auto, kitty, sixel, symbols, none or pixels\n",
                   QuotedArgument(value).c_str());
    }
  }
  if (commandLine.graphics) request.mode = GraphicsModeNamed(*commandLine.graphics).value_or(GraphicsMode::Auto);
  if (commandLine.pixels) request.pixels = true;
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine commandLine = ReadCommandLine(argc, argv);
  ChooseVgaLook(commandLine);
  RunCollectionCommand(commandLine);  // --index, --find --list: no screen
  RemoveFoldersOfEndedRuns();  // what a run killed with SIGKILL could not remove
  ShellStart start;
  RememberStartFolder();
  // The window with nothing to show (the desktop's menu, in the home folder): the demo pack.
  std::optional<std::string> path = commandLine.path;
  if (!path) {
    path = WindowPathWithoutPack(commandLine.window, commandLine.findWords.has_value(),
                                 OrdinaryFileExists(kCatalogueFileName), InstalledDemoPack());
  }
  const bool howToOpenArt = commandLine.window && !path && !commandLine.findWords && !OrdinaryFileExists(kCatalogueFileName);
  if (path) {
    // F12's pictures stay where the user started, not in the pack's folder or the archive's
    // copy that goes at the end.
    std::error_code error;
    SetScreenshotFolder(std::filesystem::current_path(error).string());
    // A folder, a file or an unpacked archive: changed to before the terminal is touched.
    PackPlace place = EnterPackPlace(*path);
    start.pathGiven = true;
    start.firstFile = place.firstFile;
    start.folderListing = std::move(place.listing);
    ListFolderWithoutCatalogue(start);
  } else if (commandLine.findWords) {
    start.pathGiven = true;  // a menu of its own, not the current folder's "ZUL.DAT"
    start.listedPack = PackOfFoundFiles(*commandLine.findWords);
  }
  if (commandLine.window) {
    StartWindowConsole();
    EnableScreenshotKey(AnnounceScreenshotInWindow);
    TheWindowKeyboard().OnDrop(OpenDroppedPath);
    if (howToOpenArt) ShowHowToOpenArt();
  } else {
    StartTextConsole(GraphicsRequestOf(commandLine));
    EnableScreenshotKey();
  }
  StartSoundUnit();
  RunShellMainBodyFor(std::move(start));
}
