// Files with DOS behaviour on a POSIX file system: case-insensitive name resolution, the
// directory search for ordinary files, the buffered text reader and record files.
#include "console/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/ctrl_break.h"
#include "console/folder_listing.h"
#include "console/names.h"
#include "console/platform.h"

namespace {

constexpr std::size_t kTextBufferBytes = 64 * 1024;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kLf = '\n';

// DOS names use '\' between directories; both separators are accepted.
std::string ToPosixSeparators(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entries of a directory in name order, "." and ".." left out.
std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  for (ListedFile& entry : ListFolderEntries(directory, ListingDetail::NamesOnly)) names.push_back(std::move(entry.name));
  return names;
}

std::string JoinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) {
    return std::string(name);
  }
  if (directory.back() == '/') {
    return directory + std::string(name);
  }
  return directory + "/" + std::string(name);
}

// One path component inside `directory`: the exact name if it exists, else the first entry
// whose name differs only in letter case.
std::optional<std::string> ResolveComponent(const std::string& directory, std::string_view component) {
  std::string exact = JoinPath(directory, component);
  if (PathExists(exact)) {
    return exact;
  }
  for (const std::string& entry : DirectoryEntries(directory)) {
    if (SameNameNoCase(entry, component)) {
      return JoinPath(directory, entry);
    }
  }
  return std::nullopt;
}

struct Resolution {
  std::optional<std::string> path;  // the file's path when found
  std::string directory;            // the resolved directory part (when it exists)
  bool directoryFound = false;
};

// Resolves every component of a DOS name; tells a missing file from a missing directory.
Resolution Resolve(std::string_view dosName) {
  Resolution result;
  // On Linux '\' may stand in a file's own name ("dir\back.ans" from a folder's listing):
  // a file of that very name is the one meant.
  if (dosName.find('\\') != std::string_view::npos && PathExists(std::string(dosName))) {
    const std::size_t slash = dosName.rfind('/');
    result.directory = slash == std::string_view::npos ? "" : std::string(dosName.substr(0, slash + 1));
    result.directoryFound = true;
    result.path = std::string(dosName);
    return result;
  }
  std::string name = ToPosixSeparators(dosName);
  if (name.empty()) {
    return result;
  }
  std::string current;
  std::size_t start = 0;
  if (name.front() == '/') {
    current = "/";
    start = 1;
  }
  while (true) {
    std::size_t slash = name.find('/', start);
    std::string_view component =
        std::string_view(name).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    bool last = slash == std::string::npos;
    if (last) {
      result.directory = current;
      result.directoryFound = current.empty() || IsDirectory(current);
      if (component.empty() || !result.directoryFound) {
        return result;
      }
      result.path = ResolveComponent(current, component);
      return result;
    }
    if (!component.empty() && component != ".") {
      std::optional<std::string> next = component == ".." ? std::optional<std::string>(JoinPath(current, ".."))
                                                          : ResolveComponent(current, component);
      if (!next || !IsDirectory(*next)) {
        return result;  // directory part missing: path not found
      }
      current = *next;
    }
    start = slash + 1;
  }
}

// DOS wildcards against one name, case-insensitively: '*' any run of characters, '?' one.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

