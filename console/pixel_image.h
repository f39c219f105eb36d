// A picture as pixels, for presenters that can show one instead of the text screen.
#pragma once

#include <cstdint>
#include <vector>

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
};
