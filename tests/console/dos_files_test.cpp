// The DOS file services: the text reader's line rules, case-insensitive name resolution,
// the directory search for ordinary files, record files and their error numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "console/platform.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"

namespace {

// Each test writes small files into a fresh folder, runs the DOS-style readers or name functions
// on them and compares the answers with a table. Text goes through TextFile, with Eof asked before
// each line; fixed-size records go through RecordFile. Both must be opened before use, and a
// failure in them shows up as a halt, which HaltCodeOf turns into a number to compare. Names pass
// through the case-insensitive lookup first, so many tests open a file in another spelling than
// the one written.
class DosFilesTest : public ConsoleTest {
 protected:
  // The tests write through dir but open, chmod and search by bare relative names, so they depend
  // on this folder being the working directory while they run.
  TempDirectory dir;
};

// Every line of a file, read the way the viewers read: ReadLine until Eof.
std::vector<std::string> ReadAllLines(const std::string& name, std::size_t keep = TextFile::kLineLimit) {
  TextFile file;
  file.Open(name);
  std::vector<std::string> lines;
  // Asking Eof before the first read is what makes an empty file, or one that begins with Ctrl-Z,
  // give no lines instead of one empty line.
  while (!file.Eof()) {
    std::string line;
    file.ReadLine(line, keep);
    lines.push_back(line);
  }
  file.Close();
  return lines;
}

using Lines = std::vector<std::string>;

struct LineCase {
  const char* what;
  std::string bytes;
  Lines lines;
  // It comes last and has a default, so that just the rows testing a shorter limit need to name
  // it.
  std::size_t keep = TextFile::kLineLimit;
};

}  // namespace

