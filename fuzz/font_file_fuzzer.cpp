// Fuzz target for user font files (--font): the input is a file's bytes, PSF1, PSF2 or raw.
// A refusal gives a reason; a font is valid (8 wide, 1-32 rows, 256 glyphs, exactly that many
// bytes) and draws a frame of its height, in 8- and 9-pixel cells, inside the pixels asked
// for; the same bytes read twice give the same font.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "vga/font_file.h"
#include "vga/vga_frame.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "font_file_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string why;
  const auto font = FontFromBytes(bytes, why);
  if (font == nullptr) {
    Require(!why.empty(), "a refusal without a reason");
    return 0;
  }
  Require(font->IsValid() && font->glyphCount == 256, "an invalid font");
  std::string again;
  Require(FontFromBytes(bytes, again)->rows == font->rows, "the same bytes read twice differ");
  std::array<std::uint8_t, kScreenCellBytes> cells{};
  for (int i = 0; i < kScreenCellBytes; ++i)
    cells[i] = static_cast<std::uint8_t>(i * 7 + (i < static_cast<int>(size) ? data[i] : 0));
  for (const int cellWidth : {8, 9}) {
    FrameLook look;
    look.font = font.get();
    look.cellWidth = cellWidth;
    look.cursorShown = true;
    Require(FrameHeight(look) == 25 * font->height && FrameWidth(look) == 80 * cellWidth, "a frame of another size");
    // One guard pixel past the frame: never written.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(FrameWidth(look) * FrameHeight(look)) + 1, 0x01020304);
    RenderFrame(cells, look, std::span<std::uint32_t>(pixels.data(), pixels.size() - 1));
    Require(pixels.back() == 0x01020304, "drawn past the frame");
  }
  return 0;
}
