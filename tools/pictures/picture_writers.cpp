// Each format written the plain way its specification allows: PCX 8-bit run-length with the
// 256-colour palette at the end, BMP 24-bit bottom-up, PNG through zlib, GIF through LZW,
// JPEG through SDL_image.
#include "tools/pictures/picture_writers.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdio>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

namespace {

// Low byte first, the order BMP and GIF both use. Bits above the sixteenth are dropped by the
// cast, so callers may hand in any 32-bit value.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// High byte first: PNG wants its chunk lengths, CRCs and image dimensions this way round, unlike
// the two writers above.
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

struct Indexed {
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> indices;
};

// Numbers colours in the order they first appear, ignoring the top byte of each pixel: red, blue,
// red gives the palette {red, blue} and the indices 0, 1, 0.
std::optional<Indexed> ToIndexed(const PixelImage& image) {
  Indexed out;
  std::map<std::uint32_t, std::uint8_t> index;
  for (std::uint32_t pixel : image.pixels) {
    auto found = index.find(pixel & 0xFFFFFF);
    if (found == index.end()) {
      // Tested before the colour is added, so exactly 256 colours still fit and the new index, at
      // most 255, survives the narrowing to a byte.
      if (out.palette.size() == 256) return std::nullopt;
      found = index.emplace(pixel & 0xFFFFFF, static_cast<std::uint8_t>(out.palette.size())).first;
      out.palette.push_back(pixel & 0xFFFFFF);
    }
    out.indices.push_back(found->second);
  }
  return out;
}

// The length counts the data alone, while the CRC covers the type and the data. They are joined in
// `typed` first so that one crc32 call sees both. `type` must have at least four characters.
void PngChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

std::vector<std::uint8_t> PngHeaderChunk(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> header;
  PutBig32(header, width);
  PutBig32(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  return header;
}

const std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// LZW as GIF wants it: 8-bit symbols, codes from 9 to 12 bits wide, a clear code when the
// table is full.
std::vector<std::uint8_t> GifLzw(const std::vector<std::uint8_t>& indices) {
  // Symbols take codes 0 to 255 and these two follow, so the first code free for a table entry is
  // 258.
  constexpr std::uint32_t kClear = 256, kEnd = 257;
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int count = 0;
  int width = 9;
  // Packs codes from the lowest bit up. Fewer than 8 bits are left between calls, so at most 7 +
  // 12 are held and `bits` cannot overflow. Emitting 256 at width 9 into an empty buffer writes
  // the byte 0x00 and keeps a single 1 bit.
  auto emit = [&](std::uint32_t code) {
    bits |= code << count;
    count += width;
    while (count >= 8) {
      bytes.push_back(static_cast<std::uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  std::map<std::uint32_t, std::uint32_t> table;  // (prefix code << 8 | symbol) -> code
  std::uint32_t next = kEnd + 1;
  emit(kClear);
  std::optional<std::uint32_t> prefix;
  for (std::uint8_t symbol : indices) {
    if (!prefix) {
      prefix = symbol;
      continue;
    }
    // The string matched so far plus one more symbol. While the table knows it, nothing is written
    // and its code becomes the new prefix; otherwise the prefix goes out and the longer string
    // gets the next code.
    const std::uint32_t key = *prefix << 8 | symbol;
    if (const auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    emit(*prefix);
    // Code 4095 has been given out and 12 bits can name no more. The clear code must go out before
    // `width` falls back to 9, because the decoder is still reading 12-bit codes at this point.
    if (next == 4096) {
      emit(kClear);
      table.clear();
      next = kEnd + 1;
      width = 9;
    } else {
      table[key] = next++;
      // The decoder adds each entry one code later than this side, so the width grows only once
      // `next` passes the power of two: handing out code 512 makes `next` 513, and the following
      // code is 10 bits wide.
      if (next > (1u << width) && width < 12) ++width;
    }
    prefix = symbol;
  }
  if (prefix) emit(*prefix);
  emit(kEnd);
  if (count > 0) bytes.push_back(static_cast<std::uint8_t>(bits));
  std::vector<std::uint8_t> blocks{8};  // minimum code size
  // The code stream is cut into blocks with a length byte in front: 600 bytes become 255, 255 and
  // 90. No block here is empty, since a zero length is what ends the data.
  for (std::size_t at = 0; at < bytes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, bytes.size() - at);
    blocks.push_back(static_cast<std::uint8_t>(n));
    blocks.insert(blocks.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  blocks.push_back(0);
  return blocks;
}

}  // namespace

// Four columns by three bands pick one of twelve colours, and `seed` rotates the choice. In an 8 x
// 6 picture with seed 0, pixel (5, 3) is in column 2 and band 1, so it takes entry 2 + 4 = 6,
// 0x00AAAA. `seed` should not be negative: % keeps the sign, and the index could fall below 0.
PixelImage TestPattern(int width, int height, int seed) {
  static constexpr std::uint32_t kColours[] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                               0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55};
  PixelImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t colour = kColours[(x * 4 / std::max(width, 1) + 4 * (y * 3 / std::max(height, 1)) + seed) % 12];
      // The diagonal starts again at the edge when the picture is taller than wide, and `seed`
      // moves it left. White is not in the table, so the line stands out against every block.
      if ((x + seed) % std::max(width, 1) == y % std::max(width, 1)) colour = 0xFFFFFF;
      image.pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
  }
  return image;
}

std::vector<std::uint8_t> PcxFile(const PixelImage& image) {
  const std::optional<Indexed> indexed = ToIndexed(image);
  if (!indexed) return {};
  const int bytesPerLine = image.width + (image.width & 1);  // even, as the format wants
  std::vector<std::uint8_t> out(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  // The header holds the last column and row, not the size: a width of 320 is stored as 319, the
  // bytes 0x3F and 0x01. The first column and row stay 0 from the zeroed header.
  out[8] = static_cast<std::uint8_t>(image.width - 1);
  out[9] = static_cast<std::uint8_t>((image.width - 1) >> 8);
  out[10] = static_cast<std::uint8_t>(image.height - 1);
  out[11] = static_cast<std::uint8_t>((image.height - 1) >> 8);
  out[12] = 72;
  out[14] = 72;
  out[65] = 1;
  out[66] = static_cast<std::uint8_t>(bytesPerLine);
  out[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
  out[68] = 1;
  for (int y = 0; y < image.height; ++y) {
    // Each row is cut out and packed by itself, so no run crosses from one row into the next. The
    // padding byte of an odd width is packed along with its row.
    std::vector<std::uint8_t> line(indexed->indices.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                                   indexed->indices.begin() + static_cast<std::ptrdiff_t>(y + 1) * image.width);
    line.resize(static_cast<std::size_t>(bytesPerLine), 0);
    for (std::size_t x = 0; x < line.size();) {
      std::size_t run = 1;
      while (x + run < line.size() && line[x + run] == line[x] && run < 63) ++run;
      // A byte with its top two bits set is a run count, with the length in the lower six bits,
      // hence the limit of 63. A single pixel of 0xC0 or more must therefore go out as a run of
      // one: 5, 5, 5, 200 becomes C3 05 C1 C8.
      if (run > 1 || line[x] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
      out.push_back(line[x]);
      x += run;
    }
  }
  // Readers look for this marker 769 bytes before the end of the file, so all 256 entries are
  // written, with black for the unused ones.
  out.push_back(0x0C);
  for (std::size_t i = 0; i < 256; ++i) {
    const std::uint32_t c = i < indexed->palette.size() ? indexed->palette[i] : 0;
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

std::vector<std::uint8_t> BmpFile(const PixelImage& image) {
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in 16.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
  const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(image.height);
  std::vector<std::uint8_t> out{'B', 'M'};
  // 54 is the 14-byte file header plus the 40-byte information header, and so also the offset of
  // the pixels.
  Put32(out, 54 + dataBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(image.width));
  Put32(out, static_cast<std::uint32_t>(image.height));
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // A positive height in the header means the bottom row comes first. Each pixel goes out blue,
  // green, red.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t c = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      out.push_back(static_cast<std::uint8_t>(c));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
      out.push_back(static_cast<std::uint8_t>(c >> 16));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(image.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<std::uint8_t> PngFile(const PixelImage& image) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t c = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      raw.push_back(static_cast<std::uint8_t>(c >> 16));
      raw.push_back(static_cast<std::uint8_t>(c >> 8));
      raw.push_back(static_cast<std::uint8_t>(c));
    }
  }
  // `packedSize` is the room available going into compress2 and the bytes used coming out.
  // Starting from compressBound leaves room for the worst case, and the resize below cuts off the
  // rest.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);
  std::vector<std::uint8_t> out(std::begin(kPngSignature), std::end(kPngSignature));
  PngChunk(out, "IHDR",
           PngHeaderChunk(static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height)));
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", {});
  return out;
}

// The surface borrows the pixels of `image` instead of copying them, so it is freed before
// returning. The JPEG passes through a temporary file, and a failure to create, save or open it
// gives an empty result.
std::vector<std::uint8_t> JpegFile(const PixelImage& image, int quality) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()),
                                                            image.width, image.height, 32, image.width * 4,
                                                            SDL_PIXELFORMAT_XRGB8888);
  if (surface == nullptr) return {};
  std::vector<std::uint8_t> out;
  // A writable array, because mkstemp puts the real name in place of the X's. Only the name is
  // needed, so the descriptor is closed at once.
  char path[] = "/tmp/zulk-jpeg-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) {
    close(fd);
    if (IMG_SaveJPG(surface, path, quality) == 0) {
      std::FILE* file = std::fopen(path, "rb");
      if (file != nullptr) {
        // An int, so that a 0xFF byte, which JPEG data is full of, is not mistaken for EOF.
        int c;
        while ((c = std::fgetc(file)) != EOF) out.push_back(static_cast<std::uint8_t>(c));
        std::fclose(file);
      }
    }
    std::remove(path);
  }
  SDL_FreeSurface(surface);
  return out;
}

std::vector<std::uint8_t> GifFile(int width, int height, const std::vector<GifFrame>& frames) {
  // One global palette of every frame's colours.
  PixelImage all{1, 0, {}};
  // All frames are joined into one long column of pixels, so the limit of 256 colours holds for
  // the whole animation, not for each frame.
  for (const GifFrame& frame : frames) all.pixels.insert(all.pixels.end(), frame.image.pixels.begin(), frame.image.pixels.end());
  all.height = static_cast<int>(all.pixels.size());
  std::optional<Indexed> colours = ToIndexed(all);
  if (!colours) return {};
  std::map<std::uint32_t, std::uint8_t> index;
  // Turns the palette round, from colour to index. It was built from these same frames, so the
  // lookup of each pixel further down always finds an entry.
  for (std::size_t i = 0; i < colours->palette.size(); ++i) index[colours->palette[i]] = static_cast<std::uint8_t>(i);

  std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, static_cast<std::uint32_t>(width));
  Put16(out, static_cast<std::uint32_t>(height));
  out.push_back(0xF7);  // a global table of 256 entries
  out.push_back(0);
  out.push_back(0);
  for (std::size_t i = 0; i < 256; ++i) {
    const std::uint32_t c = i < colours->palette.size() ? colours->palette[i] : 0;
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
  }
  // The loop extension is written only for an animation; its count of 0 means without end.
  if (frames.size() > 1) {
    const std::uint8_t loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    out.insert(out.end(), std::begin(loop), std::end(loop));
  }
  for (const GifFrame& frame : frames) {
    out.insert(out.end(), {0x21, 0xF9, 4, 0x04});  // disposal: leave the frame in place
    Put16(out, static_cast<std::uint32_t>(frame.delayCentiseconds));
    out.insert(out.end(), {0, 0});
    out.push_back(0x2C);
    Put16(out, static_cast<std::uint32_t>(frame.left));
    Put16(out, static_cast<std::uint32_t>(frame.top));
    Put16(out, static_cast<std::uint32_t>(frame.image.width));
    Put16(out, static_cast<std::uint32_t>(frame.image.height));
    out.push_back(0);
    std::vector<std::uint8_t> indices;
    for (std::uint32_t pixel : frame.image.pixels) indices.push_back(index[pixel & 0xFFFFFF]);
    const std::vector<std::uint8_t> data = GifLzw(indices);
    out.insert(out.end(), data.begin(), data.end());
  }
  out.push_back(0x3B);
  return out;
}

// The header chunk is well formed, with a correct CRC, so a reader gets as far as believing the
// size. Nothing is allocated for the claimed picture: the result is 33 bytes plus `bodyBytes`
// zeros.
std::vector<std::uint8_t> LyingPngFile(std::uint32_t width, std::uint32_t height, std::size_t bodyBytes) {
  std::vector<std::uint8_t> out(std::begin(kPngSignature), std::end(kPngSignature));
  PngChunk(out, "IHDR", PngHeaderChunk(width, height));
  const std::size_t header = out.size();
  out.resize(header + bodyBytes, 0);
  return out;
}

// `frames` and `width` must be at least 1: the first frame is filled in unconditionally, and the
// offsets are taken modulo the width, which keeps each pixel on the screen.
std::vector<std::uint8_t> GifBombFile(int width, int height, int frames) {
  std::vector<GifFrame> list(static_cast<std::size_t>(frames));
  // The first frame covers the screen (SDL_image sizes every frame by it), in one colour.
  list[0].image = PixelImage{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
  for (int i = 1; i < frames; ++i) {
    list[static_cast<std::size_t>(i)].image = PixelImage{1, 1, {i % 2 == 0 ? 0xFFFFFFu : 0x000000u}};
    list[static_cast<std::size_t>(i)].left = i % width;
    list[static_cast<std::size_t>(i)].delayCentiseconds = 2;
  }
  return GifFile(width, height, list);
}

bool WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // An empty file is written by opening it: fwrite may not be handed the null of an empty vector.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a failed write. Its result counts
  // too, as buffered bytes may only reach the disk here.
  return std::fclose(file) == 0 && ok;
}
