// Direct colours for a terminal whose terminfo entry does not have them but whose COLORTERM
// says it does: an entry of our own over the terminal's, compiled with tic.
#include "terminal/direct_color.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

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

bool CompileDirectColorEntry(const std::string& baseType, const std::string& folder) {
  // A type name is a terminfo name: nothing that could break the source's syntax.
  if (baseType.empty() || baseType.find_first_of(",|=\n\\^#@ \t") != std::string::npos) return false;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const std::string sourcePath = folder + "/direct.src";
  {
    std::ofstream out(sourcePath, std::ios::trunc);
    out << DirectColorEntrySource(baseType);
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
