// The art kinds by name and record, and the file read for the readers.
#include "art/art_formats.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console/dos_files.h"

namespace {

// Chooses the reader for an art file and feeds it the file's bytes. ArtKindOfName goes by the
// upper-cased extension and, for ANS alone, by the SAUCE record as well. ReadArtFile loads the
// content and passes it to ReadArtDocument, which calls the reader of the kind the caller gave;
// its own failures come back as an error text without a document.
std::string UpperExtension(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "PACK.BIN/README" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string extension(name.substr(dot + 1));
  // std::toupper is undefined for negative values, which a plain char above 127 can be, hence the
  // unsigned cast.
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

std::optional<ArtKind> ArtKindOfName(std::string_view name, const SauceLayout& sauce) {
  const std::string extension = UpperExtension(name);
  if (extension == "XB" || extension == "XBIN") return ArtKind::XBin;
  if (extension == "BIN") return ArtKind::BinaryText;
  if (extension == "ADF") return ArtKind::Artworx;
  if (extension == "IDF") return ArtKind::IceDraw;
  if (extension == "TND") return ArtKind::Tundra;
  if (extension == "PCB") return ArtKind::PcBoard;
  if (extension == "AVT") return ArtKind::Avatar;
  // A file type number has a meaning only within its data type, so Character is checked before the
  // cast.
  if (extension == "ANS" && sauce.record && sauce.record->dataType == SauceDataType::Character) {
    const auto type = static_cast<SauceCharacterType>(sauce.record->fileType);
    if (type == SauceCharacterType::PcBoard) return ArtKind::PcBoard;
    if (type == SauceCharacterType::Avatar) return ArtKind::Avatar;
  }
  return std::nullopt;
}

ArtReadResult ReadArtDocument(ArtKind kind, ArtBytes content, const ArtSauce& sauce) {
  switch (kind) {
    case ArtKind::XBin:
      return ReadXBin(content, sauce);
    case ArtKind::BinaryText:
      return ReadBinaryText(content, sauce);
    case ArtKind::Artworx:
      return ReadArtworx(content, sauce);
    case ArtKind::IceDraw:
      return ReadIceDraw(content, sauce);
    case ArtKind::Tundra:
      return ReadTundra(content, sauce);
    case ArtKind::PcBoard:
      return ReadPcBoard(content, sauce);
    case ArtKind::Avatar:
      return ReadAvatar(content, sauce);
  }
  return {{}, "unknown kind"};
}

ArtReadResult ReadArtFile(std::string_view dosName, ArtKind kind) {
  const SauceLayout sauce = ReadSauce(dosName);
  // Tested before the buffer is allocated, so the size a file claims can't cost more memory than
  // the limit.
  if (sauce.contentBytes > kArtMaxFileBytes) return {{}, "the file is too large"};
  RecordFile file;
  if (file.TryOpen(dosName, 1) != 0) return {{}, "the file cannot be opened"};
  std::vector<std::uint8_t> content(static_cast<std::size_t>(sauce.contentBytes));
  const std::size_t got = content.empty() ? 0 : file.ReadBlock(content.data(), content.size());
  file.Close();
  // After a short read the buffer's tail is still zeros; cutting it off keeps the reader from
  // taking them as content.
  content.resize(got);
  return ReadArtDocument(kind, content, sauce.record);
}
