// Telling DOS programs from native ones, and starting DOSBox for them directly (no shell),
// shut in the private folder.
#include "shell/dos_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "console/display_environment.h"
#include "console/names.h"
#include "console/platform.h"
#include "console/private_folder.h"
#include "sound/audio_output.h"

namespace {

bool HasExtension(std::string_view fileName, std::string_view extension) {
  const std::size_t dot = fileName.rfind('.');
  return dot != std::string_view::npos && SameNameNoCase(fileName.substr(dot), extension);
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

ProgramKind ProgramKindOf(std::string_view fileName, std::span<const std::uint8_t> firstBytes) {
  if (StartsWith(firstBytes,
                 "\x7F"
                 "ELF") ||
      StartsWith(firstBytes, "#!"))
    return ProgramKind::Native;
  if (HasExtension(fileName, ".COM") || HasExtension(fileName, ".BAT")) return ProgramKind::Dos;
  if (HasExtension(fileName, ".EXE") && (StartsWith(firstBytes, "MZ") || StartsWith(firstBytes, "ZM"))) {
    return ProgramKind::Dos;
  }
  return ProgramKind::Native;
}

ProgramKind ProgramKindOfFile(const std::string& path) {
  std::array<std::uint8_t, 4> first{};
  std::size_t got = 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ProgramKind::Native;
  const ssize_t n = read(fd, first.data(), first.size());
  close(fd);
  if (n > 0) got = static_cast<std::size_t>(n);
  return ProgramKindOf(path, std::span(first.data(), got));
}

std::optional<std::string> FindProgramOnPath(std::string_view name, std::string_view searchPath) {
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    const std::string_view folder = searchPath.substr(start, end - start);
    // An empty entry means the current folder to a shell; a pack's folder is no place to
    // look for DOSBox, so only absolute folders count.
    if (!folder.empty() && folder[0] == '/') {
      std::string candidate = std::string(folder) + "/" + std::string(name);
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool GraphicalDisplayAvailable() { return DisplayInEnvironment().Any(); }

std::vector<std::string> DosBoxArguments(const std::string& itemPath, const std::string& configPath) {
  // Given a program file, DOSBox mounts its folder as C:, changes to it, turns on the secure
  // mode (no MOUNT, IMGMOUNT or BOOT from then on) and starts it; -exit closes DOSBox when
  // the program ends. A -conf file that loads keeps DOSBox from looking for or writing
  // ~/.dosbox/dosbox-*.conf or a dosbox.conf in the current folder.
  return {"dosbox", "-conf", configPath, "-securemode", itemPath, "-exit"};
}

std::optional<std::string> WriteDosBoxConfig(const std::string& folder) {
  const std::string path = folder + "/dosbox.conf";
  std::ofstream out(path, std::ios::trunc);
  // Paths DOSBox writes to; the defaults are relative to the current folder, the pack's.
  out << "[sdl]\nmapperfile=" << folder << "/mapper.map\n"
      << "[dosbox]\ncaptures=" << folder << "/capture\n"
      << "[autoexec]\n";
  out.close();
  if (!out) return std::nullopt;
  return path;
}

bool CopyFolderPrivately(const std::string& source, const std::string& destination, const FolderCopyLimits& limits) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::create_directory(destination, error) || chmod(destination.c_str(), 0700) != 0) return false;
  std::size_t files = 0;
  std::uint64_t bytes = 0;
  bool ok = true;
  fs::recursive_directory_iterator walk(source, fs::directory_options::skip_permission_denied, error);
  for (; ok && !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    const fs::path target = fs::path(destination) / entry.path().lexically_relative(source);
    const fs::file_status status = entry.symlink_status(error);
    if (error) break;
    if (++files > limits.maxFiles) {
      ok = false;
    } else if (fs::is_directory(status)) {
      // A private folder made below the user's folder is not copied into itself.
      if (fs::equivalent(entry.path(), destination, error)) {
        walk.disable_recursion_pending();
        continue;
      }
      ok = fs::create_directory(target, error) && chmod(target.c_str(), 0700) == 0;
    } else if (fs::is_regular_file(status)) {
      bytes += entry.file_size(error);
      ok = !error && bytes <= limits.maxBytes && fs::copy_file(entry.path(), target, error) &&
           chmod(target.c_str(), 0600) == 0;
    }
  }
  if (ok && !error) return true;
  fs::remove_all(destination, error);
  return false;
}

namespace {

// Whether `path` lies below `folder` (both canonical).
bool Below(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

int RunDosProgram(const std::string& itemPath) {
  namespace fs = std::filesystem;
  const char* searchPath = std::getenv("PATH");
  const std::optional<std::string> dosbox = FindProgramOnPath("dosbox", searchPath != nullptr ? searchPath : "");
  if (!dosbox) return DosError::FileNotFound;
  if (!GraphicalDisplayAvailable()) return DosError::PathNotFound;

  std::string problem;
  const std::optional<std::string> privateFolder = CreatePrivateFolder(problem);
  if (!privateFolder) return DosError::AccessDenied;
  std::error_code error;
  const fs::path privateRoot = fs::canonical(*privateFolder, error);
  if (error) return DosError::AccessDenied;
  // Hidden, so that no listing of an archive unpacked at the top shows it.
  const fs::path work = privateRoot / ".dosbox";
  fs::create_directory(work, error);
  if (chmod(work.c_str(), 0700) != 0) return DosError::AccessDenied;

  fs::path item = itemPath;
  if (!Below(item, privateRoot)) {
    const fs::path copy = work / "drive-c";
    fs::remove_all(copy, error);
    if (!CopyFolderPrivately(item.parent_path().string(), copy.string())) return DosError::NotEnoughMemory;
    item = copy / item.filename();
  }
  const std::optional<std::string> config = WriteDosBoxConfig(work.string());
  if (!config) return DosError::AccessDenied;
  KeepSoundServerRuntimePrivate();  // DOSBox's sound would leave libpulse's folders behind
  return RunProgramWithArguments(*dosbox, DosBoxArguments(item.string(), *config), true);
}
