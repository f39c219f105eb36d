// Sixel: bands of six pixel rows, each band one pass per colour ('#n', then six-bit columns
// as '?'+bits with '!count' for runs, '$' back to the band's start, '-' to the next band).
// Kitty: APC commands "ESC _ G keys ; payload ESC \", the payload at most 4096 base64 bytes.
#include "terminal/pixel_encoders.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

void AppendNumber(std::string& out, std::uint32_t value) { out += std::to_string(value); }

// Sixel colours are percentages.
std::uint32_t Percent(std::uint32_t channel) { return (channel * 100 + 127) / 255; }

// The squared distance over the three channels. No root is taken because the results are only
// compared, and the largest, 3 * 255 * 255 = 195075, fits an int.
int Distance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    sum += d * d;
  }
  return sum;
}

// A run of four is the first that the count form shortens: "!4~" is three characters against four,
// while a run of three would gain nothing.
void AppendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out += '!';
    AppendNumber(out, static_cast<std::uint32_t>(count));
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = (bytes[i] << 16u) | (bytes[i + 1] << 8u) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += kBase64[v >> shift & 63];
  }
  // One byte left over fills two characters and two bytes fill three, padded to four with '='. The
  // byte 0x4D gives 19 and 16, so "TQ==". Empty input matches neither branch and gives an empty
  // string.
  if (i + 1 == bytes.size()) {
    const std::uint32_t v = bytes[i] << 16u;
    out += kBase64[v >> 18 & 63];
    out += kBase64[v >> 12 & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t v = (bytes[i] << 16u) | (bytes[i + 1] << 8u);
    out += kBase64[v >> 18 & 63];
    out += kBase64[v >> 12 & 63];
    out += kBase64[v >> 6 & 63];
    out += '=';
  }
  return out;
}

}  // namespace

std::string EncodeSixel(std::span<const std::uint32_t> pixels, int width, int height, int registers, int left,
                        int top) {
  registers = std::clamp(registers, 2, 256);
  // The colours by use; beyond the registers, each goes to its nearest kept one.
  std::unordered_map<std::uint32_t, std::uint32_t> uses;
  for (std::uint32_t p : pixels) ++uses[p & 0xFFFFFF];
  std::vector<std::pair<std::uint32_t, std::uint32_t>> byUse(uses.begin(), uses.end());
  // Equal counts are ordered by colour value, because the map's own order is unspecified and the
  // same pixels should give the same registers.
  std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  const std::size_t kept = std::min<std::size_t>(byUse.size(), static_cast<std::size_t>(registers));
  std::unordered_map<std::uint32_t, int> registerOf;
  for (std::size_t i = 0; i < kept; ++i) registerOf[byUse[i].first] = static_cast<int>(i);
  for (std::size_t i = kept; i < byUse.size(); ++i) {
    int best = 0;
    // The strict comparison lets the more used colour win a tie, as byUse is sorted by use.
    for (std::size_t k = 1; k < kept; ++k) {
      if (Distance(byUse[i].first, byUse[k].first) < Distance(byUse[i].first, byUse[best].first)) {
        best = static_cast<int>(k);
      }
    }
    registerOf[byUse[i].first] = best;
  }

  // P2 = 1: pixels no colour sets stay as they were.
  std::string out = "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, static_cast<std::uint32_t>(left + width));
  out += ';';
  AppendNumber(out, static_cast<std::uint32_t>(top + height));
  // The register number is the colour's rank by use. If 0xAA5500 is the most used colour, it is
  // sent as "#0;2;67;33;0".
  for (std::size_t i = 0; i < kept; ++i) {
    const std::uint32_t c = byUse[i].first;
    out += '#';
    AppendNumber(out, static_cast<std::uint32_t>(i));
    out += ";2;";
    AppendNumber(out, Percent(c >> 16 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(c >> 8 & 0xFF));
    out += ';';
    AppendNumber(out, Percent(c & 0xFF));
  }
  std::vector<int> index(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) index[i] = registerOf[pixels[i] & 0xFFFFFF];
  // The image spans (left + width) x (top + height); what lies left of or above the strip is
  // sent as nothing: empty bands and runs of empty columns, transparent.
  const int imageWidth = left + width, imageHeight = top + height;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(imageWidth));
  std::vector<bool> inBand(kept);
  for (int band = 0; band < imageHeight; band += 6) {
    // With top = 8 and height = 6, band 0 gets first = 8 and last = 6, so its loops do not run;
    // band 6 covers rows 8 to 11 and band 12 rows 12 and 13.
    const int first = std::max(band, top), last = std::min(band + 6, imageHeight);  // image rows with pixels
    std::fill(inBand.begin(), inBand.end(), false);
    for (int y = first; y < last; ++y) {
      for (int x = 0; x < width; ++x)
        inBand[static_cast<std::size_t>(index[static_cast<std::size_t>(y - top) * width + x])] = true;
    }
    bool firstPass = true;
    for (std::size_t colour = 0; colour < kept; ++colour) {
      if (!inBand[colour]) continue;
      std::fill(bits.begin(), bits.end(), 0);
      for (int y = first; y < last; ++y) {
        const int* row = index.data() + static_cast<std::size_t>(y - top) * width;
        for (int x = 0; x < width; ++x) {
          // Bit 0 is the band's top row, counted from `band` and not from `first`, so a strip that
          // starts inside a band keeps its offset.
          if (row[x] == static_cast<int>(colour))
            bits[static_cast<std::size_t>(left + x)] |= static_cast<std::uint8_t>(1u << (y - band));
        }
      }
      if (!firstPass) out += '$';
      firstPass = false;
      out += '#';
      AppendNumber(out, static_cast<std::uint32_t>(colour));
      // Trailing empty columns need not be sent.
      int end = imageWidth;
      while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && bits[static_cast<std::size_t>(x + run)] == bits[static_cast<std::size_t>(x)]) ++run;
        // Six bits give '?' to '~'; rows 0 and 2 set make 5, which is 'D'. Empty columns left of
        // the strip go out as a run of '?'.
        AppendRun(out, static_cast<char>('?' + bits[static_cast<std::size_t>(x)]), run);
        x += run;
      }
    }
    // The step down is sent for empty bands too, which is what moves the strip to its place below
    // `top`. None follows the last band.
    if (band + 6 < imageHeight) out += '-';
  }
  out += "\x1b\\";
  return out;
}

