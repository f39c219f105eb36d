// Scratch directories for tests, benchmarks and fuzzers: made fresh under the temporary
// folder, removed with everything in it at the end; the entered kind is also the current
// directory while it lives (the program opens its files in the current one).
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

class ScratchDirectory {
 public:
  // `prefix` names the directory ("<prefix>-XXXXXX"), so a leftover tells who made it.
  explicit ScratchDirectory(std::string_view prefix = "zulk-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("ScratchDirectory: mkdtemp failed for " + pattern);
    }
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of `name` inside the directory.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  // Writes `bytes` to `name` (relative to the directory), creating parent folders.
  void Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      throw std::runtime_error("ScratchDirectory: cannot write " + file.string());
    }
  }
  void Write(const std::string& name, std::span<const std::uint8_t> bytes) const {
    Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // Removes `name` (relative to the directory) if it is there.
  void Remove(const std::string& name) const {
    std::error_code ignored;
    std::filesystem::remove(path_ / name, ignored);
  }

 private:
  std::filesystem::path path_;
};

// A scratch directory that is the current directory for its lifetime; the previous one
// comes back before the directory is removed.
class TempDirectory : public ScratchDirectory {
 public:
  explicit TempDirectory(std::string_view prefix = "zulk-test")
      : ScratchDirectory(prefix), previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(Path());
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }

 private:
  std::filesystem::path previous_;
};
