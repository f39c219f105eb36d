// PSF and raw bitmap fonts, read through zlib so that gzipped ones open as they are.
#include "vga/font_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "vga/vga_fonts.h"

namespace {

constexpr std::size_t kLargestFontFile = 1 << 20;  // a 32-row font of 512 glyphs is 16 KiB
constexpr int kGlyphs = 256;

// The caller must have checked that four bytes are there. Widening each byte to unsigned first
// keeps the shift by 24 out of the sign bit.
std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
         std::uint32_t{bytes[at + 3]} << 24;
}

// The last step for all three formats. The rows are copied, so the font does not depend on `bytes`
// afterwards, and whatever follows the first 256 glyphs is ignored.
std::shared_ptr<const ScreenFont> Glyphs(std::span<const std::uint8_t> bytes, std::size_t offset, int height,
                                         std::string& why) {
  if (height < 1 || height > ScreenFont::kMaxHeight) {
    why = "its glyphs are " + std::to_string(height) + " rows high, not 1 to 32";
    return nullptr;
  }
  const std::size_t size = static_cast<std::size_t>(kGlyphs * height);
  // The offset is compared first because the subtraction is unsigned and would wrap around. With
  // offset 4 and height 16, a file of 4000 bytes leaves 3996 of the 4096 needed and is refused.
  if (bytes.size() < offset || bytes.size() - offset < size) {
    why = "it is cut short";
    return nullptr;
  }
  auto font = std::make_shared<ScreenFont>();
  font->height = height;
  font->rows.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
  return font;
}

}  // namespace

// The signatures are tried before the raw form, which has none and is known by its size alone.
std::shared_ptr<const ScreenFont> FontFromBytes(std::span<const std::uint8_t> bytes, std::string& why) {
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {  // PSF1: mode, height
    return Glyphs(bytes, 4, bytes[3], why);
  }
  if (bytes.size() >= 32 && Le32(bytes, 0) == 0x864AB572) {  // PSF2
    const std::uint32_t headerSize = Le32(bytes, 8), length = Le32(bytes, 16), charSize = Le32(bytes, 20),
                        height = Le32(bytes, 24), width = Le32(bytes, 28);
    if (width != 8) {
      why = "its glyphs are " + std::to_string(width) + " pixels wide, not 8";
      return nullptr;
    }
    if (length < kGlyphs) {
      why = "it has " + std::to_string(length) + " glyphs, not 256";
      return nullptr;
    }
    // At 8 pixels wide a row is one byte, so a glyph has as many bytes as rows. The upper bound is
    // checked before the height is narrowed to int; a height of 0 is left for Glyphs to refuse.
    if (charSize != height || height > static_cast<std::uint32_t>(ScreenFont::kMaxHeight)) {
      why = "its glyphs are " + std::to_string(height) + " rows high, not 1 to 32";
      return nullptr;
    }
    return Glyphs(bytes, headerSize, static_cast<int>(height), why);
  }
  // The height follows from the size: 4096 bytes are 256 glyphs of 16 rows.
  if (!bytes.empty() && bytes.size() % kGlyphs == 0 && bytes.size() / kGlyphs <= ScreenFont::kMaxHeight) {
    return Glyphs(bytes, 0, static_cast<int>(bytes.size() / kGlyphs), why);
  }
  why = "it is neither a PSF font nor 256 glyphs of 1 to 32 bytes";
  return nullptr;
}

std::shared_ptr<const ScreenFont> ReadFontFile(const std::string& path, std::string& why) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    why = std::strerror(errno != 0 ? errno : ENOENT);
    return nullptr;
  }
  // One byte more than allowed, so that a file over the limit can be told from one that just
  // reaches it. The limit is on the unpacked size, which keeps a small gzipped file from growing
  // without bound.
  std::vector<std::uint8_t> bytes(kLargestFontFile + 1);
  const int got = gzread(file, bytes.data(), static_cast<unsigned>(bytes.size()));
  int error = Z_OK;
  const char* message = gzerror(file, &error);
  // Copied into a string before gzclose, which frees the state that zlib's message belongs to.
  const std::string reason = got < 0 ? (error == Z_ERRNO ? std::strerror(errno) : message) : "";
  gzclose(file);
  if (got < 0) {
    why = reason;
    return nullptr;
  }
  if (static_cast<std::size_t>(got) > kLargestFontFile) {
    why = "it is too large for a font";
    return nullptr;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return FontFromBytes(bytes, why);
}

// A known name wins over a file of the same name. When neither works, the reason the file could
// not be read ends up in the message.
std::shared_ptr<const ScreenFont> FontByNameOrFile(const std::string& nameOrPath, std::string& why) {
  if (const ScreenFont* named = FontForSauceName(nameOrPath)) {
    // Compiled-in fonts live as long as the program: shared without owning.
    return std::shared_ptr<const ScreenFont>(std::shared_ptr<const ScreenFont>(), named);
  }
  std::string fileProblem;
  if (auto font = ReadFontFile(nameOrPath, fileProblem)) return font;
  why = "'" + nameOrPath + "' is no font name and no font file (" + fileProblem + ")";
  return nullptr;
}
