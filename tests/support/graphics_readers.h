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

// The same read as a terminal paints it: pixels no sixel sets stay kNotPainted (libsixel
// gives them its background), so an image drawn from the screen's corner with the strip
// further down can be laid over what is there.
inline constexpr std::uint32_t kNotPainted = 0xFF000000u;
inline std::optional<ReadBackImage> PaintSixelImage(std::string_view sixel) {
  const std::size_t q = sixel.find('q');
  if (sixel.compare(0, 2, "\x1bP") != 0 || q == std::string_view::npos) return std::nullopt;
  std::map<int, std::uint32_t> colours;
  std::vector<std::vector<std::uint32_t>> rows;
  int colour = 0, x = 0, band = 0, width = 0;
  const auto number = [&](std::size_t& at) {
    int value = 0;
    while (at < sixel.size() && sixel[at] >= '0' && sixel[at] <= '9') value = value * 10 + (sixel[at++] - '0');
    return value;
  };
  const auto paint = [&](int bits, int count) {
    for (int i = 0; i < count; ++i, ++x) {
      for (int bit = 0; bit < 6; ++bit) {
        if ((bits >> bit & 1) == 0) continue;
        const std::size_t y = static_cast<std::size_t>(band * 6 + bit);
        if (rows.size() <= y) rows.resize(y + 1);
        if (rows[y].size() <= static_cast<std::size_t>(x)) rows[y].resize(static_cast<std::size_t>(x) + 1, kNotPainted);
        rows[y][static_cast<std::size_t>(x)] = colours[colour];
      }
      width = std::max(width, x + 1);
    }
  };
  for (std::size_t at = q + 1; at < sixel.size();) {
    const char c = sixel[at];
    if (c == '\x1b') break;
    if (c == '"') {  // raster attributes: the declared size
      ++at;
      number(at), ++at, number(at), ++at;
      width = std::max(width, number(at));
      ++at;
      const int declared = number(at);
      if (static_cast<int>(rows.size()) < declared) rows.resize(static_cast<std::size_t>(declared));
    } else if (c == '#') {
      ++at;
      colour = number(at);
      if (at < sixel.size() && sixel[at] == ';') {
        ++at;
        number(at);
        ++at;
        const int r = number(at);
        ++at;
        const int g = number(at);
        ++at;
        const int b = number(at);
        const auto channel = [](int percent) { return static_cast<std::uint32_t>((percent * 255 + 50) / 100); };
        colours[colour] = channel(r) << 16 | channel(g) << 8 | channel(b);
      }
    } else if (c == '!') {
      ++at;
      const int count = number(at);
      if (at < sixel.size()) paint(sixel[at++] - '?', count);
    } else if (c == '$') {
      x = 0, ++at;
    } else if (c == '-') {
      x = 0, ++band, ++at;
    } else if (c >= '?' && c <= '~') {
      paint(c - '?', 1), ++at;
    } else {
      ++at;
    }
  }
  ReadBackImage image{width, static_cast<int>(rows.size()), {}};
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, kNotPainted);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t i = 0; i < rows[y].size(); ++i) image.pixels[y * image.width + i] = rows[y][i];
  }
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

// `output` with tmux's passthrough taken off ("ESC P tmux; ... ESC \\", its escapes doubled):
// what the terminal outside gets.
inline std::string WithoutTmuxPassthrough(std::string_view output) {
  constexpr std::string_view kStart = "\x1bPtmux;";
  std::string out;
  std::size_t at = 0;
  for (std::size_t start; (start = output.find(kStart, at)) != std::string_view::npos;) {
    out.append(output, at, start - at);
    at = start + kStart.size();
    while (at < output.size()) {
      if (output.compare(at, 2, "\x1b\x1b") == 0) {
        out += '\x1b';
        at += 2;
      } else if (output.compare(at, 2, "\x1b\\") == 0) {
        at += 2;
        break;
      } else {
        out += output[at++];
      }
    }
  }
  out.append(output, at, std::string_view::npos);
  return out;
}

// Each graphic in `output` in order, given to `onGraphic` with the row and column of the last
// cursor move before it: Sixel images as painted (PaintSixelImage), kitty transmissions
// (their chunks joined) and kitty's other commands (placements, deletions) as their keys
// alone, without pixels.
template <typename OnGraphic>
void WalkGraphics(std::string_view output, OnGraphic&& onGraphic) {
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
      if (auto image = PaintSixelImage(output.substr(at, close + 2 - at))) {
        image->row = row;
        image->column = column;
        onGraphic(std::move(*image));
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
      } else if (these.count("a")) {
        ReadBackImage command;
        command.row = row;
        command.column = column;
        command.keys = these;
        onGraphic(std::move(command));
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
          onGraphic(std::move(image));
        }
        kittyKeys.clear();
      }
    }
    at = close + 2;
  }
}

// The images `output` sends: Sixel images and kitty transmissions, in order.
inline std::vector<ReadBackImage> GraphicsInOutput(std::string_view output) {
  std::vector<ReadBackImage> images;
  WalkGraphics(output, [&images](ReadBackImage&& image) {
    if (!image.pixels.empty()) images.push_back(std::move(image));
  });
  return images;
}

// The kitty images a terminal shows after `output`, each at its placement's cursor cell,
// the earliest placed first. A transmission (a=T) replaces the image of its id and shows it;
// a placement (a=p) shows a transmitted image again, replacing its placement of the same
// placement id (p=, 0 when not given); a deletion takes away an image's placements (d=i),
// the image too (d=I), or every image (d=a, d=A).
inline std::vector<ReadBackImage> KittyImagesShownAfter(std::string_view output) {
  std::map<std::string, ReadBackImage> transmitted;  // by image id
  std::vector<ReadBackImage> placed;                 // in placing order; keys["p"] as given
  const auto key = [](const ReadBackImage& image, const char* name) {
    return image.keys.count(name) ? image.keys.at(name) : std::string("0");
  };
  const auto erasePlacements = [&](const std::string& id, const std::string* placement) {
    std::erase_if(placed, [&](const ReadBackImage& shown) {
      return key(shown, "i") == id && (placement == nullptr || key(shown, "p") == *placement);
    });
  };
  WalkGraphics(output, [&](ReadBackImage&& graphic) {
    std::map<std::string, std::string>& keys = graphic.keys;
    const std::string action = keys.count("a") ? keys["a"] : "";
    const std::string id = key(graphic, "i");
    if (action == "T" && !graphic.pixels.empty()) {
      if (id != "0") erasePlacements(id, nullptr);  // without an id, an image of its own
      transmitted[id] = graphic;
      placed.push_back(std::move(graphic));
    } else if (action == "p" && transmitted.count(id)) {
      const std::string placement = key(graphic, "p");
      erasePlacements(id, &placement);
      ReadBackImage shown = transmitted[id];
      shown.row = graphic.row;
      shown.column = graphic.column;
      for (const char* key : {"p", "c", "r"}) {
        if (keys.count(key)) shown.keys[key] = keys[key];
      }
      placed.push_back(std::move(shown));
    } else if (action == "d") {
      const std::string what = keys.count("d") ? keys["d"] : "a";
      if (what == "a" || what == "A") {
        transmitted.clear();
        placed.clear();
      } else if (what == "i" || what == "I") {
        if (what == "I") transmitted.erase(id);
        erasePlacements(id, nullptr);
      }
    }
  });
  return placed;
}