// CR is what ends a line, and a single LF right after it is swallowed. In "abc\r\n\ndef\r\n" the
// first LF goes with the CR, so the second one opens the next line and gives "\ndef".
TEST_F(DosFilesTest, TextReaderLineRules) {
  const std::string x300(300, 'x');
  // A literal must be broken between \x1a and a following hex digit such as 'a', or the escape
  // would swallow that letter too. The NUL row passes its length because a plain literal would
  // stop at the NUL; 7 takes in the CR and leaves out the LF.
  const LineCase cases[] = {
      {"empty file", "", {}},
      {"CR LF ends lines", "abc\r\ndef\r\n", {"abc", "def"}},
      {"CR alone ends a line", "abc\rdef", {"abc", "def"}},
      {"last line without CR", "abc", {"abc"}},
      {"only one LF is eaten", "abc\r\n\ndef\r\n", {"abc", "\ndef"}},
      {"a lone LF is an ordinary character", "a\nb\r\n", {"a\nb"}},
      {"CR CR LF gives an empty line", "abc\r\r\ndef", {"abc", "", "def"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"LF CR", "\n\r", {"\n"}},
      {"Ctrl-Z ends the file", "abc\r\ndef\x1aghi\r\n", {"abc", "def"}},
      {"Ctrl-Z first",
       "\x1a"
       "abc\r\n",
       {}},
      {"Ctrl-Z right after a line end", "abc\r\n\x1a\r\n", {"abc"}},
      {"NUL and escape are kept", std::string("a\0\x1b[1m\r\n", 7), {std::string("a\0\x1b[1m", 6)}},
      {"255 kept, the rest skipped", x300 + "\r\nnext", {std::string(255, 'x'), "next"}},
      {"a smaller keep", "abcdef\r\nxy\r\n", {"abc", "xy"}, 3},
      {"skipped rest may hold a Ctrl-Z",
       "abcdef\x1a"
       "gh",
       {"abc"},
       3},
  };
  for (const LineCase& c : cases) {
    dir.Write("case.txt", c.bytes);
    EXPECT_EQ(ReadAllLines("case.txt", c.keep), c.lines) << c.what;
  }
}

TEST_F(DosFilesTest, TextReaderAcrossBufferBlocks) {
  // The reader fills 64 KiB at a time: a CR LF, a long line and a Ctrl-Z that straddle a
  // block boundary follow the same rules.
  constexpr std::size_t kBlock = 64 * 1024;
  // The filler lengths place the critical byte exactly. With 65535 letters the CR sits at offset
  // 65535, the last of the first block, and its LF at 65536. With 65534 letters CR LF fills the
  // block and Ctrl-Z is the first byte of the next.
  const LineCase cases[] = {
      {"CR last in a block, LF first in the next",
       std::string(kBlock - 1, 'a') + "\r\nnext\r\n",
       {std::string(255, 'a'), "next"}},
      {"line across two blocks",
       std::string(10, 'b') + "\r\n" + std::string(kBlock, 'c') + "\r\nend",
       {std::string(10, 'b'), std::string(255, 'c'), "end"}},
      {"Ctrl-Z first in a block",
       std::string(kBlock - 2, 'd') + "\r\n\x1a"
                                      "after",
       {std::string(255, 'd')}},
  };
  for (const LineCase& c : cases) {
    dir.Write("big.txt", c.bytes);
    EXPECT_EQ(ReadAllLines("big.txt"), c.lines) << c.what;
  }
}

// Whole lines read in parts of `most` bytes: each part at most that long, a line whatever
// its length.
Lines ReadAllLinesInParts(const std::string& name, std::size_t most, bool lineFeedEndsLine) {
  TextFile file;
  file.Open(name);
  Lines lines;
  while (!file.Eof()) {
    std::string line, part;
    bool ended = false;
    // ReadLinePart must answer true at the end of the file or at Ctrl-Z as well as at a line end,
    // since the last line may have no CR; otherwise this loop would not finish.
    while (!ended) {
      ended = file.ReadLinePart(part, most, lineFeedEndsLine);
      // The limit holds for each part, not for the line, so nothing is cut off: the parts joined
      // together must give the whole line.
      EXPECT_LE(part.size(), most);
      line += part;
    }
    lines.push_back(line);
  }
  file.Close();
  return lines;
}

TEST_F(DosFilesTest, LinesReadInPartsComeWholeAndALoneLfMayEndThem) {
  constexpr std::size_t kBlock = 64 * 1024;
  // 196615 bytes: longer than three blocks and not a multiple of the block size, so the line ends
  // inside the fourth block.
  const std::string huge(3 * kBlock + 7, 'h');
  // Each row is read under both rules. For "a\n\rb" the DOS rules keep the LF as a character and
  // give "a\n" and "b"; when a lone LF ends a line, the CR after it ends another, empty one,
  // giving "a", "" and "b".
  const struct {
    const char* what;
    std::string bytes;
    Lines lines, lineFeedLines;  // by the DOS rules; with a lone LF ending a line
  } cases[] = {
      {"CR LF and CR", "abc\r\ndef\rg", {"abc", "def", "g"}, {"abc", "def", "g"}},
      {"lone LFs", "a\nb\n\nc\r\n", {"a\nb\n\nc"}, {"a", "b", "", "c"}},
      {"LF CR", "a\n\rb", {"a\n", "b"}, {"a", "", "b"}},
      {"a line of any length", huge + "\r\nnext", {huge, "next"}, {huge, "next"}},
      {"CR LF across a block",
       std::string(kBlock - 1, 'a') + "\r\nz",
       {std::string(kBlock - 1, 'a'), "z"},
       {std::string(kBlock - 1, 'a'), "z"}},
      {"LF first in a block",
       std::string(kBlock, 'a') + "\nz",
       {std::string(kBlock, 'a') + "\nz"},
       {std::string(kBlock, 'a'), "z"}},
      {"Ctrl-Z ends the file", "ab\x1a\ncd", {"ab"}, {"ab"}},
      {"Ctrl-Z inside a long line", huge + "\x1a" + "after", {huge}, {huge}},
  };
  for (const auto& c : cases) {
    dir.Write("parts.txt", c.bytes);
    // The sizes run from one byte to more than any line here, with one equal to the reader's
    // block, so that a part's end and a block's end meet in different ways.
    for (std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{1000}, kBlock, std::size_t{1} << 20}) {
      if (most < 1000 && c.bytes.size() > 1000) continue;  // a long line in small parts takes long
      SCOPED_TRACE(testing::Message() << c.what << ", parts of " << most);
      EXPECT_EQ(ReadAllLinesInParts("parts.txt", most, false), c.lines);
      EXPECT_EQ(ReadAllLinesInParts("parts.txt", most, true), c.lineFeedLines);
    }
  }
}

