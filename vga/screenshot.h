// F12 in either mode: the current screen as a PNG in the current directory, drawn as the
// window draws it (blinking text in its shown phase, no cursor), named after what is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "console/pixel_image.h"
#include "vga/vga_frame.h"

// What the screen shows, for the file name: an item's or information file's name, "menu",
// or "zulk" (the start and the end). Set by the shell as it opens and leaves things.
void SetScreenshotSubject(const std::string& name);
const std::string& ScreenshotSubject();

// Names the screenshots after `name` for its lifetime, then after what was named before.
class ScreenshotSubjectScope {
 public:
  explicit ScreenshotSubjectScope(const std::string& name) : previous_(ScreenshotSubject()) {
    SetScreenshotSubject(name);
  }
  ~ScreenshotSubjectScope() { SetScreenshotSubject(previous_); }
  ScreenshotSubjectScope(const ScreenshotSubjectScope&) = delete;
  ScreenshotSubjectScope& operator=(const ScreenshotSubjectScope&) = delete;

 private:
  std::string previous_;
};

// The file name for `subject`: its last path part without the extension ("ART/ZULK.ANS"
// gives "ZULK"), characters other than letters, digits, '-' and '_' as '_', then ".png".
// `attempt` 2, 3, ... gives "ZULK-2.png", "ZULK-3.png", ...
std::string ScreenshotFileName(const std::string& subject, int attempt);

// Where screenshots go: the current directory (the default, "") or the folder given. A
// viewer started on a PATH works in the pack's folder, or in an archive's private copy that
// is removed at the end, so it keeps them in the folder it was started from.
void SetScreenshotFolder(const std::string& folder);

// Draws the virtual screen and writes it under the first free name in the screenshot
// folder (never over an existing file). Returns the name, or nothing on failure.
std::optional<std::string> SaveScreenshot();
// Why the last SaveScreenshot saved nothing, in the system's words ("Permission denied").
const std::string& ScreenshotProblem();

// While a picture is shown instead of the screen, F12 saves it (as the display shows it:
// the window's scaled copy) rather than the screen; nullptr: the screen again. Not owned.
void SetScreenshotPicture(const PixelImage* picture);

// Makes F12 save a screenshot in whatever mode runs (installs the keyboard's hook). After
// each one `announce` (when set) gets the file's name, or nothing when none was written.
using ScreenshotAnnouncer = void (*)(const std::optional<std::string>& savedName);
void EnableScreenshotKey(ScreenshotAnnouncer announce = nullptr);
