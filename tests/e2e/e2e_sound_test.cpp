// End to end in a terminal: the demo pack's VOC and MOD items with the sound card answered
// yes show the logo, put their sound into SDL's captured disk output, and a key returns to
// the menu; the voice driver is found beside the real binary, also through a symlink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/catalogue_file.h"
#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"
#include "tests/support/tree_paths.h"

namespace fs = std::filesystem;

namespace {

// Rows of the logo picture's glyph layer, from its source (row 1 first).
std::vector<std::string> LogoRows() {
  std::ifstream in(SourceDirectory() / "screens/art/logo.txt");
  std::vector<std::string> rows;
  bool glyphs = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[", 0) == 0) {
      glyphs = line == "[glyphs]";
    } else if (glyphs && line.size() >= 2 && line.front() == '|' && line.back() == '|') {
      rows.push_back(line.substr(1, line.size() - 2));
    }
  }
  return rows;
}

// Samples from the first non-zero one on: SDL writes silence while a device it has just
// opened is still paused.
std::vector<std::int16_t> FromFirstSound(std::vector<std::int16_t> samples) {
  samples.erase(samples.begin(), std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }));
  return samples;
}

// The signed 16-bit samples SDL's disk driver has written so far.
std::vector<std::int16_t> Captured(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return FromFirstSound(samples);
}

std::size_t FileBytes(const std::string& path) {
  std::error_code ignored;
  const auto size = fs::file_size(path, ignored);
  return ignored ? 0 : static_cast<std::size_t>(size);
}

// Waits until the output holds `samples` from its first sound on: the silence written while
// the device was still paused does not count (on a loaded machine it can be long).
bool WaitForSound(const std::string& path, std::size_t samples, int deadlineMs = 15000) {
  for (int waited = 0; waited < deadlineMs; waited += 20) {
    if (FileBytes(path) >= 2 * samples && Captured(path).size() >= samples) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

double Rms(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t s : samples) {
    sum += static_cast<double>(s) * s;
  }
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// The first sound block's samples of a VOC file as the output must carry them (8-bit
// unsigned widened to 16 bits), found by walking the blocks before it.
std::vector<std::int16_t> FirstSoundBlock(const std::vector<std::uint8_t>& voc) {
  std::size_t pos = static_cast<std::size_t>(voc[20] | voc[21] << 8);
  while (pos + 4 <= voc.size() && voc[pos] != 0) {
    const std::size_t length = voc[pos + 1] | voc[pos + 2] << 8 | voc[pos + 3] << 16;
    if (voc[pos] == 1 && voc[pos + 5] == 0) {
      std::vector<std::int16_t> samples;
      for (std::size_t i = pos + 6; i < pos + 4 + length; ++i) {
        samples.push_back(static_cast<std::int16_t>((voc[i] - 128) * 256));
      }
      return FromFirstSound(samples);
    }
    pos += 4 + length;
  }
  return {};
}

class SoundSession {
 public:
  explicit SoundSession(const std::string& program = "") : pack_(DemoPackDirectory()) {
    items_ = ReadCatalogue(pack_.Path() + "/ZUL.DAT");
    SessionOptions options;
    options.workingDirectory = pack_.Path();
    if (!program.empty()) {
      options.program = program;
    }
    options.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", Disk()}};
    session_ = std::make_unique<TerminalSession>(options);
  }

  TerminalSession& s() { return *session_; }
  std::string Disk() const { return disk_.Path() + "/audio.raw"; }

  ::testing::AssertionResult ReachMenuWithSoundCard() { return ReachMenu(s(), AnswerYes); }
  ::testing::AssertionResult AtMenu() { return ::AtMenu(s()); }

  // Moves the selection from the first entry to `fileName` and presses Enter.
  ::testing::AssertionResult Open(const std::string& fileName) {
    std::size_t index = 0;
    while (index < items_.size() && items_[index].fileName != fileName) {
      ++index;
    }
    if (index == items_.size()) {
      return ::testing::AssertionFailure() << fileName << " is not in the demo catalogue";
    }
    for (std::size_t i = 0; i < index; ++i) {
      s().Press(Key::Down);
    }
    if (!s().WaitForText(10, 16, fileName) || !s().WaitIdle()) {
      return ::testing::AssertionFailure() << fileName << " not selected\n" << s().Dump();
    }
    s().Press(Key::Enter);
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult ShowsLogo() {
    const std::vector<std::string> logo = LogoRows();
    if (logo.size() != 25) {
      return ::testing::AssertionFailure() << "logo source has " << logo.size() << " rows";
    }
    for (int row : {2, 3, 21}) {
      if (!s().WaitForText(1, row, logo[static_cast<std::size_t>(row - 1)])) {
        return ::testing::AssertionFailure() << "logo row " << row << " missing\n" << s().Dump();
      }
    }
    return ::testing::AssertionSuccess();
  }

  ScratchPack pack_;
  ScratchPack disk_;
  std::vector<CatalogueFileEntry> items_;
  std::unique_ptr<TerminalSession> session_;
};

}  // namespace

TEST(SoundEndToEnd, VocItemPlaysOverTheLogoAndAKeyReturnsToTheMenu) {
  SoundSession play;
  ASSERT_TRUE(play.ReachMenuWithSoundCard());
  ASSERT_TRUE(play.Open("ZULKSND.VOC"));
  ASSERT_TRUE(play.ShowsLogo());
  // One second of the greeting at its 11111 Hz, 16-bit mono.
  ASSERT_TRUE(WaitForSound(play.Disk(), 11111)) << play.s().Dump();
  const auto audio = Captured(play.Disk());
  const auto opening = FirstSoundBlock(ReadBytes(DemoPackDirectory() + "/ZULKSND.VOC"));
  ASSERT_FALSE(opening.empty());
  ASSERT_GE(audio.size(), opening.size());
  EXPECT_TRUE(std::equal(opening.begin(), opening.end(), audio.begin())) << "the opening chime, sample for sample";
  play.s().Type("x");
  EXPECT_TRUE(play.AtMenu());
}

TEST(SoundEndToEnd, ModItemPlaysOverTheLogoAndAKeyReturnsToTheMenu) {
  SoundSession play;
  ASSERT_TRUE(play.ReachMenuWithSoundCard());
  ASSERT_TRUE(play.Open("ZULKTUNE.MOD"));
  ASSERT_TRUE(play.ShowsLogo());
  // A second and a half of music at 10000 Hz.
  ASSERT_TRUE(WaitForSound(play.Disk(), 15000)) << play.s().Dump();
  EXPECT_GT(Rms(Captured(play.Disk())), 500.0);
  play.s().Type("x");
  EXPECT_TRUE(play.AtMenu());
  // The music stopped with the key: past the one period the device had already been given
  // (512 frames), only silence is written while it drains (its close finishes in the
  // background), and then the file grows no more.
  const std::size_t stopped = FileBytes(play.Disk());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<std::uint8_t> bytes = ReadBytes(play.Disk());
  constexpr std::size_t kOnePeriodBytes = 512 * 2;
  ASSERT_GE(bytes.size(), stopped);
  const auto silenceFrom =
      bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), stopped + kOnePeriodBytes));
  EXPECT_TRUE(std::all_of(silenceFrom, bytes.end(), [](std::uint8_t b) { return b == 0; }));
  const std::size_t closed = bytes.size();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(FileBytes(play.Disk()), closed);
}