TEST_F(DosFilesTest, SkipLinesEndsWhereReadingTheLinesOneByOneEnds) {
  // The text viewer's Up reads the file again from its start past thousands of lines, with
  // SkipLines; it must stand where that many "if not Eof, ReadLine" would.
  constexpr std::size_t kBlock = 64 * 1024;
  std::string manyLines;
  for (int i = 0; i < 3000; ++i) manyLines += "line " + std::to_string(i) + (i % 7 == 0 ? "\r" : "\r\n");
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""},
      {"no CR at the end", "one\r\ntwo"},
      {"CR LF, lone LF, lone CR, empty lines", "a\r\nb\nc\rd\r\n\r\n\r\ne\r\n"},
      {"Ctrl-Z after a CR LF, mid-line, at the start", "x\r\n\x1ay\r\n"},
      {"Ctrl-Z mid-line", "x\r\nyy\x1a\r\nz\r\n"},
      {"Ctrl-Z first", "\x1a\r\nz\r\n"},
      {"CR last in a block, LF first in the next", std::string(kBlock - 1, 'a') + "\r\nnext\r\nlast"},
      {"CR LF then Ctrl-Z across a block", std::string(kBlock - 2, 'd') + "\r\n\x1a"
                                                                          "after"},
      {"a line across blocks, then Ctrl-Z first in a block", "s\r\n" + std::string(kBlock - 3, 'e') +
                                                                 "\x1a"
                                                                 "after\r\n"},
      {"a line across two blocks", "b\r\n" + std::string(2 * kBlock, 'c') + "\r\nend\r\n"},
      {"many lines over several blocks", manyLines + manyLines + manyLines + manyLines + manyLines + manyLines +
                                             manyLines + manyLines + manyLines + manyLines},
  };
  for (const auto& [what, bytes] : files) {
    dir.Write("skip.txt", bytes);
    // The large counts suit the last file, which has ten times 3000 lines: 29999 leaves one line,
    // 30000 ends exactly at the end and 40000 asks for more than there is. For the short files
    // they all run past the end.
    for (const long count : {0L, 1L, 2L, 3L, 5L, 2999L, 3000L, 21001L, 29999L, 30000L, 40000L}) {
      SCOPED_TRACE(std::string(what) + ", " + std::to_string(count) + " lines");
      TextFile oneByOne, skipping;
      oneByOne.Open("skip.txt");
      skipping.Open("skip.txt");
      long read = 0;
      std::string line;
      // A keep of 0 stores no text but must still move past the whole line. The counter stops at
      // Eof, so for 40000 asked of 30000 lines it is 30000, and SkipLines must return that same
      // number.
      for (; read < count && !oneByOne.Eof(); ++read) oneByOne.ReadLine(line, 0);
      EXPECT_EQ(skipping.SkipLines(count), read);
      // Both go on alike: the same next lines, the same end.
      for (int next = 0; next < 3; ++next) {
        // The end is compared before each read. The three reads may go beyond the last line;
        // ReadLine then gives an empty line, so both readers can still be compared.
        ASSERT_EQ(skipping.Eof(), oneByOne.Eof());
        std::string expected, got;
        oneByOne.ReadLine(expected);
        skipping.ReadLine(got);
        EXPECT_EQ(got, expected);
      }
    }
  }
}

TEST_F(DosFilesTest, ManyLinesReadInOrder) {
  std::string bytes;
  // The number in each line shows its place, so a line lost or doubled at a block boundary would
  // shift those after it. The file is about 229 KB, more than three blocks.
  for (int i = 0; i < 20000; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  dir.Write("many.txt", bytes);
  Lines lines = ReadAllLines("many.txt");
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines[12345], "line 12345");
  EXPECT_EQ(lines.back(), "line 19999");
}

