// Which program items are DOS programs (run through DOSBox) and which start directly, and
// how DOSBox is found and called.
#include "shell/dos_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/support/temp_directory.h"

// Follows a program item from its name to the command that runs it. ProgramKindOf decides from a
// name and some bytes alone, ProgramKindOfFile does the same for a file on disk, FindProgramOnPath
// searches a PATH string given to it, and DosBoxArguments builds the argument vector.
TEST(DosProgram, KindFromNameAndFirstBytes) {
  const struct {
    const char* name;
    // Made from a C literal, so it ends before the first zero byte: "MZ\x90\x00" gives three
    // bytes.
    std::string firstBytes;
    ProgramKind kind;
  } cases[] = {
      {"DEMO.EXE", "MZ\x90\x00", ProgramKind::Dos},
      {"demo.exe", "ZM\x90\x00", ProgramKind::Dos},  // the signature's rare reversed form
      {"DEMO.EXE",
       "\x7F"
       "ELF",
       ProgramKind::Native},
      {"HELLO.EXE", "#!/bin/sh", ProgramKind::Native},  // the demo pack's script
      {"DEMO.EXE", "PK\x03\x04", ProgramKind::Native},  // neither: started directly, as before
      {"DEMO.EXE", "", ProgramKind::Native},
      {"TINY.COM", "\xB4\x09", ProgramKind::Dos},  // a .COM has no signature
      {"tiny.com", "", ProgramKind::Dos},
      {"RUN.BAT", "@echo off", ProgramKind::Dos},
      {"RUN.BAT", "#!/bin/sh", ProgramKind::Native},
      {"A.COM.TXT", "\xB4\x09", ProgramKind::Native},
      {"MZ", "MZ", ProgramKind::Native},  // no .EXE
  };
  for (const auto& c : cases) {
    std::span bytes(reinterpret_cast<const std::uint8_t*>(c.firstBytes.data()), c.firstBytes.size());
    EXPECT_EQ(ProgramKindOf(c.name, bytes), c.kind) << c.name << " " << c.firstBytes;
  }
}

TEST(DosProgram, KindOfAFileReadsItsStart) {
  TempDirectory dir;
  // The explicit length of 8 keeps the zero byte and the text after it.
  dir.Write("GAME.EXE", std::string("MZ\x20\x00rest", 8));
  dir.Write("TOOL.EXE", "#!/bin/sh\necho\n");
  EXPECT_EQ(ProgramKindOfFile((dir.Path() / "GAME.EXE").string()), ProgramKind::Dos);
  EXPECT_EQ(ProgramKindOfFile((dir.Path() / "TOOL.EXE").string()), ProgramKind::Native);
  // A file that cannot be read is no error here; it counts as Native.
  EXPECT_EQ(ProgramKindOfFile((dir.Path() / "MISSING.EXE").string()), ProgramKind::Native);
}

TEST(DosProgram, FindsDosBoxOnlyInAbsoluteFoldersOfPath) {
  TempDirectory dir;
  dir.Write("bin/dosbox", "#!/bin/sh\n");
  dir.Write("plain/dosbox", "not executable");
  chmod((dir.Path() / "bin/dosbox").c_str(), 0755);
  dir.Write("dosbox", "#!/bin/sh\n");  // in the current folder: never taken
  chmod((dir.Path() / "dosbox").c_str(), 0755);
  const std::string bin = (dir.Path() / "bin").string(), plain = (dir.Path() / "plain").string();
  // The search passes over plain, whose file lacks the execute bit, then over the empty entry,
  // which by convention means the current folder, and ends in bin.
  EXPECT_EQ(FindProgramOnPath("dosbox", plain + "::" + bin), bin + "/dosbox");
  EXPECT_EQ(FindProgramOnPath("dosbox", ":.:" + plain), std::nullopt);
  EXPECT_EQ(FindProgramOnPath("dosbox", ""), std::nullopt);
}

TEST(DosProgram, DosBoxMountsTheItemsFolderAndClosesAfterIt) {
  // The blank needs no quoting, as the path is one element of the vector.
  EXPECT_EQ(DosBoxArguments("/packs/my pack/GAME.EXE"),
            (std::vector<std::string>{"dosbox", "/packs/my pack/GAME.EXE", "-exit"}));
}
