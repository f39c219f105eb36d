// mkcollection: writes a made-up art collection (tools/collection_maker.h) for the index's
// benchmarks and for trying the viewer on a big tree.
//   mkcollection [--files N] [--per-pack N] [--zip-every N] [--flat] FOLDER
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "tools/collection_maker.h"

namespace {

// Turns the command line into a Shape and a root folder, then hands both to MakeCollection, which
// does the writing. The exit status is 2 for wrong usage, 1 when writing throws and 0 on success.
int Usage() {
  std::fputs("Usage: mkcollection [--files N] [--per-pack N] [--zip-every N] [--flat] FOLDER\n"
             "Writes N SAUCE-tagged pieces (100000 by default) below FOLDER: year folders of packs\n"
             "of 50, every --zip-every-th pack a zip; --flat puts them all in FOLDER itself.\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  collection_maker::Shape shape;
  std::string root;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Moves i onto the value, so the loop doesn't take it for an option. A missing value, zero or
    // trailing characters, as in 50x, give false.
    const auto number = [&](std::size_t& value) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      value = std::strtoul(argv[++i], &end, 10);
      return *end == '\0' && value > 0;
    };
    // Each branch is true for a bad argument; the comma expressions assign first, then yield
    // false.
    if (word == "--files" ? !number(shape.files)
        : word == "--per-pack" ? !number(shape.perPack)
        : word == "--zip-every" ? !number(shape.zipEvery)
        : word == "--flat" ? (shape.flat = true, false)
        : (!root.empty() || word.starts_with("-") ? true : (root = word, false))) {
      return Usage();
    }
  }
  if (root.empty()) return Usage();
  try {
    // MakeCollection needs the root to exist. An existing folder is accepted, but missing parents
    // are not made.
    collection_maker::MakeFolder(root);
    const std::size_t pieces = collection_maker::MakeCollection(root, shape);
    std::printf("%zu pieces below %s\n", pieces, root.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "mkcollection: %s\n", error.what());
    return 1;
  }
  return 0;
}
