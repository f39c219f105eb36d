// Signatures and size fields of the five formats, as their specifications lay them out.
#include "viewers/picture_header.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// These four readers check no bounds; each format tests the size before calling them. The bytes 80
// 02 are 0x0280 = 640 here, and 02 80 are the same in Big16.
std::uint32_t Little16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | (b[at + 1] << 8u); }
std::uint32_t Big16(std::span<const std::uint8_t> b, std::size_t at) { return (b[at] << 8u) | b[at + 1]; }
std::uint32_t Little32(std::span<const std::uint8_t> b, std::size_t at) {
  return Little16(b, at) | (Little16(b, at + 2) << 16u);
}
std::uint32_t Big32(std::span<const std::uint8_t> b, std::size_t at) { return (Big16(b, at) << 16u) | Big16(b, at + 2); }

// Takes 64-bit sizes so that an unsigned 32-bit field above INT32_MAX, or a PCX whose last column
// lies before its first, arrives unchanged and is refused instead of wrapping.
std::optional<PictureHeader> Sized(PictureFormat format, std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  return PictureHeader{format, static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureHeader> Png(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes reach to the end of the height: signature 8, chunk length 4, chunk type 4, width 4,
  // height 4. IHDR has to be the first chunk.
  if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) return std::nullopt;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
  return Sized(PictureFormat::Png, Big32(b, 16), Big32(b, 20));
}

std::optional<PictureHeader> Gif(std::span<const std::uint8_t> b) {
  if (b.size() < 10 || b[0] != 'G' || b[1] != 'I' || b[2] != 'F' || b[3] != '8' || (b[4] != '7' && b[4] != '9') ||
      b[5] != 'a') {
    return std::nullopt;
  }
  // The size of the logical screen, on which the frames are laid, not that of the first frame.
  return Sized(PictureFormat::Gif, Little16(b, 6), Little16(b, 8));
}

std::optional<PictureHeader> Bmp(std::span<const std::uint8_t> b) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::uint32_t infoSize = Little32(b, 14);
  // The old 12-byte info header has 16-bit sizes; from 40 bytes on they are signed 32-bit ones.
  if (infoSize == 12) return Sized(PictureFormat::Bmp, Little16(b, 18), Little16(b, 20));
  if (infoSize < 40) return std::nullopt;
  const auto width = static_cast<std::int32_t>(Little32(b, 18));
  const auto height = static_cast<std::int32_t>(Little32(b, 22));  // negative: rows top down
  // Widened before the sign is turned, as the lowest 32-bit value has no positive counterpart: it
  // becomes 2147483648, which Sized refuses.
  return Sized(PictureFormat::Bmp, width, height < 0 ? -static_cast<std::int64_t>(height) : height);
}

std::optional<PictureHeader> Pcx(std::span<const std::uint8_t> b) {
  if (b.size() < 128 || b[0] != 0x0A || b[1] > 5 || b[1] == 1 || b[2] != 1) return std::nullopt;
  // The header holds the first and the last column and row, both inclusive, hence the 1: columns 0
  // to 639 are 640 pixels.
  const std::int64_t width = std::int64_t{Little16(b, 8)} - Little16(b, 4) + 1;
  const std::int64_t height = std::int64_t{Little16(b, 10)} - Little16(b, 6) + 1;
  return Sized(PictureFormat::Pcx, width, height);
}

// The frame header (SOF0..SOF15 but DHT, JPG and DAC) among the segments before the scan.
std::optional<PictureHeader> Jpeg(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  // `at` stands on the 0xFF of a marker at each turn, and the test makes the marker and its length
  // readable.
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end or scan before a frame
    const std::uint32_t length = Big16(b, at + 2);
    // The length counts its own two bytes. Refusing less keeps the segment layout sound.
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Marker 2, length 2, precision 1, height 2 and width 2 make 9 bytes; the height comes
      // before the width.
      if (at + 9 > b.size() || length < 7) return std::nullopt;
      return Sized(PictureFormat::Jpeg, Big16(b, at + 7), Big16(b, at + 5));
    }
    // On past the marker and its segment: one at 2 with a length of 16 leads to 20.
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

const char* PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::Pcx:
      return "PCX";
    case PictureFormat::Gif:
      return "GIF";
    case PictureFormat::Png:
      return "PNG";
    case PictureFormat::Jpeg:
      return "JPEG";
    case PictureFormat::Bmp:
      return "BMP";
  }
  return "";
}

std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes) {
  // The five formats begin with different bytes, so at most one reader accepts and their order
  // does not change the answer.
  for (auto reader : {Png, Gif, Jpeg, Bmp, Pcx}) {
    if (auto header = reader(bytes)) return header;
  }
  return std::nullopt;
}

std::optional<PictureHeader> ReadPictureFileHeader(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes(64 * 1024);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer makes the read fail, yet gcount has what came. Cutting the
  // buffer to it lets the size tests see the real length, not trailing zeros.
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return ReadPictureHeader(bytes);
}

std::string DescribePictureHeader(const PictureHeader& header) {
  return std::string(PictureFormatName(header.format)) + " picture, " + std::to_string(header.width) + " x " +
         std::to_string(header.height) + " pixels";
}