TEST_F(DosFilesTest, EofStaysTrueAtCtrlZAndResetStartsOver) {
  dir.Write("z.txt", "one\r\n\x1atwo\r\n");
  TextFile file;
  file.Open("z.txt");
  std::string line;
  file.ReadLine(line);
  EXPECT_EQ(line, "one");
  // Eof looks ahead: the line was ended by its CR LF, but the next byte is Ctrl-Z, so the end is
  // already reached.
  EXPECT_TRUE(file.Eof());
  // Reading at the end is no error. It empties the line and does not step over the Ctrl-Z, so
  // "two" is never seen.
  file.ReadLine(line);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(file.Eof());
  file.Reset();
  EXPECT_FALSE(file.Eof());
  file.ReadLine(line);
  EXPECT_EQ(line, "one");
  file.Close();
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(DosFilesTest, NamesResolveCaseInsensitivelyExactNameFirst) {
  dir.Write("zulinfo1.dat", "1");
  dir.Write("ZULINFO2.DAT", "2");
  dir.Write("Art/Sub/Logo.Ans", "3");
  dir.Write("readme.txt", "lower");
  dir.Write("README.TXT", "upper");
  dir.Write("dir\\back.ans", "own name");  // '\\' in a file's own name, beside a folder "dir"
  dir.Write("dir/back.ans", "in the folder");
  dir.Write("Art/a\\b.ans", "own name, in a folder");
  // The path as spelled on disk, with '/' between folders, or nullopt when nothing matches.
  const struct {
    const char* name;
    std::optional<std::string> path;
  } cases[] = {
      {"dir\\back.ans", "dir\\back.ans"},
      {"Art/a\\b.ans", "Art/a\\b.ans"},
      {"DIR\\BACK.ANS", "dir/back.ans"},  // no file of that very name: the DOS path
      {"ZULINFO1.dat", "zulinfo1.dat"},
      {"zulinfo2.dat", "ZULINFO2.DAT"},
      {"ZULINFO2.DAT", "ZULINFO2.DAT"},
      {"ART\\SUB\\LOGO.ANS", "Art/Sub/Logo.Ans"},
      {"art/sub/logo.ans", "Art/Sub/Logo.Ans"},
      {"readme.txt", "readme.txt"},
      {"README.TXT", "README.TXT"},
      {"ZULINFO3.dat", std::nullopt},
      {"NOWHERE\\ZULINFO1.dat", std::nullopt},
      {"", std::nullopt},
  };
  // An exact name wins, even one with a backslash in it. "DIR\\BACK.ANS" has no exact match, so
  // the backslash parts folder and file, each matched in any case, and the answer is
  // "dir/back.ans", not the file "dir\\back.ans".
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveDosName(c.name), c.path) << c.name;
  }
  // Neither exact: one of the two, the same every time.
  std::optional<std::string> either = ResolveDosName("ReadMe.Txt");
  // An ASSERT, because the next line dereferences the value.
  ASSERT_TRUE(either.has_value());
  EXPECT_TRUE(*either == "readme.txt" || *either == "README.TXT");
  EXPECT_EQ(ResolveDosName("ReadMe.Txt"), either);
  // TextFile::Open uses the same lookup, so the upper-case name reads the lower-case file.
  EXPECT_EQ(ReadAllLines("ZULINFO1.DAT"), Lines{"1"});
}

