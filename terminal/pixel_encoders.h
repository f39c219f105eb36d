// Pixels as a terminal's graphics protocols carry them: Sixel (DEC's, xterm's) and the kitty
// graphics protocol, written here for the art drawn as pixels, whose colours must come out
// as the frame renderer drew them; pictures go through libchafa instead.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A strip of `width` x `height` pixels (0x00RRGGBB, row-major) as one Sixel image whose strip
// lies `left` pixels right of and `top` pixels below its corner, all else transparent (for an
// image drawn from the screen's corner): its own colour registers (at most `registers`;
// more colours than that go to the nearest of the most used ones), pixels of the last band
// below the strip left transparent too.
std::string EncodeSixel(std::span<const std::uint32_t> pixels, int width, int height, int registers, int left = 0,
                        int top = 0);

// The same as a kitty graphics command that transmits and shows it at the cursor (raw
// RGB, zlib-compressed, in base64 chunks), scaled by the terminal into `columns` x `rows`
// cells, as image `id` (a new image of the same id replaces it) in placement `placement`
// (0: none named), without moving the cursor.
std::string EncodeKitty(std::span<const std::uint32_t> pixels, int width, int height, int columns, int rows,
                        std::uint32_t id, std::uint32_t placement = 0);

// A kitty command showing image `id`, already transmitted, at the cursor in `columns` x
// `rows` cells as placement `placement`, which replaces that placement wherever it was;
// without moving the cursor.
std::string KittyPlace(std::uint32_t id, std::uint32_t placement, int columns, int rows);

// A kitty command removing image `id`, its placements and its data; and every image.
std::string KittyDelete(std::uint32_t id);
std::string KittyDeleteAll();

// `sequence` wrapped in tmux's passthrough (its escapes doubled), for the terminal outside.
std::string TmuxPassthrough(std::string_view sequence);
