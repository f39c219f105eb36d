// Which program items are DOS programs (run through DOSBox) and which start directly, and
// how DOSBox is found and called.
#include "shell/dos_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "tests/support/temp_directory.h"

// Follows a program item from its name to a DOSBox run: the name and first bytes settle its kind,
// the dosbox binary is looked up along a PATH string, and the argument list, the config file and a
// private copy of the pack's folder are made ready. Each step is called on its own with plain
// strings and paths, and one that cannot succeed answers with Native, an empty optional or false.
// Tests that touch the disk do so in a TempDirectory of their own.
TEST(DosProgram, KindFromNameAndFirstBytes) {
  const struct {
    const char* name;
    // A literal ends at its first zero byte when it becomes a std::string, so "MZ\x90\x00" arrives
    // here as three bytes; the two signature letters are what counts.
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
  // The explicit length of 8 keeps the zero byte, which would otherwise end the text after three
  // bytes.
  dir.Write("GAME.EXE", std::string("MZ\x20\x00rest", 8));
  dir.Write("TOOL.EXE", "#!/bin/sh\necho\n");
  EXPECT_EQ(ProgramKindOfFile((dir.Path() / "GAME.EXE").string()), ProgramKind::Dos);
  EXPECT_EQ(ProgramKindOfFile((dir.Path() / "TOOL.EXE").string()), ProgramKind::Native);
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
  // Three elements: a folder whose dosbox lacks the execute bit, an empty one that a shell would
  // take for the current folder, and the one that counts.
  EXPECT_EQ(FindProgramOnPath("dosbox", plain + "::" + bin), bin + "/dosbox");
  EXPECT_EQ(FindProgramOnPath("dosbox", ":.:" + plain), std::nullopt);
  EXPECT_EQ(FindProgramOnPath("dosbox", ""), std::nullopt);
}

TEST(DosProgram, DosBoxReadsOurConfigMountsTheItemsFolderSecurelyAndClosesAfterIt) {
  // The whole list is compared in order, with the program's own name first because it becomes
  // argv[0].
  EXPECT_EQ(DosBoxArguments("/tmp/zulk-1/drive-c/GAME.EXE", "/tmp/zulk-1/dosbox.conf"),
            (std::vector<std::string>{"dosbox", "-conf", "/tmp/zulk-1/dosbox.conf", "-securemode",
                                      "/tmp/zulk-1/drive-c/GAME.EXE", "-exit"}));
}

TEST(DosProgram, TheConfigPutsWhatDosBoxWritesIntoItsFolder) {
  TempDirectory dir;
  const std::string folder = dir.Path().string();
  const std::optional<std::string> config = WriteDosBoxConfig(folder);
  ASSERT_EQ(config, folder + "/dosbox.conf");
  std::ifstream in(*config);
  // The extra parentheses keep this line from being read as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("mapperfile=" + folder + "/mapper.map\n"), std::string::npos) << text;
  EXPECT_NE(text.find("captures=" + folder + "/capture\n"), std::string::npos) << text;
  EXPECT_EQ(WriteDosBoxConfig(folder + "/missing"), std::nullopt);
}

TEST(DosProgram, APrivateCopyHoldsFoldersAndFilesButNothingThatLeadsOut) {
  TempDirectory dir;
  dir.Write("pack/GAME.EXE", "MZ");
  dir.Write("pack/DATA/LEVEL1.DAT", "level");
  dir.Write("outside/SECRET.TXT", "secret");
  const std::filesystem::path pack = dir.Path() / "pack";
  chmod((pack / "GAME.EXE").c_str(), 0755);
  std::filesystem::create_symlink(dir.Path() / "outside", pack / "LINKDIR");
  std::filesystem::create_symlink(dir.Path() / "outside/SECRET.TXT", pack / "LINK.TXT");
  // Opening a FIFO for reading waits for a writer, so the copy has to look at an entry's type
  // before it opens it, or this test would hang.
  ASSERT_EQ(mkfifo((pack / "PIPE").c_str(), 0600), 0);

  const std::filesystem::path copy = dir.Path() / "copy";
  ASSERT_TRUE(CopyFolderPrivately(pack.string(), copy.string()));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(copy)) {
    names.push_back(entry.path().lexically_relative(copy).string());
  }
  // Folder iteration has no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DATA", "DATA/LEVEL1.DAT", "GAME.EXE"}));
  struct stat status {};
  ASSERT_EQ(stat((copy / "GAME.EXE").c_str(), &status), 0);
  // The source was 0755, so this shows that the copy sets its own mode and does not carry the old
  // one over.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  ASSERT_EQ(stat(copy.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);

  // Over a limit: no copy at all.
  EXPECT_FALSE(CopyFolderPrivately(pack.string(), (dir.Path() / "few").string(), {.maxFiles = 2}));
  // The limit of 2 refuses a pack of two files and one folder, and not even an empty target folder
  // stays behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "few"));
  // "MZ" and "level" make 2 + 5 = 7 bytes, one more than allowed.
  EXPECT_FALSE(CopyFolderPrivately(pack.string(), (dir.Path() / "small").string(), {.maxBytes = 6}));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "small"));

  // A copy made below the folder it copies leaves itself out.
  const std::filesystem::path inside = pack / "tmp";
  // Otherwise the walk would meet the files it has just written and copy them again, one level
  // deeper each time.
  ASSERT_TRUE(CopyFolderPrivately(pack.string(), inside.string()));
  EXPECT_TRUE(std::filesystem::exists(inside / "GAME.EXE"));
  EXPECT_FALSE(std::filesystem::exists(inside / "tmp"));
}