TEST_F(DosFilesTest, SearchFindsOrdinaryFilesOnly) {
  dir.Write("ZULINFO1.dat", "");
  dir.Write("zulinfo2.DAT", "");
  dir.Write("ZULINFO", "");                                         // no extension: "*.*" matches it, as on DOS
  dir.Write(".ZULINFO4.dat", "");                                   // dot-files are hidden
  dir.Write("ZULINFO5.dat/inner", "");                              // a directory never counts
  ASSERT_EQ(::mkfifo("ZULINFO6.dat", 0644), 0);                     // nor does a device
  std::filesystem::create_symlink("ZULINFO1.dat", "ZULINFO7.lnk");  // a link to a file does
  std::filesystem::create_symlink("ZULINFO5.dat", "ZULINFO8.lnk");  // a link to a folder does not
  dir.Write("own\\name.ans", "");                                   // '\\' in its own name
  // Matching ignores case, but the names come back as spelled on disk and in byte order, which
  // puts "ZULINFO7.lnk" before "zulinfo2.DAT".
  EXPECT_EQ(FindOrdinaryFiles("ZULINFO*.*"),
            (std::vector<std::string>{"ZULINFO", "ZULINFO1.dat", "ZULINFO7.lnk", "zulinfo2.DAT"}));
  EXPECT_EQ(FindOrdinaryFiles("zulinfo?.dat"), (std::vector<std::string>{"ZULINFO1.dat", "zulinfo2.DAT"}));
  EXPECT_EQ(FindOrdinaryFiles("*.lnk"), (std::vector<std::string>{"ZULINFO7.lnk"}));
  EXPECT_EQ(FindOrdinaryFiles("zulinf?"), (std::vector<std::string>{"ZULINFO"}));
  // Each '?' here needs a character of its own: "ZULINFO1" has one after "ZULINFO", not two, so
  // nothing matches.
  EXPECT_TRUE(FindOrdinaryFiles("ZULINFO??.*").empty());

  // The existence check follows the search's rules, and a name with a backslash may also lead into
  // a folder. "own\\NAME.ans" fails because it is not the file's exact name and, read as a DOS
  // path, there is no folder "own".
  const struct {
    const char* name;
    bool exists;
  } names[] = {
      {"zulinfo1.DAT", true},   {"ZULINFO5.dat", false}, {"ZULINFO6.dat", false},
      {".ZULINFO4.dat", false}, {"ZULINFO9.dat", false}, {"ZULINFO5.DAT\\INNER", true},
      {"own\\name.ans", true},   {"own\\NAME.ans", false},
  };
  for (const auto& n : names) {
    EXPECT_EQ(OrdinaryFileExists(n.name), n.exists) << n.name;
  }
}

TEST_F(DosFilesTest, OpenErrorsCarryDosNumbers) {
  dir.Write("folder/file.txt", "x");
  ASSERT_EQ(::mkfifo("PIPE.VOC", 0644), 0);  // must not hang the open, nor be read
  // A missing file and a missing folder on the way to it have different numbers. A folder or a
  // pipe is found but refused, as it is no ordinary file.
  const struct {
    const char* name;
    int error;
  } cases[] = {
      {"missing.txt", DosError::FileNotFound},
      {"nofolder\\file.txt", DosError::PathNotFound},
      {"folder", DosError::AccessDenied},
      {"PIPE.VOC", DosError::AccessDenied},
  };
  for (const auto& c : cases) {
    TextFile text;
    EXPECT_EQ(HaltCodeOf([&] { text.Open(c.name); }), c.error) << c.name;
    RecordFile records;
    // TryOpen returns the number where Open halts with it; the two must agree for each name.
    EXPECT_EQ(records.TryOpen(c.name, 16), c.error) << c.name;
    EXPECT_EQ(HaltCodeOf([&] { records.Open(c.name, 16); }), c.error) << c.name;
  }
}

// DosErrorOfErrno needs to know which call failed, because the same errno can mean different DOS
// errors. EMFILE is TooManyOpenFiles for a file open but AccessDenied for a program run, while
// ENOMEM is AccessDenied for the open and NotEnoughMemory for the run.
TEST(DosErrors, AFileOpenAndAProgramRunEachKeepTheirAnswers) {
  const struct {
    int error;
    int fileOpen, programRun;
  } cases[] = {
      {ENOENT, DosError::FileNotFound, DosError::FileNotFound},
      {ENOTDIR, DosError::PathNotFound, DosError::PathNotFound},
      {ELOOP, DosError::AccessDenied, DosError::PathNotFound},
      {ENAMETOOLONG, DosError::AccessDenied, DosError::PathNotFound},
      {ENOMEM, DosError::AccessDenied, DosError::NotEnoughMemory},
      {E2BIG, DosError::AccessDenied, DosError::NotEnoughMemory},
      {ENOEXEC, DosError::AccessDenied, DosError::InvalidFormat},
      {EMFILE, DosError::TooManyOpenFiles, DosError::AccessDenied},
      {ENFILE, DosError::TooManyOpenFiles, DosError::AccessDenied},
      {EACCES, DosError::AccessDenied, DosError::AccessDenied},
      {EIO, DosError::AccessDenied, DosError::AccessDenied},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorOfErrno(c.error, FailedCall::FileOpen), c.fileOpen) << c.error;
    EXPECT_EQ(DosErrorOfErrno(c.error, FailedCall::ProgramRun), c.programRun) << c.error;
  }
}

