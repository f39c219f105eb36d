// Telling DOS programs from native ones, and starting DOSBox for them directly (no shell).
#include "shell/dos_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "console/platform.h"

namespace {

bool HasExtension(std::string_view fileName, std::string_view extension) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || fileName.size() - dot != extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), fileName.begin() + static_cast<std::ptrdiff_t>(dot),
                    [](char a, char b) { return a == (b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b); });
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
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

bool GraphicalDisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER"); }

std::vector<std::string> DosBoxArguments(const std::string& itemPath) {
  // Given a program file, DOSBox mounts its folder as C:, changes to it and starts it;
  // -exit closes DOSBox when the program ends.
  return {"dosbox", itemPath, "-exit"};
}

int RunDosProgram(const std::string& itemPath) {
  const char* searchPath = std::getenv("PATH");
  const std::optional<std::string> dosbox = FindProgramOnPath("dosbox", searchPath != nullptr ? searchPath : "");
  if (!dosbox) return DosError::FileNotFound;
  if (!GraphicalDisplayAvailable()) return DosError::PathNotFound;
  return RunProgramWithArguments(*dosbox, DosBoxArguments(itemPath), true);
}
