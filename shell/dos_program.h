// Program items written for DOS (an .EXE with the "MZ" signature, a .COM, a .BAT) and how
// they run: through DOSBox, with the item's folder as drive C:, in a window of DOSBox's own.
// Every other program item is started directly, as before.
#pragma once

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

// The argument vector that has DOSBox mount the item's folder as C:, start the item and
// close when it ends. `itemPath` is absolute.
std::vector<std::string> DosBoxArguments(const std::string& itemPath);

// Runs a DOS item through DOSBox. Returns 0 when DOSBox ran; else a DOS error number (no
// DOSBox, no display, or it could not start), for the caller's error box.
int RunDosProgram(const std::string& itemPath);
