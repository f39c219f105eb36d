// Where the source and build trees are (the test mains point the environment at them), and
// whole files read as bytes, for tests and benches that read committed files or what tools
// make.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Run by hand outside CTest, the source tree around this file.
inline std::filesystem::path SourceDirectory() {
  const char* source = std::getenv("ZULK_SOURCE_DIR");
  return source != nullptr ? std::filesystem::path(source)
                           : (std::filesystem::path(__FILE__).parent_path() / "../..").lexically_normal();
}
inline std::filesystem::path BuildDirectory() { return std::getenv("ZULK_BINARY_DIR"); }

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same as unsigned bytes, for binary formats (sound files).
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
