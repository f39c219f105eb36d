// Program items written for DOS (an .EXE with the "MZ" signature, a .COM, a .BAT) and how
// they run: through DOSBox in its secure mode, with a private copy of the item's folder as
// drive C:, in a window of DOSBox's own. Every other program item is started directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ProgramKind { Native, Dos };

// From the file's name and its first bytes: a Linux executable ("\x7F" "ELF") or script
// ("#!") is native whatever its name; else .COM and .BAT are DOS, and so is .EXE with the
// "MZ" (or "ZM") signature.
ProgramKind ProgramKindOf(std::string_view fileName, std::span<const std::uint8_t> firstBytes);
// The same for a file on disk (unreadable: Native, which then fails to start as before).
ProgramKind ProgramKindOfFile(const std::string& path);

// Where DOSBox would run: an executable "dosbox" along `searchPath` (PATH's value), and a
// graphical display for its window (DISPLAY or WAYLAND_DISPLAY, or an SDL video driver
// chosen in SDL_VIDEODRIVER, such as the tests' "dummy").
std::optional<std::string> FindProgramOnPath(std::string_view name, std::string_view searchPath);
bool GraphicalDisplayAvailable();

// The argument vector that has DOSBox read only our configuration file, mount the item's
// folder as C:, refuse any further MOUNT (secure mode), start the item and close when it
// ends. Both paths are absolute.
std::vector<std::string> DosBoxArguments(const std::string& itemPath, const std::string& configPath);

// DOSBox's configuration file in `folder`: given with -conf it keeps DOSBox from reading or
// writing one in the user's home (~/.dosbox), and it puts the files DOSBox may write
// (captures, the key mapper's file) into `folder` too. Returns the file's path, or nullopt.
std::optional<std::string> WriteDosBoxConfig(const std::string& folder);

// Copies the folder `source` into `destination` (made here, mode 0700): folders and ordinary
// files (mode 0600, whatever the original's), never links, devices or pipes, so the copy
// holds nothing that leads out of it. More than `maxFiles` entries or `maxBytes` in all, or
// any failure, leaves no copy and returns false.
struct FolderCopyLimits {
  std::size_t maxFiles = 10000;
  std::uint64_t maxBytes = std::uint64_t{512} << 20;
};
bool CopyFolderPrivately(const std::string& source, const std::string& destination, const FolderCopyLimits& limits = {});

// Runs a DOS item through DOSBox. What the program writes stays inside the private folder:
// an item in a user's folder runs from a copy of that folder made there (the copy of the
// last item stays until the next one or the end); an item from an unpacked archive is
// already inside it. Returns 0 when DOSBox ran; else a DOS error number (no DOSBox, no
// display, no copy, or it could not start), for the caller's error box.
int RunDosProgram(const std::string& itemPath);
