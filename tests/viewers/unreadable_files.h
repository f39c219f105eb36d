// Names of files that a directory search finds but that cannot be opened or read, made in
// the current directory: a wildcard name standing for an existing file, a file that fails at
// its first read, and (unless run as root, who reads anything) one without permission.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

inline std::vector<std::string> MakeUnreadableFiles(const TempDirectory& dir, const std::string& extension) {
  dir.Write("REAL." + extension, "real\r\n");
  std::vector<std::string> names = {"RE?L." + extension, "R*." + extension};
  // Reading a process's memory at address 0 fails with an I/O error.
  std::filesystem::create_symlink("/proc/self/mem", dir.Path() / ("MEM." + extension));
  names.push_back("MEM." + extension);
  if (::geteuid() != 0) {
    dir.Write("LOCKED." + extension, "locked\r\n");
    std::filesystem::permissions(dir.Path() / ("LOCKED." + extension), std::filesystem::perms::none);
    names.push_back("LOCKED." + extension);
  }
  return names;
}
