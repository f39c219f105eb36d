// Direct colours for a terminal whose terminfo entry does not have them but whose COLORTERM
// says it does: an entry of our own over the terminal's, compiled with tic.
#include "terminal/direct_color.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "console/unique_fd.h"
#include "console/user_cache.h"
#include "terminal/terminal_type.h"

extern char** environ;

namespace {

// Where Debian's ncurses-bin (an essential package) has it; not looked for along PATH.
constexpr char kTic[] = "/usr/bin/tic";

// Colours below 8 are the terminal's own eight, as in ncurses' xterm+direct.
constexpr char kSetForeground[] = "\\E[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m";
constexpr char kSetBackground[] = "\\E[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m";

}  // namespace

bool ColorTermSaysDirect(const char* colorterm) {
  return colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

bool NoColorAsked(const char* noColor) { return noColor != nullptr && noColor[0] != '\0'; }

std::string DirectColorEntrySource(std::string_view baseType) {
  std::string source = std::string(kDirectColorTypeName) + "|" + std::string(baseType) + " with direct colours,\n";
  source += "\tRGB, colors#0x1000000, pairs#0x10000,\n";
  source += std::string("\tsetaf=") + kSetForeground + ",\n";
  source += std::string("\tsetab=") + kSetBackground + ",\n";
  // Its palette cannot be changed, nor are there the old colour capabilities.
  source += "\tccc@, initc@, oc@, setf@, setb@,\n";
  source += "\tuse=" + std::string(baseType) + ",\n";
  return source;
}

namespace {

// A type name is a terminfo name: nothing that could break the source's syntax.
bool TypeNameFits(const std::string& name) {
  return !name.empty() && name.find_first_of(",|=\n\\^#@ \t") == std::string::npos;
}

// `entrySource` compiled with tic into `folder` (made here when missing), which keeps it too.
bool CompileSource(const std::string& entrySource, const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const std::string sourcePath = folder + "/direct.src";
  {
    std::ofstream out(sourcePath, std::ios::trunc);
    out << entrySource;
    if (!out) return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = kTic, extended = "-x", output = "-o", source = sourcePath;
  std::string outputFolder = folder;
  char* argv[] = {program.data(), extended.data(), output.data(), outputFolder.data(), source.data(), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, kTic, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  const std::string compiled = folder + "/" + kDirectColorTypeName[0] + "/" + kDirectColorTypeName;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && access(compiled.c_str(), R_OK) == 0;
}

// 64-bit FNV-1a, as 16 hex digits: a name for a text.
std::string HashName(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return name;
}

// A real folder (no link) of this user that nobody else may write into.
bool OwnFolder(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// `folder` holds the entry compiled from `entrySource`: the source kept beside it is that one.
bool KeptEntryMatches(const std::string& folder, const std::string& entrySource) {
  const std::string letterFolder = folder + "/" + kDirectColorTypeName[0];
  const std::string compiled = letterFolder + "/" + kDirectColorTypeName;
  struct stat status {};
  if (!OwnFolder(folder) || !OwnFolder(letterFolder) || lstat(compiled.c_str(), &status) != 0 ||
      !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
    return false;
  }
  const UniqueFd kept(open((folder + "/direct.src").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (kept.get() < 0) return false;
  std::string text(entrySource.size() + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = read(kept.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got == entrySource.size() && text.compare(0, got, entrySource) == 0;
}

// Compiles `entrySource` into a new private folder inside `cache` and renames it to `kept`
// whole, so that another start never reads half an entry; a link planted at `kept` is not
// followed (a folder is not renamed over one).
std::optional<std::string> KeepCompiled(const std::string& cache, const std::string& kept,
                                        const std::string& entrySource) {
  std::string problem;
  if (!MakeFolderPath(cache, problem) || !OwnFolder(cache)) return std::nullopt;
  std::string made = cache + "/.terminfo-XXXXXX";
  if (mkdtemp(made.data()) == nullptr) return std::nullopt;
  std::error_code ignored;
  // A kept folder that does not match (damaged) goes; a link there stays, and is not followed.
  if (OwnFolder(kept)) std::filesystem::remove_all(kept, ignored);
  if (CompileSource(entrySource, made) && rename(made.c_str(), kept.c_str()) == 0) return kept;
  std::filesystem::remove_all(made, ignored);
  if (KeptEntryMatches(kept, entrySource)) return kept;  // another start kept it first
  return std::nullopt;
}

}  // namespace

bool CompileDirectColorEntry(const std::string& baseType, const std::string& folder) {
  return TypeNameFits(baseType) && CompileSource(DirectColorEntrySource(baseType), folder);
}

std::optional<std::string> DirectColorEntryFolder(const std::string& baseType, const std::string& scratch) {
  if (!TypeNameFits(baseType)) return std::nullopt;
  // tic copies the base entry in (use=): the kept entry is as old as the base entry it saw.
  const std::string capabilities = TerminalTypeCapabilities(baseType);
  if (capabilities.empty()) return std::nullopt;
  const std::string entrySource = "# " + baseType + " as its capabilities were: " + HashName(capabilities) + "\n" +
                                  DirectColorEntrySource(baseType);
  if (const std::string cache = UserCacheFolder(); !cache.empty()) {
    const std::string kept = cache + "/terminfo-" + HashName(entrySource);
    if (KeptEntryMatches(kept, entrySource)) return kept;
    if (std::optional<std::string> made = KeepCompiled(cache, kept, entrySource)) return made;
  }
  if (CompileSource(entrySource, scratch)) return scratch;
  return std::nullopt;
}