std::string EncodeKitty(std::span<const std::uint32_t> pixels, int width, int height, int columns, int rows,
                        std::uint32_t id, std::uint32_t placement) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (std::uint32_t p : pixels) {
    rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p));
  }
  // compress2 takes packedSize as the room available and overwrites it with the size used, hence
  // the resize afterwards. Level 1 favours speed over size.
  uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rgb.data(), static_cast<uLong>(rgb.size()), 1) != Z_OK) return {};
  packed.resize(packedSize);
  const std::string payload = Base64(packed);
  // A multiple of four, so no base64 group is split between commands. A payload of 5000 goes out
  // as 4096 with m=1 and 904 with m=0; one of exactly 4096 is a single command with m=0.
  constexpr std::size_t kChunk = 4096;
  std::string out;
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
    const bool more = at + kChunk < payload.size();
    out += "\x1b_G";
    if (at == 0) {
      // Only the first command carries the image's keys. q=2 keeps the terminal from sending
      // replies that would mix with typed keys, and C=1 leaves the cursor where it was.
      out += "a=T,q=2,C=1,f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
             ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",i=" + std::to_string(id) + ",";
      if (placement != 0) out += "p=" + std::to_string(placement) + ",";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, kChunk);
    out += "\x1b\\";
    if (payload.empty()) break;
  }
  return out;
}

// Shows an image the terminal already holds under `id`, so no pixels are sent again.
std::string KittyPlace(std::uint32_t id, std::uint32_t placement, int columns, int rows) {
  return "\x1b_Ga=p,q=2,C=1,i=" + std::to_string(id) + ",p=" + std::to_string(placement) +
         ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + "\x1b\\";
}

std::string KittyDelete(std::uint32_t id) { return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\"; }

std::string KittyDeleteAll() { return "\x1b_Ga=d,d=A,q=2\x1b\\"; }

std::string TmuxPassthrough(std::string_view sequence) {
  std::string out = "\x1bPtmux;";
  for (char c : sequence) {
    // Each inner ESC is doubled so that the string terminator inside `sequence` does not end the
    // tmux wrapper early; only the closing one below stays single.
    if (c == '\x1b') out += '\x1b';
    out += c;
  }
  out += "\x1b\\";
  return out;
}
