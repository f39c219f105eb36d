// Reading back what the terminal graphics protocols carry, for tests: a Sixel image through
// libsixel's decoder, a kitty command's zlib-compressed RGB payload, and the graphics found
// in a terminal's output with the cursor row they were drawn at. Header only; the test
// binaries using it link libsixel and zlib.
#pragma once

#include <sixel.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ReadBackImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;        // 0x00RRGGBB; transparent Sixel pixels 0xFF000000
  int row = 1, column = 1;                  // the cursor position it was drawn at (1-based)
  std::map<std::string, std::string> keys;  // a kitty command's keys
};

// One Sixel image ("ESC P ... q ... ESC \\") as libsixel decodes it.
inline std::optional<ReadBackImage> DecodeSixelImage(std::string_view sixel) {
  std::vector<unsigned char> bytes(sixel.begin(), sixel.end());
  unsigned char* indices = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  if (SIXEL_FAILED(sixel_decode_raw(bytes.data(), static_cast<int>(bytes.size()), &indices, &width, &height, &palette,
                                    &colours, nullptr))) {
    return std::nullopt;
  }
  ReadBackImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const int index = indices[i];
    image.pixels[i] = (static_cast<std::uint32_t>(palette[3 * index]) << 16) |
                      (static_cast<std::uint32_t>(palette[3 * index + 1]) << 8) | palette[3 * index + 2];
  }
  std::free(indices);
  std::free(palette);
  return image;
}

inline std::string DecodeBase64(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '+') v = 62;
    if (c == '/') v = 63;
    if (v < 0) continue;
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count & 0xFF);
    }
  }
  return out;
}

// The graphics in `output` in order: Sixel images and kitty transmissions (their chunks
// joined), each with the row and column of the last cursor move before it.
inline std::vector<ReadBackImage> GraphicsInOutput(std::string_view output) {
  std::vector<ReadBackImage> images;
  int row = 1, column = 1;
  std::string kittyPayload;
  std::map<std::string, std::string> kittyKeys;
  for (std::size_t at = 0; at < output.size();) {
    if (output[at] != '\x1b') {
      ++at;
      continue;
    }
    if (output.compare(at, 2, "\x1b[") == 0) {
      std::size_t end = at + 2;
      while (end < output.size() && ((output[end] >= '0' && output[end] <= '9') || output[end] == ';')) ++end;
      if (end < output.size() && output[end] == 'H') {
        const std::string_view params = output.substr(at + 2, end - at - 2);
        const std::size_t semicolon = params.find(';');
        row = params.empty() ? 1 : std::atoi(std::string(params.substr(0, semicolon)).c_str());
        column = semicolon == std::string_view::npos ? 1 : std::atoi(std::string(params.substr(semicolon + 1)).c_str());
      }
      at = end;
      continue;
    }
    if (output.compare(at, 2, "\x1bP") != 0 && output.compare(at, 2, "\x1b_") != 0) {
      ++at;  // another escape sequence
      continue;
    }
    const std::size_t close = output.find("\x1b\\", at);
    if (close == std::string_view::npos) break;
    if (output.compare(at, 2, "\x1bP") == 0 && output.substr(at, close - at).find('q') != std::string_view::npos) {
      if (auto image = DecodeSixelImage(output.substr(at, close + 2 - at))) {
        image->row = row;
        image->column = column;
        images.push_back(std::move(*image));
      }
    } else if (output.compare(at, 3, "\x1b_G") == 0) {
      const std::string_view body = output.substr(at + 3, close - at - 3);
      const std::size_t semicolon = body.find(';');
      const std::string_view keys = body.substr(0, semicolon);
      std::map<std::string, std::string> these;
      for (std::size_t k = 0; k < keys.size();) {
        std::size_t comma = keys.find(',', k);
        if (comma == std::string_view::npos) comma = keys.size();
        const std::string_view pair = keys.substr(k, comma - k);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos)
          these[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
        k = comma + 1;
      }
      if (these.count("a") && these["a"] == "T") {
        kittyKeys = these;
        kittyPayload.clear();
      }
      if (semicolon != std::string_view::npos) kittyPayload += body.substr(semicolon + 1);
      if (these.count("m") && these["m"] == "0" && kittyKeys.count("s")) {
        const std::string packed = DecodeBase64(kittyPayload);
        const int width = std::atoi(kittyKeys["s"].c_str()), height = std::atoi(kittyKeys["v"].c_str());
        std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
        uLongf size = rgb.size();
        if (kittyKeys["o"] == "z" &&
            uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) == Z_OK &&
            size == rgb.size()) {
          ReadBackImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
          for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            image.pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
          }
          image.row = row;
          image.column = column;
          image.keys = kittyKeys;
          images.push_back(std::move(image));
        }
        kittyKeys.clear();
      }
    }
    at = close + 2;
  }
  return images;
}
