// Finding and checking a SAUCE record at a file's end, and the few values read from it.
#include "art/sauce.h"

#include <algorithm>

#include "console/dos_files.h"

namespace {

// Locates the SAUCE block at the end of a file, decodes it and works out where the file's own
// content stops. ReadSauce checks the record's ID on disk, then loads the tail and passes it to
// ParseSauceTail, which works on memory alone: it decodes the record, looks backwards for the
// comment block and keeps the record only if InRange accepts it. The remaining functions derive
// flags, screen width and menu text from a decoded record.
constexpr std::string_view kRecordId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::uint8_t kCtrlZ = 0x1A;

// No bounds check: the caller makes sure that offset + size lies within data.
std::string_view Bytes(std::span<const std::uint8_t> data, std::size_t offset, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data.data()) + offset, size);
}

// A fixed-width field: up to its first NUL, trailing blanks dropped.
std::string FieldText(std::span<const std::uint8_t> data, std::size_t offset, std::size_t size) {
  std::string_view text = Bytes(data, offset, size);
  // With no NUL in the field, find gives npos and substr keeps the whole width.
  text = text.substr(0, text.find('\0'));
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1));
}

// Low byte first, whatever the machine's own order: 0x50 0x00 reads as 80.
std::uint16_t Word(std::span<const std::uint8_t> data, std::size_t offset) {
  return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
}

std::uint32_t DoubleWord(std::span<const std::uint8_t> data, std::size_t offset) {
  return static_cast<std::uint32_t>(Word(data, offset)) | static_cast<std::uint32_t>(Word(data, offset + 2)) << 16;
}

bool HasTFlags(SauceDataType type) { return type == SauceDataType::Character || type == SauceDataType::BinaryText; }

constexpr std::uint8_t kIceBit = 0x01;
constexpr int kSpacingShift = 1, kAspectShift = 3;

// Fields whose values no writer produces mean the block is not a record we understand.
bool InRange(const SauceRecord& r) {
  // DecodeRecord casts the type byte unchecked, so values above 8 can arrive here.
  if (r.dataType > SauceDataType::Executable) return false;
  if (r.dataType == SauceDataType::Character &&
      r.fileType > static_cast<std::uint8_t>(SauceCharacterType::TundraDraw)) {
    return false;
  }
  // An absent date passes. A given one needs eight digits, but month and day are not checked, so
  // 20001399 passes too.
  if (!r.date.empty() &&
      (r.date.size() != 8 || !std::all_of(r.date.begin(), r.date.end(), [](char c) { return c >= '0' && c <= '9'; }))) {
    return false;
  }
  if (HasTFlags(r.dataType)) {
    // Flags 0x0D split into iCE 1, spacing 2 and aspect 1. Both fields are two bits wide, and 3
    // has no enum value; bits 5 to 7 must be clear.
    const int spacing = (r.flags >> kSpacingShift) & 3, aspect = (r.flags >> kAspectShift) & 3;
    if (spacing == 3 || aspect == 3 || (r.flags & 0xE0) != 0) return false;
  }
  return true;
}

// The offsets follow from the field widths: the 7-byte ID, then 35, 20, 20 and 8 bytes of text, up
// to byte 90. Byte 104, the comment line count, is left to ParseSauceTail. The caller must pass a
// full 128-byte record.
SauceRecord DecodeRecord(std::span<const std::uint8_t> record) {
  SauceRecord r;
  r.title = FieldText(record, 7, 35);
  r.author = FieldText(record, 42, 20);
  r.group = FieldText(record, 62, 20);
  r.date = FieldText(record, 82, 8);
  r.fileSize = DoubleWord(record, 90);
  r.dataType = static_cast<SauceDataType>(record[94]);
  r.fileType = record[95];
  for (std::size_t i = 0; i < r.tInfo.size(); ++i) r.tInfo[i] = Word(record, 96 + 2 * i);
  r.flags = record[105];
  r.fontName = FieldText(record, 106, 22);
  return r;
}

}  // namespace

bool SauceRecord::IceColors() const { return HasTFlags(dataType) && (flags & kIceBit) != 0; }

SauceLetterSpacing SauceRecord::LetterSpacing() const {
  if (!HasTFlags(dataType)) return SauceLetterSpacing::Legacy;
  return static_cast<SauceLetterSpacing>((flags >> kSpacingShift) & 3);
}

SauceAspectRatio SauceRecord::AspectRatio() const {
  if (!HasTFlags(dataType)) return SauceAspectRatio::Legacy;
  return static_cast<SauceAspectRatio>((flags >> kAspectShift) & 3);
}

