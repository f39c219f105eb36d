// make_demo_sound: writes the demo pack's ZULKTUNE.MOD and ZULKSND.VOC into a directory.
// Usage: make_demo_sound <pack directory> <speech file (8-bit unsigned, 11111 Hz)>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/sound/demo_sound.h"
#include "tools/sound/mod_writer.h"

namespace {

// Reads the speech into memory, then composes and writes the two sound files one after the other.
// Write replaces an existing file and reports failure through its result, which main turns into
// status 1; a wrong argument count gives 2.
bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_demo_sound <pack directory> <speech.u8>\n";
    return 2;
  }
  const std::string directory = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "make_demo_sound: cannot read " << argv[2] << "\n";
    return 1;
  }
  const std::vector<std::uint8_t> speech{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The tune comes first, and if it fails the greeting is neither composed nor written. The
  // directory must exist, since opening a file does not create it.
  if (!Write(directory + "/ZULKTUNE.MOD", WriteMod(ComposeDemoTune())) ||
      !Write(directory + "/ZULKSND.VOC", ComposeDemoVoice(speech))) {
    std::cerr << "make_demo_sound: cannot write into " << directory << "\n";
    return 1;
  }
  return 0;
}