// As on DOS, a pattern ending in ".*" also matches names without an extension.
bool DosPatternMatch(std::string_view pattern, std::string_view name) {
  if (WildcardMatch(pattern, name)) {
    return true;
  }
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos) {
    return WildcardMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

bool IsOrdinaryFile(const std::string& directory, std::string_view name) {
  if (name.empty() || name.front() == '.') {
    return false;  // dot-files are this system's hidden files
  }
  struct stat info {};
  return ::stat(JoinPath(directory, name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int OpenReadOnly(std::string_view dosName) {
  Resolution resolved = Resolve(dosName);
  if (!resolved.path) {
    return resolved.directoryFound ? -DosError::FileNotFound : -DosError::PathNotFound;
  }
  if (IsDirectory(*resolved.path)) {
    return -DosError::AccessDenied;
  }
  int handle;
  do {
    // Non-blocking, so a named pipe or device in a pack cannot hang the open.
    handle = ::open(resolved.path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -DosErrorOfErrno(errno, FailedCall::FileOpen);
  struct stat info {};
  if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(handle);
    return -DosError::AccessDenied;
  }
  ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  return handle;
}

namespace {

// Reads up to `bytes`, retrying short reads until the end of the file; -1 on an I/O error.
// Looks for a break before each read, so long work over a large file (the text viewer
// reading it again from the start) still ends at once on Ctrl-C.
ssize_t ReadFully(int handle, void* buffer, std::size_t bytes) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    CheckBreak();
    ssize_t got = ::read(handle, out + done, bytes - done);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

std::optional<std::string> ResolveDosName(std::string_view name) { return Resolve(name).path; }

std::vector<std::string> FindOrdinaryFiles(std::string_view pattern) {
  std::vector<std::string> found;
  // A name holding '\' and no wildcard that is a file's own name finds that file.
  if (pattern.find('\\') != std::string_view::npos && pattern.find_first_of("*?") == std::string_view::npos) {
    const std::size_t slash = pattern.rfind('/');
    const std::string directory = slash == std::string_view::npos ? "" : std::string(pattern.substr(0, slash + 1));
    const std::string_view name = pattern.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (IsOrdinaryFile(directory.empty() ? "." : directory, name)) {
      found.emplace_back(name);
      return found;
    }
  }
  std::string posix = ToPosixSeparators(pattern);
  std::size_t slash = posix.rfind('/');
  std::string directory;
  std::string_view namePattern = posix;
  if (slash != std::string::npos) {
    // The directory part is resolved like any other name; only the last part may hold wildcards.
    std::string dirPart = posix.substr(0, slash);
    if (dirPart.empty()) {
      directory = "/";
    } else {
      std::optional<std::string> resolved = Resolve(dirPart).path;
      if (!resolved || !IsDirectory(*resolved)) {
        return found;
      }
      directory = *resolved;
    }
    namePattern = std::string_view(posix).substr(slash + 1);
  }
  if (namePattern.empty()) {
    return found;
  }
  for (const std::string& entry : DirectoryEntries(directory)) {
    if (DosPatternMatch(namePattern, entry) && IsOrdinaryFile(directory, entry)) {
      found.push_back(entry);
    }
  }
  return found;
}

bool OrdinaryFileExists(std::string_view name) { return !FindOrdinaryFiles(name).empty(); }

// ---- TextFile ----

TextFile::~TextFile() {
  if (handle_ >= 0) {
    ::close(handle_);
  }
}

int TextFile::TryOpen(std::string_view name, TextContent content) {
  if (handle_ >= 0) {
    Close();
  }
  int handle = OpenReadOnly(name);
  if (handle < 0) {
    return -handle;
  }
  // A file that opens but cannot be read fails at its first byte already.
  std::uint8_t first;
  ssize_t got;
  do {
    got = ::pread(handle, &first, 1, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    ::close(handle);
    return DosError::DiskRead;
  }
  handle_ = handle;
  buffer_.resize(kTextBufferBytes);
  content_ = content;
  Reset();
  return 0;
}

void TextFile::Open(std::string_view name, TextContent content) {
  if (const int error = TryOpen(name, content); error != 0) {
    RunTimeError(error);
  }
}

bool TextFile::IsOpen() const { return handle_ >= 0; }

bool TextFile::Fill() {
  if (sawCtrlZ_) {
    return false;
  }
  // A converted block can come out a few bytes longer than it went in (a sequence cut by
  // the previous block), so it is read a little shorter.
  const std::size_t room = content_.utf8ToCp437 ? buffer_.size() - 4 : buffer_.size();
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(room, content_.bytes - bytesRead_));
  std::uint8_t* block = buffer_.data();
  if (content_.utf8ToCp437) {
    utf8_.resize(want);
    block = utf8_.data();
  }
  ssize_t got = ReadFully(handle_, block, want);
  if (got < 0) {
    RunTimeError(DosError::DiskRead);
  }
  bytesRead_ += static_cast<std::uint64_t>(got);
  pos_ = 0;
  end_ = static_cast<std::size_t>(got);
  if (content_.utf8ToCp437) {
    const bool last = static_cast<std::size_t>(got) < want || bytesRead_ == content_.bytes;
    end_ = utf8Decoder_.Convert(std::span(block, end_), buffer_.data(), last);
  }
  // One memchr a block for the Ctrl-Z, so a line's scan looks for the CR alone.
  const void* ctrlZ = std::memchr(buffer_.data(), kCtrlZ, end_);
  textEnd_ = ctrlZ ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(ctrlZ) - buffer_.data()) : end_;
  return end_ > 0;
}

bool TextFile::Eof() {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  if (sawCtrlZ_) {
    return true;
  }
  if (pos_ == end_ && !Fill()) {
    return true;
  }
  if (buffer_[pos_] == kCtrlZ) {
    sawCtrlZ_ = true;  // the first Ctrl-Z ends the file for good
    return true;
  }
  return false;
}

void TextFile::ReadLine(std::string& line, std::size_t keep) {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  line.clear();
  while (!sawCtrlZ_) {
    if (pos_ == end_ && !Fill()) {
      return;  // physical end: the line ends without a CR
    }
    // Scan the buffered run up to the next CR or Ctrl-Z in one go.
    const std::uint8_t* begin = buffer_.data() + pos_;
    const std::uint8_t* limit = buffer_.data() + textEnd_;
    const void* cr = std::memchr(begin, kCr, static_cast<std::size_t>(limit - begin));
    const std::uint8_t* stop = cr ? static_cast<const std::uint8_t*>(cr) : limit;
    std::size_t run = static_cast<std::size_t>(stop - begin);
    if (line.size() < keep) {
      line.append(reinterpret_cast<const char*>(begin), std::min(run, keep - line.size()));
    }
    pos_ += run;
    if (pos_ == end_) {
      continue;  // the line goes on in the next block
    }
    if (buffer_[pos_] == kCtrlZ) {
      sawCtrlZ_ = true;  // left unread: Eof is true from here on
      return;
    }
    ++pos_;  // the CR
    if (pos_ == end_) {
      Fill();
    }
    if (pos_ < end_ && buffer_[pos_] == kLf) {
      ++pos_;
    }
    return;
  }
}

bool TextFile::ReadLinePart(std::string& part, std::size_t most, bool lineFeedEndsLine) {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  part.clear();
  while (!sawCtrlZ_) {
    if (pos_ == end_ && !Fill()) {
      return true;  // physical end: the line ends without a CR
    }
    const std::uint8_t* begin = buffer_.data() + pos_;
    const std::uint8_t* limit = buffer_.data() + textEnd_;
    const std::uint8_t* stop =
        lineFeedEndsLine
            ? std::find_if(begin, limit, [](std::uint8_t b) { return b == kCr || b == kLf; })
            : static_cast<const std::uint8_t*>(std::memchr(begin, kCr, static_cast<std::size_t>(limit - begin)));
    if (stop == nullptr) stop = limit;
    const std::size_t run = std::min(static_cast<std::size_t>(stop - begin), most - part.size());
    part.append(reinterpret_cast<const char*>(begin), run);
    pos_ += run;
    if (pos_ == end_) continue;  // the line goes on in the next block
    if (buffer_[pos_] == kCtrlZ) {
      sawCtrlZ_ = true;  // left unread: Eof is true from here on
      return true;
    }
    const bool cr = buffer_[pos_] == kCr;
    if (!cr && !(lineFeedEndsLine && buffer_[pos_] == kLf)) return false;  // `most` bytes taken
    ++pos_;
    if (cr) {
      if (pos_ == end_) Fill();
      if (pos_ < end_ && buffer_[pos_] == kLf) ++pos_;
    }
    return true;
  }
  return true;
}

namespace {

// The `want`-th CR in [p, limit), with found = want; else the last CR there, with found =
// how many there are (nullptr when none). Sixteen bytes a step where the CPU has SSE2.
const std::uint8_t* FindCr(const std::uint8_t* p, const std::uint8_t* limit, std::size_t want, std::size_t& found) {
  found = 0;
  const std::uint8_t* last = nullptr;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCr));
  const auto crMask = [&](const std::uint8_t* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr))));
  };
  for (; limit - p >= 64; p += 64) {
    std::uint64_t mask = crMask(p) | crMask(p + 16) << 16 | crMask(p + 32) << 32 | crMask(p + 48) << 48;
    // Most lines are shorter than 64 bytes, so the bits are taken one by one.
    for (; mask != 0; mask &= mask - 1) {
      last = p + __builtin_ctzll(mask);
      if (++found == want) return last;
    }
  }
#endif
  for (; p < limit; ++p) {
    if (*p != kCr) continue;
    last = p;
    if (++found == want) return p;
  }
  return last;
}

}  // namespace