SauceLayout ParseSauceTail(std::span<const std::uint8_t> tail, std::uint64_t fileSize) {
  // Keeps fileSize - tail.size() below from wrapping when the given size is too small.
  fileSize = std::max<std::uint64_t>(fileSize, tail.size());
  SauceLayout layout;
  layout.contentBytes = fileSize;
  if (tail.size() < kSauceRecordBytes) return layout;
  const std::size_t recordAt = tail.size() - kSauceRecordBytes;
  if (Bytes(tail, recordAt, kRecordId.size()) != kRecordId) return layout;
  const std::uint64_t tailStart = fileSize - tail.size();
  layout.blockFound = true;

  SauceRecord record = DecodeRecord(tail.subspan(recordAt));
  std::size_t contentEnd = recordAt;  // within `tail`
  // The comment block stands where the count puts its "COMNT". Writers that got the count
  // wrong still left a block of whole lines, so the other line counts are tried next; a
  // count reaching past the file's start finds nothing and leaves the comments out.
  const auto commentsFit = [&](std::size_t lines) {
    const std::size_t bytes = kCommentId.size() + lines * kSauceCommentLineBytes;
    // The size test must come first: recordAt - bytes is unsigned and would wrap.
    return bytes <= recordAt && Bytes(tail, recordAt - bytes, kCommentId.size()) == kCommentId;
  };
  std::size_t commentLines = tail[recordAt + 104];
  if (!commentsFit(commentLines)) {
    // If the record says 3 lines but two are there, looking 197 bytes back fails, then 69 fails,
    // and 133 matches with commentLines 2. When nothing matches, the loop ends at 256, which the
    // next test turns down.
    commentLines = 1;
    while (commentLines <= kSauceMaxCommentLines && !commentsFit(commentLines)) ++commentLines;
  }
  if (commentLines <= kSauceMaxCommentLines && commentsFit(commentLines)) {
    contentEnd = recordAt - kCommentId.size() - commentLines * kSauceCommentLineBytes;
    for (std::size_t line = 0; line < commentLines; ++line) {
      record.comments.push_back(
          FieldText(tail, contentEnd + kCommentId.size() + line * kSauceCommentLineBytes, kSauceCommentLineBytes));
    }
  }
  // One Ctrl-Z at most is dropped. The test on contentEnd prevents a read before the tail when the
  // block fills it.
  if (contentEnd > 0 && tail[contentEnd - 1] == kCtrlZ) --contentEnd;
  // contentEnd counts from the start of the tail; tailStart makes it a position in the file.
  layout.contentBytes = tailStart + contentEnd;
  if (InRange(record)) layout.record = std::move(record);
  return layout;
}

SauceLayout ReadSauce(std::string_view dosName) {
  RecordFile file;
  if (file.TryOpen(dosName, 1) != 0) return {};
  const auto size = static_cast<std::uint64_t>(file.SizeInBytes());
  // Most files have no record: the 7 bytes where its ID would stand say so, and only a file
  // with one has its whole tail read (a folder of thousands of files is listed at once).
  if (size < kSauceRecordBytes) return {size, false, std::nullopt};
  char id[7] = {};
  file.SeekToByte(static_cast<std::int64_t>(size - kSauceRecordBytes));
  if (file.ReadBlock(id, sizeof id) != sizeof id || std::string_view(id, sizeof id) != kRecordId) {
    return {size, false, std::nullopt};
  }
  const std::uint64_t tailBytes = std::min<std::uint64_t>(size, kSauceTailBytes);
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(tailBytes));
  file.SeekToByte(static_cast<std::int64_t>(size - tailBytes));
  // A short read shrinks the tail, and the size passed on below shrinks with it, so positions
  // still match the bytes that were read.
  tail.resize(file.ReadBlock(tail.data(), tail.size()));
  file.Close();
  return ParseSauceTail(tail, size - tailBytes + tail.size());
}

int SauceScreenColumns(const SauceRecord& record) {
  int width = 0;
  if (record.dataType == SauceDataType::Character &&
      record.fileType <= static_cast<std::uint8_t>(SauceCharacterType::AnsiMation)) {
    width = record.tInfo[0];
  } else if (record.dataType == SauceDataType::BinaryText) {
    width = record.fileType * 2;
  }
  // BinaryText file type 127 gives 254 columns and stands; 128 gives 256 and falls back to 80.
  if (width <= kSauceNarrowestScreen || width > kSauceWidestScreen) return kSauceNarrowestScreen;
  return width;
}

std::string SauceDescriptionLine1(const SauceRecord& record) { return record.title; }

std::string SauceDescriptionLine2(const SauceRecord& record) {
  // With both names empty this returns the empty group, so no lone slash appears.
  if (record.author.empty()) return record.group;
  if (record.group.empty()) return record.author;
  return record.author + "/" + record.group;
}

const char* SauceDataTypeName(SauceDataType type) {
  // Indexed by the enum's value, so the order must match SauceDataType.
  static constexpr const char* kNames[] = {"None",       "Character", "Bitmap",  "Vector",    "Audio",
                                           "BinaryText", "XBin",      "Archive", "Executable"};
  const auto index = static_cast<std::size_t>(type);
  return index < std::size(kNames) ? kNames[index] : "?";
}
