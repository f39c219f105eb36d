// What a picture file says of itself in its first bytes: its format and its size in
// pixels. Enough for the menu's description and for refusing a picture too large to
// decode before any decoder sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

enum class PictureFormat { Pcx, Gif, Png, Jpeg, Bmp };

struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  int width = 0;
  int height = 0;
};

// "PCX", "GIF", "PNG", "JPEG", "BMP".
const char* PictureFormatName(PictureFormat format);

// The header of the picture whose file starts with `bytes`, or nothing when they are no
// picture of the five formats, or one of no size. A JPEG's size is in a frame header that
// may come after other segments: it is looked for in the bytes given.
std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes);

// The same from the first 64 KiB of a file.
std::optional<PictureHeader> ReadPictureFileHeader(const std::string& path);

// "PNG picture, 640 x 480 pixels", for the menu.
std::string DescribePictureHeader(const PictureHeader& header);
