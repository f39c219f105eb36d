// From a PATH to the folder the viewer works in.
#include "shell/pack_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "console/names.h"
#include "console/platform.h"
#include "console/presenter.h"
#include "console/private_folder.h"
#include "shell/catalogue.h"
#include "shell/command_line.h"
#include "shell/folder_catalogue.h"
#include "shell/unpack_progress.h"

namespace {

PackPlaceResult Problem(std::string text) { return {std::nullopt, std::move(text)}; }

constexpr char kNothingToShow[] = "nothing here the viewer can show";

std::optional<std::string> RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// An archive's pack lies at its top, or in its one top-level folder when the top holds no
// "ZUL.DAT" and nothing else.
std::string PackFolderOfArchive(const std::string& top) {
  std::vector<ListedFile> entries = ListFolder(top);
  // Some zip tools add macOS resource forks in a folder beside the real top folder.
  std::erase_if(entries, [](const ListedFile& entry) { return entry.name == "__MACOSX"; });
  for (const ListedFile& entry : entries) {
    if (SameNameNoCase(entry.name, kCatalogueFileName)) return top;
  }
  // Only folders (or links to one inside the archive) and files are unpacked.
  if (entries.size() == 1 && !entries[0].ordinary) return top + "/" + entries[0].name;
  return top;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsOrdinaryFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// `member` (a path inside the archive, "" for none) selects a folder, whose menu is shown,
// or a file: its folder becomes the place and the file is opened first.
PackPlaceResult FromArchive(const std::string& archivePath, const std::string& member, const UnpackLimits& limits) {
  std::string problem;
  const std::optional<ArchiveCopy> copy = UnpackedCopyOf(archivePath, problem, limits);
  if (!copy) return Problem(problem);
  PackPlace place;
  place.folder = copy->packFolder;
  place.fromArchive = true;
  if (member.empty()) {
    place.listing = ListFolder(place.folder);
    if (ListingShowsSomething(place.folder, *place.listing)) return {std::move(place), ""};
    return Problem(kNothingToShow);
  }
  const std::optional<std::string> target = FindInArchiveCopy(*copy, member, problem, limits);
  if (!target) return Problem(problem);
  if (IsFolder(*target)) {
    place.folder = *target;
    return {place, ""};
  }
  const std::size_t slash = target->rfind('/');
  place.folder = target->substr(0, slash);
  place.firstFile = target->substr(slash + 1);
  return {place, ""};
}

// For a path that does not exist: an archive at the start of it ("PACK.ZIP/ART/A.ANS"), and
// the member path after it.
std::optional<std::pair<std::string, std::string>> ArchiveAndMember(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string head = path.substr(0, slash);
    if (IsArchiveName(head) && IsOrdinaryFile(head)) {
      std::string member = path.substr(slash + 1);
      while (!member.empty() && member.back() == '/') member.pop_back();
      return std::make_pair(head, member);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ArchiveCopy> UnpackedCopyOf(const std::string& archivePath, std::string& problem,
                                          const UnpackLimits& limits) {
  // One copy per archive and run, removed with the private folder at the end.
  static std::map<std::string, ArchiveCopy> copies;
  static int made = 0;
  const std::string key = RealPath(archivePath).value_or(archivePath);
  if (const auto known = copies.find(key); known != copies.end()) {
    if (IsFolder(known->second.top)) return known->second;
    copies.erase(known);  // the private folder went (a test's doing): unpacked again
  }
  std::string error;
  const std::optional<std::string> privateFolder = CreatePrivateFolder(error);
  if (!privateFolder) {
    problem = error;
    return std::nullopt;
  }
  // Hidden, so a listing of the folder an archive unpacked into never shows another's copy.
  const std::string folder = *privateFolder + "/.archive-" + std::to_string(++made);
  if (mkdir(folder.c_str(), 0700) != 0) {
    problem = std::string("cannot make its private copy: ") + std::strerror(errno);
    return std::nullopt;
  }
  // Before the first screen, a long unpack says how far it got; once the screen is up, standard
  // error is no place for it.
  std::optional<UnpackProgressLine> progressLine;
  if (!PresenterActive() && isatty(STDERR_FILENO) != 0) {
    progressLine.emplace("'" + QuotedArgument(std::filesystem::path(archivePath).filename().string()) + "'", stderr);
  }
  const UnpackResult unpacked = UnpackArchive(archivePath, folder, limits, [&](std::size_t files, std::uint64_t bytes) {
    if (progressLine) progressLine->Update(files, bytes);
  });
  progressLine.reset();
  if (!unpacked.ok) {
    RemoveTreeSignalSafe(folder.c_str());
    problem = unpacked.message;
    return std::nullopt;
  }
  return copies.emplace(key, ArchiveCopy{folder, PackFolderOfArchive(folder)}).first->second;
}

std::optional<std::string> FindInArchiveCopy(const ArchiveCopy& copy, const std::string& member, std::string& problem,
                                             const UnpackLimits& limits) {
  if (("/" + member + "/").find("/../") != std::string::npos) {
    problem = "the archive has no file or folder '" + QuotedArgument(member) + "'";
    return std::nullopt;
  }
  for (const std::string& base : {copy.top, copy.packFolder}) {
    const std::string path = base + "/" + member;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) return path;
    // An archive inside the archive, and the rest of the path inside that one.
    for (std::size_t slash = member.find('/'); slash != std::string::npos; slash = member.find('/', slash + 1)) {
      const std::string head = base + "/" + member.substr(0, slash);
      if (!IsArchiveName(head) || !IsOrdinaryFile(head)) continue;
      const std::optional<ArchiveCopy> inner = UnpackedCopyOf(head, problem, limits);
      if (!inner) return std::nullopt;
      return FindInArchiveCopy(*inner, member.substr(slash + 1), problem, limits);
    }
  }
  problem = "the archive has no file or folder '" + QuotedArgument(member) + "'";
  return std::nullopt;
}

std::optional<std::string> PathOnDisk(const std::string& path, std::string& problem) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) return path;
  const auto inArchive = ArchiveAndMember(path);
  if (!inArchive) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  const std::optional<ArchiveCopy> copy = UnpackedCopyOf(inArchive->first, problem);
  if (!copy) return std::nullopt;
  return inArchive->second.empty() ? copy->packFolder : FindInArchiveCopy(*copy, inArchive->second, problem);
}

PackPlaceResult FindPackPlace(const std::string& path, const UnpackLimits& limits) {
  if (path.empty()) return Problem("no such file or folder");
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    const int error = errno;
    if (const auto inArchive = ArchiveAndMember(path); inArchive && access(inArchive->first.c_str(), R_OK) == 0) {
      return FromArchive(inArchive->first, inArchive->second, limits);
    }
    return Problem(std::strerror(error));
  }
  const std::optional<std::string> real = RealPath(path);
  if (!real) return Problem(std::strerror(errno));

