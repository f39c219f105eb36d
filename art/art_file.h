// How the viewers take an art or text file of a pack: its SAUCE record, where its own
// content ends, and whether it is a UTF-8 copy of code page 437 to read back as such.
#pragma once

#include <optional>
#include <string_view>

#include "art/sauce.h"
#include "console/dos_files.h"
#include "console/screen_font.h"

struct ArtFileInfo {
  SauceLayout sauce;
  // No SAUCE block, and the content (up to its first Ctrl-Z) passes the UTF-8 survey.
  bool utf8 = false;

  TextContent Content() const { return {sauce.contentBytes, utf8}; }
  // The screen the art was drawn for: its SAUCE width (80 unless wide) and iCE flag.
  int ScreenColumns() const;
  bool IceColors() const;
  // What its SAUCE record asks of a pixel display: the font it names, letter spacing, aspect.
  ScreenArtLook ArtLook() const;
};

// What the user says over a file's SAUCE record (the dump tool's --width and --ice).
struct ArtOverrides {
  std::optional<int> columns;
  std::optional<bool> iceColors;
  std::optional<int> rows;  // the text mode of the font the user chose
};

// The art's screen for the time of its display: width, iCE colours, the look for pixel
// displays and the rows of its font's text mode (50 for "IBM VGA50") set on the virtual
// screen; 80x25, blink, the VGA palette and the VGA's look again when it goes, on every way
// out.
class ArtScreenMode {
 public:
  ArtScreenMode(const ArtFileInfo& art, const ArtOverrides& overrides = {});
  ~ArtScreenMode();
  ArtScreenMode(const ArtScreenMode&) = delete;
  ArtScreenMode& operator=(const ArtScreenMode&) = delete;
};

// Reads the file's tail and, without a SAUCE block, its content once for the survey. A file
// that cannot be opened gives an empty result; opening it to read says why.
ArtFileInfo InspectArtFile(std::string_view dosName);
