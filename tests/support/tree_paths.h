// Where the source and build trees are (the test main points the environment at them), and
// whole files read as bytes, for tests that compare committed files with what tools make.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::filesystem::path SourceDirectory() { return std::getenv("ZULK_SOURCE_DIR"); }
inline std::filesystem::path BuildDirectory() { return std::getenv("ZULK_BINARY_DIR"); }

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
