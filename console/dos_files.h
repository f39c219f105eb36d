// Files as the DOS run-time sees them: names resolved case-insensitively in their directory
// (the exact name first), a directory search that finds ordinary files only, line-oriented
// text files with the DOS reading rules and record files. Every file is opened read-only.
// Errors end the program with the run-time error report unless a caller asks to test them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/utf8_to_cp437.h"

// The path on disk for a DOS name, or nullopt when nothing matches. '\' separates directories,
// except in a name that is, as it stands, a file's own ("dir\back.ans" on Linux).
std::optional<std::string> ResolveDosName(std::string_view name);

// Directory search for a name or a pattern with * and ?: ordinary (regular, not hidden) files
// only. Returns the matching names as stored on disk. A name with '\' and no wildcard that
// is a file's own finds that file, as ResolveDosName does.
std::vector<std::string> FindOrdinaryFiles(std::string_view pattern);
bool OrdinaryFileExists(std::string_view name);

// Opens a DOS name read-only, as every reader here does: regular files only, and opened
// without blocking, so a named pipe or a device in a pack cannot hang the open (the
// descriptor then blocks as usual). Returns the descriptor, or the negated DOS error number.
int OpenReadOnly(std::string_view dosName);

// Which of a file's bytes a text reader takes, and how: art and text files of a pack end
// before their SAUCE record, and UTF-8 copies of code page 437 files are read as code page
// 437. The default is every byte as it is.
struct TextContent {
  std::uint64_t bytes = UINT64_MAX;  // from the start; the reader treats the rest as absent
  bool utf8ToCp437 = false;
};

// A text file read line by line: a line ends at CR, a LF right behind it is eaten with it, a
// lone LF is an ordinary character, at most `keep` characters of a line are kept and the
// rest of the line is skipped, the first Ctrl-Z ends the file. Buffered.
class TextFile {
 public:
  static constexpr std::size_t kLineLimit = 255;
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Open(std::string_view name, TextContent content = {});  // run-time error 2/3/5/100 on failure
  // Same, but reports the DOS error number instead of ending the program (0 on success).
  int TryOpen(std::string_view name, TextContent content = {});
  void ReadLine(std::string& line, std::size_t keep = kLineLimit);
  // The next at most `most` (> 0) bytes of the current line into `part`. True when that
  // ends the line (its CR, and a LF behind it, read; or the file's end), false when the line
  // goes on in the next part. With `lineFeedEndsLine` a lone LF ends a line as CR LF does.
  bool ReadLinePart(std::string& part, std::size_t most, bool lineFeedEndsLine = false);
  // Reads past up to `count` lines, as `count` times "if not Eof, ReadLine with nothing
  // kept" would, many lines a scan; returns how many it read.
  long SkipLines(long count);
  bool Eof();
  void Reset();  // back to the start
  void Close();
  bool IsOpen() const;

 private:
  bool Fill();
  int handle_ = -1;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  std::size_t textEnd_ = 0;  // end_, or the block's first Ctrl-Z
  bool sawCtrlZ_ = false;
  TextContent content_;
  std::uint64_t bytesRead_ = 0;     // of the file, before any conversion
  std::vector<std::uint8_t> utf8_;  // a block as read, when converting
  Utf8ToCp437Stream utf8Decoder_;
};

// A file of fixed-size records.
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void Open(std::string_view name, std::size_t recordSize);  // run-time error on failure
  // Same, but reports the DOS error number instead of ending the program (0 on success).
  int TryOpen(std::string_view name, std::size_t recordSize);
  void Read(void* record);                                 // a short read is run-time error 100
  std::size_t ReadBlock(void* buffer, std::size_t bytes);  // returns the bytes read
  void SeekToByte(std::int64_t offset);                    // the next read starts there
  std::int64_t SizeInRecords();
  std::int64_t SizeInBytes();
  void Close();
  bool IsOpen() const;

 private:
  int handle_ = -1;
  std::size_t recordSize_ = 128;
};
