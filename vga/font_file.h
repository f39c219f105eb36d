// A user's own font file for --font: PSF1 or PSF2 (as the Linux console's fonts, gzipped or
// not), or a raw 8xN font of 256 glyphs, N bytes each (DOS .F16, .F14, .F08 files).
#pragma once

#include <memory>
#include <span>
#include <string>

#include "console/screen_font.h"

// The font in `bytes`, or nothing with the reason in `why`. PSF fonts must be 8 pixels wide
// and 1-32 high; of more than 256 glyphs the first 256 are taken (code page order, as DOS
// fonts have them). Raw fonts are 256 x N bytes.
std::shared_ptr<const ScreenFont> FontFromBytes(std::span<const std::uint8_t> bytes, std::string& why);

// Reads and, when gzipped, unpacks `path` first.
std::shared_ptr<const ScreenFont> ReadFontFile(const std::string& path, std::string& why);

// --font's argument: a name FontForSauceName knows, else a font file.
std::shared_ptr<const ScreenFont> FontByNameOrFile(const std::string& nameOrPath, std::string& why);
