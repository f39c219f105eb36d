// The kinds of file no viewer here shows, by extension and by SAUCE record.
#include "shell/unshown_kinds.h"

#include <array>

#include "art/sauce.h"
#include "console/names.h"
#include "shell/folder_catalogue.h"

namespace {

struct UnshownKind {
  std::string_view extension;
  std::string_view name;
};

// Kinds art packs hold beside their art that have a name of their own in the notice.
constexpr std::array<UnshownKind, 12> kUnshownKinds = {{
    {"RIP", "RIPscrip graphics"},
    {"MP3", "MP3 audio"},
    {"OGG", "Ogg audio"},
    {"OPUS", "Opus audio"},
    {"FLAC", "FLAC audio"},
    {"WAV", "WAVE audio"},
    {"MID", "MIDI music"},
    {"MIDI", "MIDI music"},
    {"PRG", "Commodore program"},
    {"D64", "Commodore disk image"},
    {"SID", "SID music"},
    {"PDF", "PDF document"},
}};

std::string UpperExtensionOf(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return AsciiUppercase(base.substr(dot + 1));
}

}  // namespace

std::optional<std::string> KindThatCannotBeShown(std::string_view fileName) {
  const std::optional<EntryKind> kind = KindOfExtension(fileName);
  if (kind) {
    if (*kind != EntryKind::AnsiArt) return std::nullopt;
    // RIPscrip saved under an art name is vector graphics, not text to draw.
    const SauceLayout sauce = ReadSauce(fileName);
    if (sauce.record && sauce.record->IsRipScript()) return std::string("RIPscrip graphics");
    return std::nullopt;
  }
  const std::string extension = UpperExtensionOf(fileName);
  for (const UnshownKind& unshown : kUnshownKinds) {
    if (unshown.extension == extension) return std::string(unshown.name);
  }
  return extension.empty() ? std::string("unknown kind (no extension)") : "unknown kind (." + extension + ")";
}

std::string CannotBeShownNotice(const std::string& kind) { return "cannot be shown: " + kind; }
