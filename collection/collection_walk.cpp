// The collection's walk: folders by their descriptors, archives through libarchive's reader,
// never a byte written.
#include "collection/collection_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "art/sauce.h"
#include "collection/libarchive_library.h"
#include "collection/member_names.h"
#include "console/cp437.h"
#include "console/message_text.h"
#include "console/unique_fd.h"

namespace {

FileStamp StampOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec)};
}

// An empty name counts as hidden too. The dot test also drops "." and "..", without which Folder
// would walk into itself and its parent.
bool Hidden(std::string_view name) { return name.empty() || name.front() == '.'; }

// The last bytes of a file on disk that its SAUCE needs: the record, and when it counts
// comment lines, those and the "COMNT" before them. Two reads at most.
std::vector<std::uint8_t> TailOfFile(int fd, std::uint64_t size) {
  std::vector<std::uint8_t> tail(std::min<std::uint64_t>(size, kSauceRecordBytes));
  // Reads the last `bytes` bytes into `tail`. `bytes` must not exceed `size`, or the unsigned
  // offset wraps. An error or a short read returns false, and the caller then gives up the whole
  // tail.
  const auto readEnd = [&](std::size_t bytes) {
    tail.resize(bytes);
    const ssize_t got = pread(fd, tail.data(), bytes, static_cast<off_t>(size - bytes));
    tail.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return tail.size() == bytes;
  };
  if (!readEnd(tail.size())) return {};
  // The length is tested first because a file shorter than a record has no byte 104 to look at.
  // That byte is the record's count of comment lines.
  if (tail.size() == kSauceRecordBytes && std::memcmp(tail.data(), "SAUCE00", 7) == 0 && tail[104] != 0) {
    // With SAUCE's 64-byte comment lines and 128-byte record, a count of 3 asks for 1 + 5 + 192 +
    // 128 = 326 bytes.
    const std::size_t wanted = 1 + 5 + tail[104] * kSauceCommentLineBytes + kSauceRecordBytes;
    // The count comes from the file and may claim more than the file holds; the smaller size then
    // reads the whole file.
    if (!readEnd(static_cast<std::size_t>(std::min<std::uint64_t>(size, wanted)))) return {};
  }
  return tail;
}

// A member's path inside its archive as components (split at '/': MemberNames has made a
// DOS zip's '\' '/'), or false for one that climbs out or is absolute.
bool MemberComponents(std::string_view path, std::vector<std::string_view>& parts) {
  // The parts are views into `path`, so the caller's string must outlive them.
  parts.clear();
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  // The `<=` lets a path that ends in '/' yield one last empty part, which is dropped below.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    // Any ".." refuses the member, even in "a/../b", which would stay inside the archive.
    if (part == "..") return false;
    // "./art//x.ans" becomes "art" and "x.ans".
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return !parts.empty();
}

// Walks one root depth first. Root hands a folder to Folder and anything else to File; File sends
// archives to ArchiveOnDisk, and Members goes through their contents, calling itself through
// InnerArchive for archives within archives. The bool results mean "go on": false comes only from
// a listener that wants to stop, while trouble with one item is reported through Problem and
// returns true. The rules and the listener are held by reference and must outlive the walker.
class Walker {
 public:
  Walker(const WalkRules& rules, WalkListener& listener, const LibArchive* archives)
      : rules_(rules), listener_(listener), a_(archives) {}

