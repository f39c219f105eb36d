// Archive members to files, through libarchive's reader only: every path is checked and
// every file and folder is made by us, one component at a time with O_NOFOLLOW, below a
// descriptor of the target folder, so nothing can be written outside it.
#include "shell/archive_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "collection/libarchive_library.h"
#include "collection/member_names.h"
#include "console/message_text.h"
#include "console/names.h"
#include "console/unique_fd.h"

namespace {

// Compared as endings of the file name, so "pack.tar.gz" is taken while a bare "picture.gz" is
// not. The 19 must equal the number of entries: a larger one would leave empty extensions at the
// end for IsArchiveName to test.
constexpr std::array<std::string_view, 19> kArchiveExtensions = {
    ".zip", ".lzh",  ".lha",    ".7z",      ".rar",    ".arj",     ".tar",    ".tgz",      ".tbz", ".tbz2",
    ".txz", ".tzst", ".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst", ".tar.lz", ".tar.lzma", ".cab"};

// Member names come from the archive: control bytes are not let through to the terminal.
std::string Quoted(std::string_view name) { return "\"" + QuotedArgument(name) + "\""; }

// A member's path as its components, split at '/' (MemberNames has made the '\' of DOS
// zips '/'; any other '\' is a character of a name). Empty and "." components fall away;
// nullopt for an absolute path or a ".." anywhere.
std::optional<std::vector<std::string>> SafeComponents(std::string_view path, std::string& why) {
  if (!path.empty() && path[0] == '/') {
    why = "has an absolute path";
    return std::nullopt;
  }
  if (path.size() >= 2 && path[1] == ':') {
    why = "names a drive";
    return std::nullopt;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // For "a/b" the start goes 0, 2, 4 and stops past the size of 3. For "a/" the last round starts
  // at the size itself and finds an empty part, which is dropped. An empty path gives an empty
  // list, which the caller has to handle.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      why = "climbs out with \"..\"";
      return std::nullopt;
    }
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// Unpacks one archive per object: total_ and result_ run on from member to member, and Run moves
// the result out at the end. The methods that handle a member put the reason for a failure in
// result_ through Refuse and return false or an empty descriptor, so the first refusal ends the
// loop in Run.
class Unpacker {
 public:
  Unpacker(const UnpackLimits& limits, const LibArchive& library, const UnpackProgress& progress)
      : limits_(limits), a_(library), progress_(progress) {}

  UnpackResult Run(const std::string& archivePath, const std::string& folder) {
    root_ = UniqueFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root_.get() < 0) return Fail(std::string("cannot open the temporary folder: ") + std::strerror(errno));
    names_ = MemberNames::OfFile(archivePath);
    std::unique_ptr<archive, decltype(a_.read_free)> reader(a_.read_new(), a_.read_free);
    a_.read_support_filter_all(reader.get());
    a_.read_support_format_all(reader.get());
    if (a_.read_open_filename(reader.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
      return Fail("cannot be read as an archive: " + ErrorText(reader.get()));
    }
    archive_entry* entry = nullptr;
    std::size_t members = 0;
    for (;;) {
      const int status = a_.read_next_header(reader.get(), &entry);
      if (status == ARCHIVE_EOF) break;
      // In libarchive the codes fall with severity: ARCHIVE_WARN is -20, ARCHIVE_FAILED -25 and
      // ARCHIVE_FATAL -30. A header read with only a warning is therefore still unpacked, while
      // the two worse ones stop the run.
      if (status < ARCHIVE_WARN) return Fail("is damaged: " + ErrorText(reader.get()));
      // Folders and links count too. With the default of 10000, the 10001st header stops the run
      // before anything is made for it.
      if (++members > limits_.maxMembers) {
        return Fail("holds more than " + std::to_string(limits_.maxMembers) + " members; not unpacked");
      }
      if (!Member(reader.get(), entry)) return std::move(result_);
      Tell();
    }
    result_.ok = true;
    return std::move(result_);
  }

 private:
  UnpackResult Fail(std::string message) {
    result_.ok = false;
    result_.message = std::move(message);
    return std::move(result_);
  }
  bool Refuse(std::string message) {
    result_.message = std::move(message);
    return false;
  }
  std::string ErrorText(archive* reader) const {
    const char* text = a_.error_string(reader);
    return text != nullptr ? text : "unknown error";
  }

  bool Member(archive* reader, archive_entry* entry) {
    const char* rawName = a_.entry_pathname(entry);
    if (rawName == nullptr) return Refuse("has a member without a name");
    const std::string name = names_.PathOf(rawName);
    if (a_.entry_is_encrypted(entry)) return Refuse("member " + Quoted(name) + " is encrypted; not supported");
    std::string why;
    auto parts = SafeComponents(name, why);
    if (!parts) return Refuse("member " + Quoted(name) + " " + why + "; not unpacked");
    // The member's own name counts as a component, so the default of 32 allows 31 folders and a
    // file in the last.
    if (parts->size() > limits_.maxDepth) return Refuse("member " + Quoted(name) + " lies too deep; not unpacked");
    const mode_t type = a_.entry_filetype(entry);
    if (parts->empty()) {
      // "./" and the like: the top folder itself.
      return type == AE_IFDIR || Refuse("member " + Quoted(name) + " has no name of its own");
    }
    // The leaf is split off so that Folder opens only the parent, in which the member is then made
    // by its bare name. A folder member gets its leaf back, as Folder makes the whole path.
    const std::string leaf = parts->back();
    parts->pop_back();
    if (type == AE_IFDIR) {
      parts->push_back(leaf);
      return Folder(*parts, name).get() >= 0;
    }
    UniqueFd parent = Folder(*parts, name);
    if (parent.get() < 0) return false;
    // Asked before the type, since a hard link member can also report itself as a regular file and
    // would then be written as one, without the data of its target.
    const char* hardLink = a_.entry_hardlink(entry);
    if (hardLink != nullptr) return HardLink(parent.get(), leaf, name, hardLink);
    switch (type) {
      case AE_IFREG:
        return File(reader, entry, parent.get(), leaf, name);
      case AE_IFLNK:
        return SymbolicLink(parent.get(), leaf, name, a_.entry_symlink(entry));
      default:
        return Refuse("member " + Quoted(name) + " is a device or special file; not unpacked");
    }
  }

  // The folder of `parts` below the root, made where missing; never through a link.
  UniqueFd Folder(const std::vector<std::string>& parts, const std::string& name) {
    // A duplicate, so that the caller can close what it gets, even for an empty list, while root_
    // stays open for the next member.
    UniqueFd current(dup(root_.get()));
    for (const std::string& part : parts) {
      // EEXIST is accepted because an earlier member may have made the folder, but the name may
      // also be a file or a link; the openat below tells, as it takes only a real folder. For
      // "a/b/x.ans" this makes and opens "a", then "b" inside that descriptor, and returns "b".
      if (mkdirat(current.get(), part.c_str(), 0700) != 0 && errno != EEXIST) {
        Refuse("member " + Quoted(name) + ": cannot make its folder: " + std::strerror(errno));
        return UniqueFd();
      }
      UniqueFd next(openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (next.get() < 0) {
        Refuse("member " + Quoted(name) + " passes through a link or a file; not unpacked");
        return UniqueFd();
      }
      current = std::move(next);
    }
    return current;
  }

  bool File(archive* reader, archive_entry* entry, int parent, const std::string& leaf, const std::string& name) {
    // A declared size is refused before the file is created. The subtraction cannot wrap, since a
    // total_ above the limit has already ended the run. With the limit at 512 MiB and 500 written,
    // a member declaring 20 MiB exceeds the remaining 12.
    if (a_.entry_size_is_set(entry) != 0 &&
        static_cast<std::uint64_t>(std::max<la_int64_t>(0, a_.entry_size(entry))) > limits_.maxTotalBytes - total_) {
      return SizeRefusal();
    }
    // O_NOFOLLOW: a link of an earlier member by the same name is not written through.
    UniqueFd out(openat(parent, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0) return Refuse("member " + Quoted(name) + ": cannot write it: " + std::strerror(errno));
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      const la_ssize_t got = a_.read_data(reader, buffer.data(), buffer.size());
      if (got == 0) break;
      if (got < 0) {
        return Refuse("member " + Quoted(name) + " is damaged: " + ErrorText(reader));
      }
      total_ += static_cast<std::uint64_t>(got);
      // Checked again on the real data, because a size may be undeclared or too small; this comes
      // before the write, so the block that crosses the limit is not written.
      if (total_ > limits_.maxTotalBytes) return SizeRefusal();
      for (la_ssize_t written = 0; written < got;) {
        const ssize_t now = write(out.get(), buffer.data() + written, static_cast<std::size_t>(got - written));
        if (now < 0) {
          if (errno == EINTR) continue;
          return Refuse("member " + Quoted(name) + ": cannot write it: " + std::strerror(errno));
        }
        written += now;
      }
      Tell();
    }
    ++result_.files;
    return true;
  }

  bool SizeRefusal() {
    const std::uint64_t limit = limits_.maxTotalBytes;
    const std::string size =
        limit % (1 << 20) == 0 ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
    return Refuse("unpacks to more than " + size + "; not unpacked");
  }

  // A link may point only down from its own folder: no absolute target, no "..", which
  // keeps every chain of links inside the tree however they are nested.
  bool SymbolicLink(int parent, const std::string& leaf, const std::string& name, const char* target) {
    std::string why;
    // SafeComponents serves only as a check here: the target is stored as written, and it need not
    // exist yet. In "docs", a link to "new/a.txt" passes and one to "../a.txt" is refused.
    if (target == nullptr || target[0] == '\0' || !SafeComponents(target, why)) {
      return Refuse("member " + Quoted(name) + " is a link pointing outside; not unpacked");
    }
    if (symlinkat(target, parent, leaf.c_str()) != 0) {
      return Refuse("member " + Quoted(name) + ": cannot make the link: " + std::strerror(errno));
    }
    return true;
  }

  // A hard link names an earlier member; it is made only between files of ours.
  bool HardLink(int parent, const std::string& leaf, const std::string& name, const char* target) {
    std::string why;
    auto parts = SafeComponents(target, why);
    if (!parts || parts->empty())
      return Refuse("member " + Quoted(name) + " is a hard link pointing outside; not unpacked");
    const std::string targetLeaf = parts->back();
    parts->pop_back();
    UniqueFd targetParent = Folder(*parts, name);
    if (targetParent.get() < 0) return false;
    struct stat status {};
    // The target itself is examined, not what it may point to, so a symbolic link fails S_ISREG
    // just as a folder does. A target that comes later in the archive is still missing here and is
    // refused too.
    if (fstatat(targetParent.get(), targetLeaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      return Refuse("member " + Quoted(name) + " is a hard link to no file of the archive; not unpacked");
    }
    // linkat fails when the name is taken, so a file of an earlier member by this name is removed
    // first. Often there is none, so the result is ignored.
    unlinkat(parent, leaf.c_str(), 0);
    if (linkat(targetParent.get(), targetLeaf.c_str(), parent, leaf.c_str(), 0) != 0) {
      return Refuse("member " + Quoted(name) + ": cannot make the link: " + std::strerror(errno));
    }
    ++result_.files;
    return true;
  }

  void Tell() {
    if (progress_) progress_(result_.files, total_);
  }

  // These three refer to the caller's objects, which must outlive the Unpacker; UnpackArchive uses
  // it as a temporary within one statement.
  const UnpackLimits& limits_;
  const LibArchive& a_;
  const UnpackProgress& progress_;
  MemberNames names_;
  UniqueFd root_;
  std::uint64_t total_ = 0;
  UnpackResult result_;
};

}  // namespace

bool IsArchiveName(std::string_view fileName) {
  return std::any_of(kArchiveExtensions.begin(), kArchiveExtensions.end(),
                     [&](std::string_view extension) { return EndsWithNoCase(fileName, extension); });
}

UnpackResult UnpackArchive(const std::string& archivePath, const std::string& folder, const UnpackLimits& limits,
                           const UnpackProgress& progress) {
  std::string why;
  const LibArchive* library = LoadLibArchive(why);
  if (library == nullptr) return UnpackResult{false, "cannot be read: libarchive cannot be loaded (" + why + ")", 0};
  return Unpacker(limits, *library, progress).Run(archivePath, folder);
}
