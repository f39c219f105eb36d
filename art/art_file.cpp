// One look at an art or text file before it is shown: the SAUCE tail, then the UTF-8 survey.
#include "art/art_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/screen_buffer.h"
#include "console/utf8_to_cp437.h"

namespace {

constexpr std::size_t kSurveyBlockBytes = 64 * 1024;

// The survey over the bytes the text reader would take: up to `contentBytes` and the first
// Ctrl-Z, whatever stands behind it being no part of the text.
bool SurveySaysUtf8(std::string_view dosName, std::uint64_t contentBytes) {
  RecordFile file;
  if (file.TryOpen(dosName, 1) != 0) return false;
  Utf8Survey survey;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<std::uint64_t>(contentBytes, kSurveyBlockBytes)));
  for (std::uint64_t left = contentBytes; left > 0;) {
    const std::size_t got =
        file.ReadBlock(block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size())));
    if (got == 0) break;
    left -= got;
    const void* ctrlZ = std::memchr(block.data(), 0x1A, got);
    const std::size_t text =
        ctrlZ ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(ctrlZ) - block.data()) : got;
    survey.Feed(std::span(block.data(), text));
    // Code page 437 art is rejected within its first line or so; its rest is not read.
    if (ctrlZ || survey.Rejected()) break;
  }
  file.Close();
  return survey.IsCp437Text();
}

}  // namespace

ArtFileInfo InspectArtFile(std::string_view dosName) {
  ArtFileInfo info;
  info.sauce = ReadSauce(dosName);
  info.utf8 = !info.sauce.blockFound && SurveySaysUtf8(dosName, info.sauce.contentBytes);
  return info;
}

int ArtFileInfo::ScreenColumns() const { return sauce.record ? SauceScreenColumns(*sauce.record) : kScreenColumns; }

bool ArtFileInfo::IceColors() const { return sauce.record && sauce.record->IceColors(); }

ScreenArtLook ArtFileInfo::ArtLook() const {
  ScreenArtLook look;
  if (!sauce.record) return look;
  look.fontName = sauce.record->fontName;
  switch (sauce.record->LetterSpacing()) {
    case SauceLetterSpacing::EightPixel:
      look.letterSpacing = 8;
      break;
    case SauceLetterSpacing::NinePixel:
      look.letterSpacing = 9;
      break;
    default:
      break;
  }
  switch (sauce.record->AspectRatio()) {
    case SauceAspectRatio::Stretch:
      look.aspect = PixelAspect::Stretch;
      break;
    case SauceAspectRatio::Square:
      look.aspect = PixelAspect::Square;
      break;
    default:
      break;
  }
  return look;
}

ArtScreenMode::ArtScreenMode(const ArtFileInfo& art, const ArtOverrides& overrides) {
  ScreenSetColumns(overrides.columns.value_or(art.ScreenColumns()));
  ScreenSetIceColors(overrides.iceColors.value_or(art.IceColors()));
  ScreenArtLook look = art.ArtLook();
  ScreenSetRows(overrides.rows.value_or(TextRowsOfFontName(look.fontName)));
  ScreenSetArtLook(std::move(look));
}

ArtScreenMode::~ArtScreenMode() {
  ScreenSetArtLook({});
  ScreenSetIceColors(false);
  ScreenSetPalette(kVgaPalette);  // a palette the art brought goes with it
  ScreenSetColumns(kScreenColumns);
  ScreenSetRows(kScreenRows);
}
