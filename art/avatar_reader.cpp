// Avatar/0: text drawn on 80 columns, with ^L to clear, ^Y to repeat a glyph and ^V
// commands for the colour and the cursor.
#include <algorithm>

#include "art/art_byte_reader.h"
#include "art/art_text_canvas.h"
#include "art/bbs_text.h"

namespace {

constexpr std::uint8_t kClear = 12;    // ^L
constexpr std::uint8_t kRepeat = 25;   // ^Y glyph count
constexpr std::uint8_t kCommand = 22;  // ^V
constexpr std::uint8_t kCtrlZ = 26;
constexpr std::uint8_t kDefaultAttribute = 3;  // what ^L sets

}  // namespace

ArtReadResult ReadAvatar(ArtBytes content, const ArtSauce& sauce) {
  ArtDocument document = BbsTextDocument(ArtKind::Avatar, sauce);
  ArtTextCanvas canvas(document);
  ArtByteReader in(content);
  bool ok = true;
  std::uint8_t byte = 0;
  while (ok && in.Byte(byte) && byte != kCtrlZ) {
    switch (byte) {
      case '\r':
        canvas.CarriageReturn();
        break;
      case '\n':
        canvas.LineFeed();
        break;
      case '\b':
        canvas.MoveBy(-1, 0);
        break;
      case kClear:
        canvas.Clear();
        canvas.SetAttribute(kDefaultAttribute);
        break;
      case kRepeat: {
        std::uint8_t glyph = 0, count = 0;
        if (!in.Byte(glyph) || !in.Byte(count)) {
          ok = false;
          break;
        }
        for (int i = 0; i < count && ok; ++i) ok = canvas.PutGlyph(glyph);
        break;
      }
      case kCommand: {
        std::uint8_t command = 0, a = 0, b = 0;
        if (!in.Byte(command)) {
          ok = false;
          break;
        }
        switch (command) {
          case 1:  // attribute; blink only through ^V^B
            ok = in.Byte(a);
            canvas.SetAttribute(static_cast<std::uint8_t>(a & 0x7F));
            break;
          case 2:
            canvas.SetAttribute(static_cast<std::uint8_t>(canvas.Attribute() | 0x80));
            break;
          case 3:
            canvas.MoveBy(0, -1);
            break;
          case 4:
            canvas.MoveBy(0, 1);
            break;
          case 5:
            canvas.MoveBy(-1, 0);
            break;
          case 6:
            canvas.MoveBy(1, 0);
            break;
          case 7:
            canvas.ClearToEndOfRow();
            break;
          case 8:  // row, column, from 1
            ok = in.Byte(a) && in.Byte(b);
            if (ok) canvas.MoveTo(std::max<int>(1, b), std::max<int>(1, a));
            break;
          default:
            break;  // a command of a later Avatar level: skipped
        }
        break;
      }
      default:
        ok = canvas.PutGlyph(byte);
    }
  }
  return BbsTextResult(std::move(document), !ok);
}