long TextFile::SkipLines(long count) {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  long skipped = 0;
  bool midLine = false;  // a line begun in the block before
  while (skipped < count) {
    if (!midLine && Eof()) {
      break;
    }
    if (pos_ == end_ && !Fill()) {
      ++skipped;  // the physical end ends the line
      break;
    }
    const std::uint8_t* data = buffer_.data();
    std::size_t found = 0;
    const std::uint8_t* cr = FindCr(data + pos_, data + textEnd_, static_cast<std::size_t>(count - skipped), found);
    if (cr != nullptr) {
      skipped += static_cast<long>(found);
      midLine = false;
      pos_ = static_cast<std::size_t>(cr - data) + 1;
      if (pos_ == end_) {
        Fill();
      }
      if (pos_ < end_ && buffer_[pos_] == kLf) {
        ++pos_;
      }
      continue;
    }
    // No CR: the line runs on to the block's Ctrl-Z, which ends it and the file, or on
    // into the next block.
    pos_ = textEnd_;
    if (pos_ < end_) {
      sawCtrlZ_ = true;
      ++skipped;
      break;
    }
    midLine = true;
  }
  return skipped;
}

void TextFile::Reset() {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  if (::lseek(handle_, 0, SEEK_SET) < 0) {
    RunTimeError(DosError::DiskRead);
  }
  pos_ = end_ = 0;
  sawCtrlZ_ = false;
  bytesRead_ = 0;
  utf8Decoder_.Reset();
}

