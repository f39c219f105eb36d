// The ANSI display's writes without its timing: every file line and CR LF into the driver.
#include "art/ansi_replay.h"

#include "art/art_file.h"
#include "console/ansi_driver.h"
#include "console/dos_files.h"
#include "console/screen_buffer.h"

long ReplayAnsiFile(const std::string& fileName, const ArtOverrides& overrides) {
  const ArtFileInfo art = InspectArtFile(fileName);
  ScreenSetColumns(overrides.columns.value_or(art.ScreenColumns()));
  ScreenSetIceColors(overrides.iceColors.value_or(art.IceColors()));
  TextFile file;
  file.Open(fileName, art.Content());
  std::string block;
  long lines = 0;
  // Like the timed display, an empty file still gives one empty line.
  do {
    WriteArtLine(file, block, AnsiDriverWrite);
    ++lines;
  } while (!file.Eof());
  file.Close();
  return lines;
}
