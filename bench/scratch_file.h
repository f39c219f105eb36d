// A file in a fresh scratch directory, which is the current directory while it lives (the
// viewers open files by DOS name in the current directory).
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchFile {
 public:
  ScratchFile(const std::string& name, const std::string& bytes) : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zulk-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    std::filesystem::current_path(dir_);
    std::ofstream(name, std::ios::binary) << bytes;
  }
  ~ScratchFile() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};
