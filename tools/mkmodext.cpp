// mkmodext: writes the file extensions of the module formats the build's libopenmpt plays as
// the constant table `kModuleExtensions` in C++, so that listing a folder needs no libopenmpt
// (the viewer opens the library when a module first plays).
//
//   mkmodext OUTPUT.cpp
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkmodext OUTPUT.cpp\n");
    return 2;
  }
  const char* supported = openmpt_get_supported_extensions();  // "mod;s3m;xm;..."
  std::stringstream list(supported != nullptr ? supported : "");
  openmpt_free_string(supported);
  std::vector<std::string> extensions;
  for (std::string extension; std::getline(list, extension, ';');) {
    if (extension.empty()) continue;
    for (char& c : extension) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    extensions.push_back(extension);
  }
  std::sort(extensions.begin(), extensions.end());
  extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
  if (extensions.empty()) {
    std::fprintf(stderr, "mkmodext: libopenmpt names no extensions\n");
    return 1;
  }
  const char* version = openmpt_get_string("library_version");
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Written by tools/mkmodext from libopenmpt " << (version != nullptr ? version : "?") << "; do not edit.\n"
      << "#include \"sound/module_extensions.h\"\n\n"
      << "const std::array<std::string_view, " << extensions.size() << "> kModuleExtensionTable = {\n";
  for (const std::string& extension : extensions) out << "    \"" << extension << "\",\n";
  out << "};\n"
      << "const std::span<const std::string_view> kModuleExtensions(kModuleExtensionTable);\n";
  openmpt_free_string(version);
  out.close();
  if (!out) {
    std::fprintf(stderr, "mkmodext: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
