// mkart: writes a folder of sample art in every format the viewer reads, made by our own
// writers, for trying the viewer by hand, seeding the fuzz targets and the end-to-end tests.
//
//   mkart FOLDER     writes the samples into FOLDER (which must exist)
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/art/art_writers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: mkart FOLDER\nWrites sample art in every format the viewer reads into FOLDER.\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];

  for (const ArtSampleFile& sample : MakeSampleFiles()) {
    const std::string path = folder + "/" + sample.name;
    std::ofstream out(path, std::ios::binary);
    out.write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "mkart: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