namespace {

// `program` finds its driver file: the VOC item plays and a key returns to the menu.
void ExpectVocItemPlays(const std::string& program) {
  SoundSession play(program);
  ASSERT_TRUE(play.ReachMenuWithSoundCard());
  ASSERT_TRUE(play.Open("ZULKSND.VOC"));
  ASSERT_TRUE(play.ShowsLogo());
  EXPECT_TRUE(WaitForSound(play.Disk(), 11111)) << play.s().Dump();
  play.s().Type("x");
  EXPECT_TRUE(play.AtMenu());
}

}  // namespace

TEST(SoundEndToEnd, DriverIsFoundBesideTheRealBinaryThroughASymlink) {
  ScratchPack bin;
  const std::string link = bin.Path() + "/zulk";
  fs::create_symlink(fs::canonical(std::getenv("ZULK_BINARY")), link);
  ExpectVocItemPlays(link);
}

// An installed tree: PREFIX/bin/zulk finds PREFIX/share/zulk/CT-VOICE.DRV.
TEST(SoundEndToEnd, DriverIsFoundInTheInstalledDataFolder) {
  ScratchPack prefix;
  const fs::path build = fs::canonical(std::getenv("ZULK_BINARY")).parent_path();
  fs::create_directories(prefix.Path() + "/bin");
  fs::create_directories(prefix.Path() + "/share/zulk");
  const std::string program = prefix.Path() + "/bin/zulk";
  fs::copy_file(build / "zulk", program);
  fs::copy_file(build / "CT-VOICE.DRV", prefix.Path() + "/share/zulk/CT-VOICE.DRV");
  ExpectVocItemPlays(program);
}

TEST(SoundEndToEnd, WithoutTheDriverFileTheVocItemShowsTheErrorBox) {
  ScratchPack bin;
  const std::string copy = bin.Path() + "/zulk";
  fs::copy_file(std::getenv("ZULK_BINARY"), copy);
  fs::permissions(copy, fs::perms::owner_all);
  SoundSession play(copy);
  ASSERT_TRUE(play.ReachMenuWithSoundCard());
  ASSERT_TRUE(play.Open("ZULKSND.VOC"));
  ASSERT_TRUE(play.s().WaitForText(18, 11, "│    Something has fucked up! Since you   │")) << play.s().Dump();
  // The box takes one key; the menu reads the next one before it repaints.
  play.s().Type("x");
  ASSERT_TRUE(play.s().WaitIdle());
  EXPECT_EQ(play.s().Text(18, 11, 5), "│    ");
  play.s().Type("y");
  EXPECT_TRUE(play.AtMenu());
}
