// Compiled-in fonts by name, built into ScreenFonts on first use.
#include "vga/vga_fonts.h"

#include <cstring>
#include <map>
#include <memory>

#include "console/names.h"
#include "vga/builtin_fonts.h"

namespace {

constexpr int kGlyphs = 256;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

const BuiltinFontData* Table(std::string_view name) {
  for (std::size_t i = 0; i < kBuiltinFontCount; ++i) {
    if (name == kBuiltinFonts[i].name) return &kBuiltinFonts[i];
  }
  return nullptr;
}

ScreenFont FromTable(const BuiltinFontData& data) {
  ScreenFont font;
  font.height = data.height;
  font.rows.assign(data.rows, data.rows + kGlyphs * data.height);
  return font;
}

// The 8x16 glyphs at another height. Line graphics (the shades, lines and blocks B0h-DFh, and
// any glyph whose top row is set) keep their top and lose or repeat rows at the bottom, so
// that they still join, at one height, and the half blocks stay halves; other glyphs, which
// start lower, lose or gain the top row too, keeping descenders.
ScreenFont Reheighted(const ScreenFont& sixteen, int height) {
  ScreenFont font;
  font.height = height;
  font.rows.resize(static_cast<std::size_t>(kGlyphs * height));
  for (int code = 0; code < kGlyphs; ++code) {
    const std::uint8_t* in = sixteen.Glyph(code);
    std::uint8_t* out = font.rows.data() + code * height;
    const bool lineGraphic = (code >= 0xB0 && code <= 0xDF) || in[0] != 0;
    if (height == 14) {
      // 16 rows less the last, and less the first (text) or the next-to-last (lines).
      const int skip = lineGraphic ? 14 : 0;
      for (int y = 0, o = 0; y < 15; ++y) {
        if (y != skip) out[o++] = in[y];
      }
    } else {  // 19: a copy of the first row above, two of the last below
      out[0] = lineGraphic ? in[0] : 0;
      std::memcpy(out + 1, in, 16);
      out[17] = out[18] = in[15];
    }
  }
  return font;
}

std::map<std::string, std::unique_ptr<ScreenFont>, std::less<>>& Made() {
  static std::map<std::string, std::unique_ptr<ScreenFont>, std::less<>> fonts;
  return fonts;
}

// "ibm-ega-850" -> ("ibm-vga-850", 14).
bool DerivedFrom(std::string_view name, std::string& source, int& height) {
  for (const auto& [prefix, rows] : {std::pair<std::string_view, int>{"ibm-ega-", 14}, {"ibm-vga25g-", 19}}) {
    if (name.starts_with(prefix)) {
      source = "ibm-vga-" + std::string(name.substr(prefix.size()));
      height = rows;
      return Table(source) != nullptr;
    }
  }
  if (name == "ibm-ega43-437") {  // the EGA's 8x8 is the VGA's
    source = "ibm-vga50-437";
    height = 8;
    return true;
  }
  return false;
}

struct AmigaFont {
  const char* sauceName;  // after "Amiga "
  const char* fontName;
};
constexpr AmigaFont kAmigaFonts[] = {
    {"Topaz 1", "amiga-topaz-1"},         {"Topaz 1+", "amiga-topaz-1plus"},
    {"Topaz 2", "amiga-topaz-2"},         {"Topaz 2+", "amiga-topaz-2plus"},
    {"MicroKnight", "amiga-microknight"}, {"MicroKnight+", "amiga-microknight-plus"},
    {"P0T-NOoDLE", "amiga-p0t-noodle"},   {"mOsOul", "amiga-mosoul"},
};

struct IbmKind {
  const char* sauceName;  // after "IBM "
  const char* prefix;     // of the font names
};
constexpr IbmKind kIbmKinds[] = {
    {"VGA", "ibm-vga-"}, {"VGA50", "ibm-vga50-"}, {"VGA25G", "ibm-vga25g-"},
    {"EGA", "ibm-ega-"}, {"EGA43", "ibm-ega43-"},
};

const ScreenFont* IbmFont(std::string_view rest) {
  const std::size_t space = rest.find(' ');
  const std::string_view codePage = space == std::string_view::npos ? "" : Trimmed(rest.substr(space + 1));
  for (const IbmKind& ibm : kIbmKinds) {
    if (!SameNameNoCase(rest.substr(0, space), ibm.sauceName)) continue;
    if (!codePage.empty()) {
      if (const ScreenFont* font = BuiltinFont(ibm.prefix + Lower(codePage))) return font;
    }
    return BuiltinFont(std::string(ibm.prefix) + "437");
  }
  return nullptr;
}

const ScreenFont* AmigaFontNamed(std::string_view rest) {
  std::string_view wanted = rest;
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const AmigaFont& amiga : kAmigaFonts) {
      if (SameNameNoCase(wanted, amiga.sauceName)) return BuiltinFont(amiga.fontName);
    }
    if (wanted.empty() || wanted.back() != '+') break;
    wanted.remove_suffix(1);  // a "+" of a font that has none
    while (!wanted.empty() && wanted.back() == ' ') wanted.remove_suffix(1);
  }
  return BuiltinFont("amiga-topaz-1");
}

}  // namespace

const ScreenFont& VgaFont() { return *BuiltinFont("ibm-vga-437"); }

const ScreenFont* BuiltinFont(std::string_view name) {
  auto& made = Made();
  if (const auto found = made.find(name); found != made.end()) return found->second.get();
  std::unique_ptr<ScreenFont> font;
  std::string source;
  int height = 0;
  if (const BuiltinFontData* data = Table(name)) {
    font = std::make_unique<ScreenFont>(FromTable(*data));
  } else if (DerivedFrom(name, source, height)) {
    const ScreenFont base = FromTable(*Table(source));
    font = std::make_unique<ScreenFont>(base.height == height ? base : Reheighted(base, height));
  } else {
    return nullptr;
  }
  return made.emplace(std::string(name), std::move(font)).first->second.get();
}

const ScreenFont* FontForSauceName(std::string_view name) {
  name = Trimmed(name);
  if (SameNameNoCase(name.substr(0, 4), "ibm ")) return IbmFont(Trimmed(name.substr(4)));
  if (SameNameNoCase(name.substr(0, 6), "amiga ")) return AmigaFontNamed(Trimmed(name.substr(6)));
  if (SameNameNoCase(name, "amiga")) return BuiltinFont("amiga-topaz-1");
  return nullptr;
}

std::vector<std::string> SauceFontNames() {
  std::vector<std::string> names;
  for (const IbmKind& ibm : kIbmKinds) names.push_back(std::string("IBM ") + ibm.sauceName);
  for (const IbmKind& ibm : kIbmKinds) {
    for (std::size_t i = 0; i < kBuiltinFontCount; ++i) {
      const std::string_view font = kBuiltinFonts[i].name;
      if (!font.starts_with("ibm-vga-")) continue;
      const std::string codePage(font.substr(std::strlen("ibm-vga-")));
      std::string source;
      int height = 0;
      const std::string name = ibm.prefix + codePage;
      if (codePage != "437" && (Table(name) != nullptr || DerivedFrom(name, source, height))) {
        names.push_back(std::string("IBM ") + ibm.sauceName + " " + codePage);
      }
    }
  }
  for (const AmigaFont& amiga : kAmigaFonts) names.push_back(std::string("Amiga ") + amiga.sauceName);
  return names;
}