TEST_F(DosFilesTest, UnopenedFilesGiveError103) {
  TextFile text;
  RecordFile records;
  std::string line;
  char record[4];
  EXPECT_EQ(HaltCodeOf([&] { text.ReadLine(line); }), DosError::FileNotOpen);
  EXPECT_EQ(HaltCodeOf([&] { text.Eof(); }), DosError::FileNotOpen);
  // Closing a file that is not open halts too, so callers must not close twice.
  EXPECT_EQ(HaltCodeOf([&] { text.Close(); }), DosError::FileNotOpen);
  EXPECT_EQ(HaltCodeOf([&] { records.Read(record); }), DosError::FileNotOpen);
  EXPECT_EQ(HaltCodeOf([&] { records.Close(); }), DosError::FileNotOpen);
}

// The access mode of the descriptor this process holds on `path`, from /proc/self/fdinfo.
std::optional<int> AccessModeOfOpenFile(const std::filesystem::path& path) {
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    // With an error code, a descriptor whose link cannot be read gives an empty path and is passed
    // over instead of throwing.
    std::error_code error;
    if (std::filesystem::read_symlink(fd.path(), error) != path) {
      continue;
    }
    std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
    std::string key;
    while (info >> key) {
      if (key == "flags:") {
        int flags = 0;
        // Linux prints the flags in octal, and O_ACCMODE leaves just the read or write mode out of
        // them. The first descriptor that matches decides, so the caller should hold one on this
        // path.
        info >> std::oct >> flags;
        return flags & O_ACCMODE;
      }
    }
  }
  // Not open at all. This does not equal O_RDONLY either, so the caller's check fails instead of
  // passing by accident.
  return std::nullopt;
}

TEST_F(DosFilesTest, FilesAreOpenedReadOnly) {
  // A pack on read-only media, or a read-only file, must still be readable.
  dir.Write("locked.dat", "abcd");
  ::chmod("locked.dat", 0444);
  // The links in /proc/self/fd hold full, resolved paths, so a relative name would not match any
  // of them.
  const std::filesystem::path onDisk = std::filesystem::canonical("locked.dat");
  RecordFile records;
  ASSERT_EQ(records.TryOpen("LOCKED.DAT", 2), 0);
  // A successful open would prove little when run as root, who may write to a 0444 file, so the
  // descriptor's own mode is checked.
  EXPECT_EQ(AccessModeOfOpenFile(onDisk), O_RDONLY);
  // Closed first, so that the next search can find just the text reader's descriptor.
  records.Close();
  TextFile text;
  text.Open("Locked.Dat");
  EXPECT_EQ(AccessModeOfOpenFile(onDisk), O_RDONLY);
  text.Close();
}

TEST_F(DosFilesTest, RecordFileReadsWholeRecordsAndAShortReadIsError100) {
  dir.Write("recs.dat", "aaaabbbbcc");
  RecordFile file;
  file.Open("RECS.DAT", 4);
  // Ten bytes in records of four make two whole records; the two bytes left over count in
  // SizeInBytes alone.
  EXPECT_EQ(file.SizeInRecords(), 2);
  EXPECT_EQ(file.SizeInBytes(), 10);
  char record[4];
  file.Read(record);
  EXPECT_EQ(std::string(record, 4), "aaaa");
  file.Read(record);
  EXPECT_EQ(std::string(record, 4), "bbbb");
  // Only "cc" is left, two bytes of the four needed, and Read halts instead of handing over part
  // of a record.
  EXPECT_EQ(HaltCodeOf([&] { file.Read(record); }), DosError::DiskRead);

  // Opened again with no Close in between, the file starts from its first byte.
  file.Open("recs.dat", 4);
  char block[16];
  // ReadBlock counts bytes, not records, and a short read is no error. Six bytes take "aaaabb",
  // the next call asks for 16 and gets the last four, and at the end it returns 0.
  EXPECT_EQ(file.ReadBlock(block, 6), 6u);
  EXPECT_EQ(file.ReadBlock(block, 16), 4u);
  EXPECT_EQ(std::string(block, 4), "bbcc");
  EXPECT_EQ(file.ReadBlock(block, 16), 0u);
  file.Close();
}
