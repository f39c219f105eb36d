/*
 * Derives a per-user cache path from the environment or the password database, and separately
 * creates folder paths level by level.
 */
#include "console/user_cache.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string UserCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/zulk";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/.cache/zulk";
}

bool MakeFolderPath(const std::string& folder, std::string& problem) {
  // Starts at 1 to pass over a leading slash and runs to size() to include the last part: "/a/b"
  // makes "/a", then "/a/b".
  for (std::size_t slash = 1; slash <= folder.size(); ++slash) {
    if (slash != folder.size() && folder[slash] != '/') continue;
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      problem = "cannot make the folder '" + part + "': " + std::strerror(errno);
      return false;
    }
  }
  return true;
}
