// SAUCE records: the 128-byte "SAUCE00" block that art editors append to a file, with an
// optional "COMNT" block of 64-byte comment lines before it and usually a Ctrl-Z before
// both. The parser works on the file's last bytes alone; `ReadSauce` takes only those from
// disk, so a record never costs more memory than its own few kilobytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kSauceRecordBytes = 128;
inline constexpr std::size_t kSauceCommentLineBytes = 64;
inline constexpr std::size_t kSauceMaxCommentLines = 255;
// The most of a file's end that a record can take: Ctrl-Z, "COMNT", 255 lines, the record.
inline constexpr std::size_t kSauceTailBytes =
    1 + 5 + kSauceMaxCommentLines * kSauceCommentLineBytes + kSauceRecordBytes;

enum class SauceDataType : std::uint8_t {
  None = 0,
  Character = 1,
  Bitmap = 2,
  Vector = 3,
  Audio = 4,
  BinaryText = 5,
  XBin = 6,
  Archive = 7,
  Executable = 8,
};

// FileType values of Character files.
enum class SauceCharacterType : std::uint8_t {
  Ascii = 0,
  Ansi = 1,
  AnsiMation = 2,
  RipScript = 3,
  PcBoard = 4,
  Avatar = 5,
  Html = 6,
  Source = 7,
  TundraDraw = 8,
};

enum class SauceLetterSpacing : std::uint8_t { Legacy = 0, EightPixel = 1, NinePixel = 2 };
enum class SauceAspectRatio : std::uint8_t { Legacy = 0, Stretch = 1, Square = 2 };

struct SauceRecord {
  // The text fields in code page 437, cut at the first NUL and without trailing blanks;
  // empty when not given.
  std::string title;           // 35 bytes in the record
  std::string author;          // 20
  std::string group;           // 20
  std::string date;            // "CCYYMMDD"
  std::uint32_t fileSize = 0;  // as recorded; often wrong, so nothing relies on it
  SauceDataType dataType = SauceDataType::None;
  std::uint8_t fileType = 0;
  std::array<std::uint16_t, 4> tInfo{};  // TInfo1..4
  std::uint8_t flags = 0;                // TFlags
  std::string fontName;                  // TInfoS, e.g. "IBM VGA"
  std::vector<std::string> comments;     // the COMNT lines, trimmed like the fields

  bool operator==(const SauceRecord&) const = default;

  // TFlags of Character and BinaryText files; other kinds have none of these.
  bool IceColors() const;  // attribute bit 7 is a bright background, not blink
  SauceLetterSpacing LetterSpacing() const;
  SauceAspectRatio AspectRatio() const;
  // A Character file of RIPscrip: vector graphics, whatever the file is named.
  bool IsRipScript() const {
    return dataType == SauceDataType::Character && fileType == static_cast<std::uint8_t>(SauceCharacterType::RipScript);
  }
};

// Where a file's own content ends, and the record found behind it.
struct SauceLayout {
  // The bytes before the Ctrl-Z, "COMNT" or "SAUCE00" that starts the tail; the whole file
  // when it has no record.
  std::uint64_t contentBytes = 0;
  bool blockFound = false;  // a "SAUCE00" block stands at the end, whether or not it is valid
  // The record, or nothing when there is none or one of its fields is out of range. A
  // "SAUCE00" block with bad fields is still cut off the content, never shown as art.
  std::optional<SauceRecord> record;
};

// `tail` holds the file's last min(fileSize, kSauceTailBytes) bytes.
SauceLayout ParseSauceTail(std::span<const std::uint8_t> tail, std::uint64_t fileSize);

// The layout of a file on disk by its DOS name. A file that cannot be opened has no record
// and no content.
SauceLayout ReadSauce(std::string_view dosName);

// The screen width, in columns, of text art: TInfo1 for Character ASCII, ANSi and
// ANSiMation files, twice FileType for BinaryText. Art of 80 columns or less, of no given
// width (0), or claiming more than 255 columns gets the plain 80.
inline constexpr int kSauceNarrowestScreen = 80;
inline constexpr int kSauceWidestScreen = 255;
int SauceScreenColumns(const SauceRecord& record);

// The two menu description lines a record gives: the title, and the author and group
// ("AUTHOR/GROUP", or whichever of them is given).
std::string SauceDescriptionLine1(const SauceRecord& record);
std::string SauceDescriptionLine2(const SauceRecord& record);

const char* SauceDataTypeName(SauceDataType type);
