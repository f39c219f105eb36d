// Art documents in the window: the frame drawn in the file's own font (512 glyphs too, 8 rows
// high), palette and exact colours, and wide ones through the 80-column window, as the frame
// renderer draws the screen with the document's look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "art/art_formats.h"
#include "art/art_screen.h"
#include "console/screen_view.h"
#include "tests/support/scratch_directory.h"
#include "tests/window/window_fixture.h"
#include "tools/art/art_writers.h"
#include "vga/vga_frame.h"

TEST_F(WindowTest, ArtDocumentsAreDrawnInTheirOwnFontPaletteAndColours) {
  ScreenSetCursorVisible(false);
  for (const ArtSampleFile& sample : MakeSampleFiles()) {
    if (sample.name != "WIDE.XB" && sample.name != "ZULK.XB" && sample.name != "ZULK.TND") continue;
    SCOPED_TRACE(sample.name);
    const std::optional<ArtKind> kind = ArtKindOfName(sample.name, {});
    ASSERT_TRUE(kind);
    const std::string content = sample.bytes.substr(0, sample.bytes.size() - 129);  // Ctrl-Z and the record
    const ArtReadResult read =
        ReadArtDocument(*kind, {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()}, std::nullopt);
    ASSERT_TRUE(read.document) << read.error;
    const ArtDocumentScreenMode mode(*read.document);
    for (int row = 1; row <= kScreenRows; ++row) PaintArtRow(*read.document, row, row);
    for (const int viewColumn : {1, 121}) {
      ScreenSetViewColumn(viewColumn);
      PresentScreen();
      const EightyColumnView view = ViewInEightyColumns(VirtualScreen());
      FrameLook look;
      look.iceColors = read.document->iceColors;
      look.blinkShown = BlinkShownAt(clock.NowMs());  // the 512-glyph sample blinks
      look.palette = read.document->palette;
      look.exactColors = view.exactColors;
      ScreenFont font;
      if (read.document->font) {
        font.height = read.document->font->height;
        font.glyphCount = read.document->font->glyphCount;
        font.rows = read.document->font->bits;
        look.font = &font;
      }
      std::vector<std::uint32_t> expected(static_cast<std::size_t>(FrameWidth(look) * FrameHeight(look)));
      RenderFrame(view.cells, look, expected);
      const std::vector<std::uint32_t> frame = presenter().ReadBackFrame();
      ASSERT_EQ(frame.size(), expected.size());
      EXPECT_TRUE(frame == expected) << "view from column " << viewColumn;
    }
  }
  EXPECT_EQ(ScreenColumns(), kScreenColumns) << "the screen is 80 columns again";
}