  bool Root(const std::string& root) {
    struct stat status {};
    if (stat(root.c_str(), &status) != 0) {
      listener_.Problem("'" + QuotedArgument(root) + "': " + std::strerror(errno));
      return true;
    }
    if (S_ISDIR(status.st_mode)) {
      UniqueFd folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (folder.get() < 0) {
        listener_.Problem("'" + QuotedArgument(root) + "': cannot be read: " + std::strerror(errno));
        return true;
      }
      return Folder(folder.get(), root, status, 0);
    }
    const std::size_t slash = root.rfind('/');
    // File opens names relative to a folder descriptor, so the parent is opened here. "/art/x.ans"
    // has its last slash at 4 and gives "/art"; "/x.ans" has it at 0, and the max keeps one
    // character, "/".
    UniqueFd parent(open(root.substr(0, std::max<std::size_t>(slash, 1)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return File(parent.get(), root.substr(slash + 1), root, status);
  }

 private:
  bool Folder(int fd, const std::string& path, const struct stat& status, std::size_t depth) {
    const std::pair<dev_t, ino_t> id{status.st_dev, status.st_ino};
    // Device and inode name a folder whatever path led to it. A second way to the same folder is
    // skipped quietly; it is reported only when that folder is still being walked further up,
    // which means a loop.
    if (!walked_.insert(id).second) {
      if (std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end()) {
        listener_.Problem("'" + QuotedArgument(path) + "': a link back to a folder above it; not walked again");
      }
      return true;
    }
    // The root has depth 0, so a limit of 2 walks the root and two levels of folders below it.
    if (depth > rules_.maxDepth) {
      listener_.Problem("'" + QuotedArgument(path) + "': lies too deep; not walked");
      return true;
    }
    // closedir closes the descriptor that fdopendir took over, but `fd` belongs to the caller and
    // is still needed for the fstatat and openat calls below. The stream therefore gets a
    // duplicate.
    const int own = dup(fd);
    DIR* dir = own >= 0 ? fdopendir(own) : nullptr;
    if (dir == nullptr) {
      if (own >= 0) close(own);
      listener_.Problem("'" + QuotedArgument(path) + "': cannot be read: " + std::strerror(errno));
      return true;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, closedir);
    // Names are gathered before any is visited, so work on an entry cannot disturb errno between
    // its reset and its check.
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error; only errno tells them apart, and it is
    // left alone at the end.
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
      if (!Hidden(entry->d_name)) names.emplace_back(entry->d_name);
    }
    if (errno != 0) listener_.Problem("'" + QuotedArgument(path) + "': could not be read to its end: " + std::strerror(errno));
    // Must be matched by the pop below, so the loop leaves by `break` and never by `return`.
    ancestors_.push_back(id);
    bool going = true;
    for (const std::string& name : names) {
      if (listener_.Stopped()) {
        going = false;
        break;
      }
      const std::string child = path + "/" + name;
      struct stat childStatus {};
      // Flag 0 follows symbolic links, so a linked folder is walked like a real one; this is why
      // loops have to be caught.
      if (fstatat(fd, name.c_str(), &childStatus, 0) != 0) continue;  // gone, or a dangling link
      if (S_ISDIR(childStatus.st_mode)) {
        UniqueFd childFd(openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (childFd.get() < 0) {
          listener_.Problem("'" + QuotedArgument(child) + "': cannot be read: " + std::strerror(errno));
          continue;
        }
        going = Folder(childFd.get(), child, childStatus, depth + 1);
      } else if (S_ISREG(childStatus.st_mode)) {
        going = File(fd, name, child, childStatus);
      }
      if (!going) break;
    }
    ancestors_.pop_back();
    return going;
  }

  bool File(int folderFd, const std::string& name, const std::string& path, const struct stat& status) {
    const FileStamp stamp = StampOf(status);
    // The archive test comes first, so a name that both rules accept is walked as an archive.
    if (rules_.isArchive(name)) return ArchiveOnDisk(path, stamp);
    const char* kind = rules_.kindOf(name);
    if (kind == nullptr || !listener_.NeedsReading(path, stamp)) return true;
    UniqueFd fd(openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
      listener_.Problem("'" + QuotedArgument(path) + "': cannot be read: " + std::strerror(errno));
      return true;
    }
    // An unreadable tail comes back empty, and the file is still handed to the listener. The last
    // argument is false for a file on disk and true for an archive member.
    return listener_.Found(IndexedFileOf(path, kind, stamp, TailOfFile(fd.get(), stamp.size)), false);
  }

  // Once the listener wants the archive walked, every way out tells it ArchiveWalked, with true
  // only when all members were gone through without damage or a stop.
  bool ArchiveOnDisk(const std::string& path, const FileStamp& stamp) {
    if (!listener_.NeedsWalking(path, stamp)) return true;
    if (a_ == nullptr) {
      listener_.Problem("'" + QuotedArgument(path) + "': not walked: libarchive cannot be loaded");
      listener_.ArchiveWalked(path, stamp, false);
      return true;
    }
    Reader reader(*a_);
    if (a_->read_open_filename(reader.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
      listener_.Problem("'" + QuotedArgument(path) + "': cannot be read as an archive: " + ErrorText(reader.get()));
      listener_.ArchiveWalked(path, stamp, false);
      return true;
    }
    bool complete = true;
    const bool going = Members(reader.get(), MemberNames::OfFile(path), path, 0, complete);
    listener_.ArchiveWalked(path, stamp, complete && going);
    return going;
  }

  // Owns one libarchive read handle and frees it on every return path. Copying is forbidden
  // because two owners would free the handle twice.
  struct Reader {
    explicit Reader(const LibArchive& api) : api_(api), archive_(api.read_new()) {
      api_.read_support_filter_all(archive_);
      api_.read_support_format_all(archive_);
    }
    ~Reader() { api_.read_free(archive_); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    archive* get() const { return archive_; }
    const LibArchive& api_;
    archive* archive_;
  };

  std::string ErrorText(archive* reader) const {
    const char* text = a_->error_string(reader);
    return text != nullptr ? text : "unknown error";
  }

  // Every member of an open archive; `complete` false when it fails before its end. False
  // when the listener stopped the walk.
  bool Members(archive* reader, const MemberNames& names, const std::string& archivePath, std::size_t depth,
               bool& complete) {
    archive_entry* entry = nullptr;
    std::size_t members = 0;
    std::vector<std::string_view> parts;
    for (;;) {
      if (listener_.Stopped()) return false;
      const int status = a_->read_next_header(reader, &entry);
      if (status == ARCHIVE_EOF) return true;
      // libarchive's codes get lower as they get worse: a warning still delivers a usable entry,
      // while ARCHIVE_FAILED and ARCHIVE_FATAL lie below it and end this archive.
      if (status < ARCHIVE_WARN) {
        listener_.Problem("'" + QuotedArgument(archivePath) + "': damaged after " + std::to_string(members) +
                          " members: " + ErrorText(reader));
        complete = false;
        return true;
      }
      ++members;
      const char* rawName = a_->entry_pathname(entry);
      // Skipping needs no read: the next header call passes over data left unread.
      if (rawName == nullptr || a_->entry_filetype(entry) != AE_IFREG || a_->entry_is_encrypted(entry)) continue;
      const std::string memberPath = names.PathOf(rawName);
      // Depth here counts path components since the archive on disk, through nesting: "a/b.zip"
      // holding "c/d.ans" reaches 2 + 2 = 4. The folders above the archive on disk are not
      // counted.
      if (!MemberComponents(memberPath, parts) || depth + parts.size() > rules_.maxDepth) continue;
      std::string inner;
      // The path is rebuilt from the cleaned parts: "./art//x.ans" in "/c/p.zip" is listed as
      // "/c/p.zip/art/x.ans".
      for (std::string_view part : parts) (inner += '/') += part;
      const std::string path = archivePath + inner;
      const std::string_view name = parts.back();
      const bool innerArchive = rules_.isArchive(name);
      const char* kind = innerArchive ? nullptr : rules_.kindOf(name);
      if (!innerArchive && kind == nullptr) continue;
      const std::uint64_t size = static_cast<std::uint64_t>(std::max<la_int64_t>(0, a_->entry_size(entry)));
      const FileStamp stamp{size, static_cast<std::int64_t>(a_->entry_mtime(entry))};
      bool damaged = false;
      if (innerArchive) {
        if (!InnerArchive(reader, path, stamp, depth + parts.size(), damaged)) return false;
      } else {
        std::vector<std::uint8_t> tail;
        std::uint64_t total = 0;
        if (!ReadMember(reader, tail, kSauceTailBytes, total)) {
          damaged = true;
        } else if (!listener_.Found(IndexedFileOf(path, kind, {total, stamp.mtime}, tail), true)) {
          return false;
        }
      }
      if (damaged) {
        listener_.Problem("'" + QuotedArgument(path) + "': damaged: " + ErrorText(reader));
        complete = false;
        return true;  // a stream cannot go past a member it could not read
      }
    }
  }

  // A member's data streamed: its last `keep` bytes kept, and how many there were. False
  // when it could not be read to its end.
  bool ReadMember(archive* reader, std::vector<std::uint8_t>& kept, std::size_t keep, std::uint64_t& total) {
    std::vector<std::uint8_t> block(64 * 1024);
    for (;;) {
      const la_ssize_t got = a_->read_data(reader, block.data(), block.size());
      if (got == 0) return true;
      if (got < 0) return false;
      total += static_cast<std::uint64_t>(got);
      kept.insert(kept.end(), block.begin(), block.begin() + got);
      // Trimming waits until the buffer is well over the limit, so that not every block causes a
      // move. With `keep` 1000, the cut comes above 2000 + 65536 bytes. The caller may thus get
      // more than `keep` bytes, but fewer only from a shorter member.
      if (kept.size() > 2 * keep + block.size()) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(keep));
    }
  }

  bool InnerArchive(archive* outer, const std::string& path, const FileStamp& stamp, std::size_t depth, bool& damaged) {
    // The header's size allows an early refusal without reading. The check inside the loop is
    // still needed, since that size may be absent, and so 0, or wrong.
    if (stamp.size > rules_.maxInnerArchiveBytes) {
      listener_.Problem("'" + QuotedArgument(path) + "': an archive too big to walk inside its archive; skipped");
      return true;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(stamp.size));
    std::vector<std::uint8_t> block(64 * 1024);
    for (;;) {
      const la_ssize_t got = a_->read_data(outer, block.data(), block.size());
      if (got == 0) break;
      if (got < 0) {
        // This is damage in the outer stream, so Members must end the outer archive too.
        damaged = true;
        return true;
      }
      if (bytes.size() + static_cast<std::size_t>(got) > rules_.maxInnerArchiveBytes) {
        listener_.Problem("'" + QuotedArgument(path) + "': an archive too big to walk inside its archive; skipped");
        return true;
      }
      bytes.insert(bytes.end(), block.begin(), block.begin() + got);
    }
    // Declared after `bytes` so that it is destroyed first: libarchive reads from that buffer in
    // place and does not copy it.
    Reader reader(*a_);
    if (a_->read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
      listener_.Problem("'" + QuotedArgument(path) + "': cannot be read as an archive: " + ErrorText(reader.get()));
      return true;
    }
    // Damage inside the inner archive is reported but stays in this local flag; the outer archive
    // goes on and is not marked incomplete for it.
    bool complete = true;
    return Members(reader.get(), MemberNames::OfBytes(bytes), path, depth, complete);
  }

  const WalkRules& rules_;
  WalkListener& listener_;
  // Null when libarchive could not be loaded. ArchiveOnDisk checks this, and the archive methods
  // below it rely on that check.
  const LibArchive* a_;
  std::set<std::pair<dev_t, ino_t>> walked_;
  // The folders from the root down to the one being walked, used only to tell a loop from a second
  // link.
  std::vector<std::pair<dev_t, ino_t>> ancestors_;
};

std::string Utf8Field(const std::string& cp437) { return Cp437ToUtf8(cp437); }

}  // namespace

// Serves disk files and archive members alike. `tail` is the end of the file and `stamp.size` its
// full length. Without a SAUCE record only path, kind and stamp are filled in.
IndexedFile IndexedFileOf(std::string path, const char* kind, const FileStamp& stamp, std::span<const std::uint8_t> tail) {
  IndexedFile file;
  file.path = std::move(path);
  file.kind = kind;
  file.stamp = stamp;
  const SauceLayout layout = ParseSauceTail(tail, stamp.size);
  if (!layout.record) return file;
  const SauceRecord& record = *layout.record;
  file.hasSauce = true;
  file.title = Utf8Field(record.title);
  file.author = Utf8Field(record.author);
  file.group = Utf8Field(record.group);
  file.date = record.date;
  file.font = Utf8Field(record.fontName);
  for (const std::string& line : record.comments) {
    if (line.empty()) continue;
    // The newline goes before each line but the first, and empty lines are dropped: "a", "", "b"
    // gives "a\nb".
    if (!file.comments.empty()) file.comments += '\n';
    file.comments += Utf8Field(line);
  }
  file.width = SauceScreenColumns(record);
  file.flags = record.flags;
  return file;
}

// Returns false only when the listener stopped the walk; a root that cannot be read is a Problem
// and still returns true. Without libarchive, folders are walked as usual and each archive the
// listener wants is reported.
bool WalkCollection(const std::string& root, const WalkRules& rules, WalkListener& listener) {
  std::string why;
  const LibArchive* archives = LoadLibArchive(why);
  Walker walker(rules, listener, archives);
  return walker.Root(root);
}
