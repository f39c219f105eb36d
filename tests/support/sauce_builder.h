// SAUCE records made in the tests, field by field, so each case shows what it varies.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct SauceFields {
  std::string title = "Test Art";
  std::string author = "Artist";
  std::string group = "Group";
  std::string date = "19960704";
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 1;  // Character
  std::uint8_t fileType = 1;  // ANSi
  std::uint16_t tInfo1 = 80, tInfo2 = 25, tInfo3 = 0, tInfo4 = 0;
  std::uint8_t comments = 0;
  std::uint8_t flags = 0;
  std::string font = "IBM VGA";
  char pad = ' ';  // what fills the text fields after their text
};

// `text` in a fixed-width field, cut or padded.
inline void PutField(std::string& out, const std::string& text, std::size_t width, char pad) {
  std::string field = text.substr(0, std::min(text.size(), width));
  field.resize(width, pad);
  out += field;
}

inline void PutWord(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// The 128 bytes of a record.
inline std::string MakeSauceRecord(const SauceFields& f) {
  std::string out = "SAUCE00";
  PutField(out, f.title, 35, f.pad);
  PutField(out, f.author, 20, f.pad);
  PutField(out, f.group, 20, f.pad);
  PutField(out, f.date, 8, f.pad);
  PutWord(out, static_cast<std::uint16_t>(f.fileSize & 0xFFFF));
  PutWord(out, static_cast<std::uint16_t>(f.fileSize >> 16));
  out += static_cast<char>(f.dataType);
  out += static_cast<char>(f.fileType);
  for (std::uint16_t value : {f.tInfo1, f.tInfo2, f.tInfo3, f.tInfo4}) PutWord(out, value);
  out += static_cast<char>(f.comments);
  out += static_cast<char>(f.flags);
  PutField(out, f.font, 22, '\0');
  return out;
}

// "COMNT" and the lines, 64 bytes each.
inline std::string MakeSauceComments(const std::vector<std::string>& lines) {
  std::string out = "COMNT";
  for (const std::string& line : lines) PutField(out, line, 64, ' ');
  return out;
}

// Art as an editor saves it: content, Ctrl-Z, comments (if any), record.
inline std::string WithSauce(const std::string& content, SauceFields fields,
                             const std::vector<std::string>& comments = {}) {
  fields.comments = static_cast<std::uint8_t>(comments.size());
  if (fields.fileSize == 0) fields.fileSize = static_cast<std::uint32_t>(content.size());
  return content + "\x1a" + (comments.empty() ? "" : MakeSauceComments(comments)) + MakeSauceRecord(fields);
}