  if (S_ISDIR(status.st_mode)) {
    if (access(real->c_str(), R_OK | X_OK) != 0) return Problem(std::string("cannot be read: ") + std::strerror(errno));
    std::vector<ListedFile> listing = ListFolder(*real);
    if (!ListingShowsSomething(*real, listing)) return Problem(kNothingToShow);
    return {PackPlace{*real, std::nullopt, false, std::move(listing)}, ""};
  }
  if (!S_ISREG(status.st_mode)) return Problem("is neither a folder nor a file");
  if (access(real->c_str(), R_OK) != 0) return Problem(std::string("cannot be read: ") + std::strerror(errno));
  if (IsArchiveName(*real)) return FromArchive(*real, "", limits);

  // The folder the user named it in, even when the file itself is a link to elsewhere.
  const std::size_t slash = path.find_last_of('/');
  const std::string folderPart = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::optional<std::string> folder = RealPath(folderPart);
  if (!folder || access(folder->c_str(), R_OK | X_OK) != 0) {
    return Problem(std::string("its folder cannot be read: ") + std::strerror(errno));
  }
  PackPlace place;
  place.folder = *folder;
  place.firstFile = path.substr(slash == std::string::npos ? 0 : slash + 1);
  return {place, ""};
}

std::optional<std::string> InstalledDemoPack() {
  // ProgramDirectory() ends in '/': its parent_path() is the bin folder itself.
  const std::filesystem::path prefix = std::filesystem::path(ProgramDirectory()).parent_path().parent_path();
  const std::string demo = (prefix / "share/zulk/demo").string();
  if (!IsOrdinaryFile(demo + "/" + std::string(kCatalogueFileName))) return std::nullopt;
  return demo;
}

PackPlace EnterPackPlace(const std::string& path) {
  PackPlaceResult found = FindPackPlace(path);
  if (found.place && chdir(found.place->folder.c_str()) != 0) {
    found = Problem(std::string("cannot change to its folder: ") + std::strerror(errno));
  }
  if (!found.place) {
    std::fprintf(stderr, "zulk: '%s': %s\n", QuotedArgument(path).c_str(), found.problem.c_str());
    std::exit(2);
  }
  return std::move(*found.place);
}
