// A document's screen for its display: the rows of the text mode its SAUCE font names, or of
// the font the user chose; a font of its own keeps 80x25. All of it goes with the display.
#include <gtest/gtest.h>

#include <optional>

#include "art/art_screen.h"
#include "console/screen_buffer.h"

TEST(ArtDocumentScreen, TheRowsComeFromTheFontsTextMode) {
  const struct {
    const char* sauceFont;  // nullptr: no record
    bool ownFont;
    std::optional<int> chosen;
    int rows;
  } cases[] = {
      {"IBM VGA50", false, std::nullopt, 50}, {"IBM EGA43", false, std::nullopt, 43},
      {"IBM VGA", false, std::nullopt, 25},   {nullptr, false, std::nullopt, 25},
      {nullptr, false, 50, 50},               {"IBM VGA50", false, 25, 25},
      {"IBM VGA50", true, std::nullopt, 25},  {nullptr, true, 50, 25},  // its own font wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.sauceFont ? c.sauceFont : "no record") << (c.ownFont ? ", own font" : "")
                                    << ", chosen " << c.chosen.value_or(0));
    ArtDocument document;
    document.cells.resize(80 * 60);
    if (c.sauceFont != nullptr) {
      document.sauce.emplace();
      document.sauce->fontName = c.sauceFont;
    }
    if (c.ownFont) document.font = ArtFont{8, 256, std::vector<std::uint8_t>(8 * 256)};
    {
      const ArtDocumentScreenMode mode(document, c.chosen);
      EXPECT_EQ(ScreenRowCount(), c.rows);
      PaintArtRow(document, 60, c.rows);  // the last row takes a row
    }
    EXPECT_EQ(ScreenRowCount(), kScreenRows);
    EXPECT_TRUE(VirtualScreen().wideCells.empty());
  }
}