void TextFile::Close() {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  ::close(handle_);
  handle_ = -1;
  pos_ = end_ = 0;
  sawCtrlZ_ = false;
}

// ---- RecordFile ----

RecordFile::~RecordFile() {
  if (handle_ >= 0) {
    ::close(handle_);
  }
}

int RecordFile::TryOpen(std::string_view name, std::size_t recordSize) {
  if (handle_ >= 0) {
    ::close(handle_);
    handle_ = -1;
  }
  int handle = OpenReadOnly(name);
  if (handle < 0) {
    return -handle;
  }
  handle_ = handle;
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  return 0;
}

void RecordFile::Open(std::string_view name, std::size_t recordSize) {
  int error = TryOpen(name, recordSize);
  if (error != 0) {
    RunTimeError(error);
  }
}

bool RecordFile::IsOpen() const { return handle_ >= 0; }

void RecordFile::Read(void* record) {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  ssize_t got = ReadFully(handle_, record, recordSize_);
  if (got != static_cast<ssize_t>(recordSize_)) {
    RunTimeError(DosError::DiskRead);
  }
}

std::size_t RecordFile::ReadBlock(void* buffer, std::size_t bytes) {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  ssize_t got = ReadFully(handle_, buffer, bytes);
  if (got < 0) {
    RunTimeError(DosError::DiskRead);
  }
  return static_cast<std::size_t>(got);
}

void RecordFile::SeekToByte(std::int64_t offset) {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  if (::lseek(handle_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    RunTimeError(DosError::DiskRead);
  }
}

std::int64_t RecordFile::SizeInBytes() {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  struct stat info {};
  if (::fstat(handle_, &info) != 0) {
    RunTimeError(DosError::DiskRead);
  }
  return static_cast<std::int64_t>(info.st_size);
}

std::int64_t RecordFile::SizeInRecords() { return SizeInBytes() / static_cast<std::int64_t>(recordSize_); }

void RecordFile::Close() {
  if (handle_ < 0) {
    RunTimeError(DosError::FileNotOpen);
  }
  ::close(handle_);
  handle_ = -1;
}
