// MOD playback: the libopenmpt renderer's settings (volume scales, nearest-sample
// resampling, repeat), ModPlayer's statuses and clean stop through SDL's disk output, and
// PlayModFile's paths over the console.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <set>
#include <thread>

#include "console/keyboard.h"
#include "console/text_console.h"
#include "screens/screen_image.h"
#include "sound/audio_output.h"
#include "sound/mod_playback.h"
#include "sound/mod_player.h"
#include "sound/mod_renderer.h"
#include "tests/sound/sound_device_env.h"
#include "tests/sound/sound_test_files.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"
#include "tools/sound/mod_writer.h"
#include "viewers/playback.h"

using namespace sound_test;

namespace {

constexpr int kRateHz = 10000;

// A square wave of 32 samples a cycle, looped: only the values +90 and -90.
ModInstrument Square() {
  ModInstrument square;
  square.name = "square";
  for (int i = 0; i < 32; ++i) {
    square.data.push_back(static_cast<std::int8_t>(i < 16 ? 90 : -90));
  }
  square.loopLength = 32;
  return square;
}

// One held note in `channel` (0-based), the song ending after 16 rows at speed 3 (0.96 s).
std::vector<std::uint8_t> HeldNote(int channel = 0) {
  ModSong song;
  song.title = "held note";
  song.instruments = {Square()};
  song.patterns.resize(1);
  auto& pattern = song.patterns[0];
  pattern[0][static_cast<std::size_t>(channel)] = ModCell{1, ProTrackerPeriod(12), 0xF, 3};
  pattern[15][static_cast<std::size_t>(channel)].effect = 0xD;  // break: the song ends here
  song.order = {0};
  return WriteMod(song);
}

// Notes on all four channels, new ones on every fourth row, over two orders.
std::vector<std::uint8_t> BusySong() {
  ModSong song;
  song.title = "busy";
  song.instruments = {Square()};
  song.patterns.resize(2);
  for (int p = 0; p < 2; ++p) {
    for (int row = 0; row < 64; row += 4) {
      for (int channel = 0; channel < 4; ++channel) {
        song.patterns[p][row][channel] = ModCell{1, ProTrackerPeriod(3 + channel * 5 + (row / 4 + p) % 7), 0xC, 40};
      }
    }
  }
  song.order = {0, 1};
  return WriteMod(song);
}

std::vector<std::int16_t> Render(ModRenderer& renderer, std::size_t frames) {
  std::vector<std::int16_t> out(frames);
  out.resize(renderer.Render(out.data(), frames, kRateHz));
  return out;
}

double Rms(std::span<const std::int16_t> samples) {
  double sum = 0;
  for (std::int16_t s : samples) {
    sum += static_cast<double>(s) * s;
  }
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// The threads of the process once the closes a stop leaves running in the background are done.
std::size_t Threads() {
  FinishAudioCloses();
  std::size_t count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(dir)) {
      count += entry->d_name[0] != '.';
    }
    closedir(dir);
  }
  return count;
}

void SparseFile(const std::string& name, std::uint64_t size) {
  const int handle = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(::ftruncate(handle, static_cast<off_t>(size)), 0);
  ::close(handle);
}

std::size_t FileBytes(const std::string& path) {
  std::error_code ignored;
  const auto size = std::filesystem::file_size(path, ignored);
  return ignored ? 0 : static_cast<std::size_t>(size);
}

// Real-time wait, in short sleeps, until the audio thread has written `samples` from its
// first sound on. Counting the file's bytes is not enough: an unpaced disk output writes
// silence as fast as it can until the device is unpaused, and on a loaded machine that can
// be any amount.
bool WaitForSound(const std::string& path, std::size_t samples) {
  for (int i = 0; i < 1500; ++i) {
    if (FileBytes(path) >= 2 * samples && FromFirstSound(ReadSigned16(path)).size() >= samples) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

TEST(ModRenderer, LoadResults) {
  std::vector<std::uint8_t> noise(3000);
  for (std::size_t i = 0; i < noise.size(); ++i) {
    noise[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    ModRenderer::LoadResult result;
  };
  const Case cases[] = {
      {"Module", HeldNote(), ModRenderer::LoadResult::Loaded},
      {"Empty", {}, ModRenderer::LoadResult::NotAModule},
      {"Noise", noise, ModRenderer::LoadResult::NotAModule},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModRenderer renderer;
    EXPECT_EQ(renderer.Load(c.file), c.result);
  }
}

TEST(ModRenderer, SameModuleSameSamples) {
  ModRenderer first, second;
  ASSERT_EQ(first.Load(BusySong()), ModRenderer::LoadResult::Loaded);
  ASSERT_EQ(second.Load(BusySong()), ModRenderer::LoadResult::Loaded);
  const auto a = Render(first, 30000);
  EXPECT_EQ(a, Render(second, 30000));
  EXPECT_GT(Rms(a), 1000.0);
}

TEST(ModRenderer, FourEqualScalesScaleTheMixExactly) {
  ModRenderer full, scaled;
  ASSERT_EQ(full.Load(BusySong()), ModRenderer::LoadResult::Loaded);
  ASSERT_EQ(scaled.Load(BusySong()), ModRenderer::LoadResult::Loaded);
  scaled.SetChannelScales({150, 150, 150, 150});
  const auto loud = Render(full, 40000);
  const auto soft = Render(scaled, 40000);
  ASSERT_EQ(loud.size(), soft.size());
  for (std::size_t i = 0; i < loud.size(); ++i) {
    if (std::abs(loud[i]) < 32767) {  // not clipped before the scale
      ASSERT_LE(std::abs(soft[i] - loud[i] * 150.0 / 256.0), 1.0) << i;
    }
  }
}

TEST(ModRenderer, UnequalScalesActPerChannel) {
  struct Case {
    const char* name;
    int noteChannel;
    std::array<std::uint8_t, 4> scales;
    double ratio;  // to the note at full volume
  };
  const Case cases[] = {
      {"ItsChannelMuted", 0, {0, 150, 150, 150}, 0.0},
      {"OthersMuted", 0, {150, 0, 0, 0}, 38.0 / 64},  // the library's channel volume has 1/64 steps
      {"FourthChannelHalf", 3, {0, 0, 0, 128}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModRenderer full, scaled;
    ASSERT_EQ(full.Load(HeldNote(c.noteChannel)), ModRenderer::LoadResult::Loaded);
    ASSERT_EQ(scaled.Load(HeldNote(c.noteChannel)), ModRenderer::LoadResult::Loaded);
    scaled.SetChannelScales(c.scales);
    const double reference = Rms(Render(full, 8000));
    ASSERT_GT(reference, 1000.0);
    EXPECT_NEAR(Rms(Render(scaled, 8000)) / reference, c.ratio, 0.01);
  }
}

TEST(ModRenderer, NearestSampleResampling) {
  // A two-level square wave stays two levels at 10000 Hz: no interpolation makes values in
  // between (the start of the note, where the volume ramps, is left out).
  ModRenderer renderer;
  ASSERT_EQ(renderer.Load(HeldNote()), ModRenderer::LoadResult::Loaded);
  const auto out = Render(renderer, 8000);
  const std::set<std::int16_t> levels(out.begin() + 1000, out.end());
  EXPECT_EQ(levels.size(), 2u);
}

TEST(ModRenderer, RepeatsAfterTheSongsEnd) {
  ModRenderer renderer;
  ASSERT_EQ(renderer.Load(HeldNote()), ModRenderer::LoadResult::Loaded);
  EXPECT_NEAR(renderer.SongSeconds(), 0.96, 0.01);
  const auto firstPass = Render(renderer, 9600);
  ASSERT_EQ(firstPass.size(), 9600u);
  const auto secondPass = Render(renderer, 9600);
  ASSERT_EQ(secondPass.size(), 9600u);
  EXPECT_EQ(renderer.CurrentOrder(), 0);
  EXPECT_GT(Rms(std::span(secondPass).subspan(4000)), 1000.0);
}

TEST(ModRenderer, RepeatStartsAgainAtTheFirstOrderWhateverTheStoredRestart) {
  // Two orders of 0.96 s with different notes; the module asks to restart at order 1.
  ModSong song;
  song.title = "restart at 1";
  song.instruments = {Square()};
  song.patterns.resize(2);
  for (int p = 0; p < 2; ++p) {
    song.patterns[p][0][0] = ModCell{1, ProTrackerPeriod(12 + 7 * p), 0xF, 3};
    song.patterns[p][15][0].effect = 0xD;
  }
  song.order = {0, 1};
  song.restart = 1;
  ModRenderer renderer;
  ASSERT_EQ(renderer.Load(WriteMod(song)), ModRenderer::LoadResult::Loaded);
  const auto firstPass = Render(renderer, 19200);
  ASSERT_EQ(firstPass.size(), 19200u);
  const auto secondStart = Render(renderer, 9000);
  ASSERT_EQ(secondStart.size(), 9000u);
  EXPECT_EQ(renderer.CurrentOrder(), 0);
  EXPECT_EQ(std::vector<std::int16_t>(secondStart.begin() + 1000, secondStart.end()),
            std::vector<std::int16_t>(firstPass.begin() + 1000, firstPass.begin() + 9000));
}

// A module whose first orders the library skips (its song starts at order 3): the repeat
// goes back to where the song starts, not to order 0, where it would find nothing and end.
TEST(ModRenderer, RepeatStartsWhereTheSongStartsWhenItsFirstOrdersAreSkipped) {
  std::ifstream in(SourceDirectory() / "fuzz/corpus/mod_load_fuzzer/repeat-when-the-first-orders-are-skipped",
                   std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 1u);
  ModRenderer renderer;
  ASSERT_EQ(renderer.Load(std::span(file).subspan(1)), ModRenderer::LoadResult::Loaded);  // byte 0: the fuzzer's options
  const auto frames = static_cast<std::size_t>(renderer.SongSeconds() * 3 * 10000);
  EXPECT_EQ(Render(renderer, frames).size(), frames) << "three times the song's length";
}

TEST(ModRenderer, PlaysOnceWhenNotRepeating) {
  ModRenderer renderer;
  ASSERT_EQ(renderer.Load(HeldNote()), ModRenderer::LoadResult::Loaded);
  renderer.SetRepeatForever(false);
  // The song's 0.96 s, with no fade-out after it.
  EXPECT_EQ(Render(renderer, 20000).size(), 9600u);
  EXPECT_EQ(Render(renderer, 1000).size(), 0u);
}

class ModPlayerTest : public ConsoleTest {
 public:
  void SetUp() override {
    ConsoleTest::SetUp();
    UseDiskAudio(Disk());
    baselineThreads_ = Threads();
  }
  void TearDown() override {
    ModPlayerStop();
    ConsoleTest::TearDown();
  }
  std::string Disk() const { return disk_.File("out.raw"); }
  std::vector<std::int16_t> Output() const { return FromFirstSound(ReadSigned16(Disk())); }

  ScratchDirectory disk_;
  TempDirectory pack_;
  std::size_t baselineThreads_ = 0;
};

TEST_F(ModPlayerTest, PlaysAt10000HzWithTheScaledMix) {
  pack_.Write("TUNE.MOD", BusySong());
  ModPlayerDetect();
  ModPlayerSetVolumes(150, 150, 150, 150);
  std::uint16_t status = 99;
  ModPlayerStart(status, kModDeviceSoundBlaster, 10000, 0, kModRepeatForever, "TUNE.MOD");
  ASSERT_EQ(status, ModPlayerStatus::Playing);
  EXPECT_GT(Threads(), baselineThreads_);
  ASSERT_TRUE(WaitForSound(Disk(), 20000));
  ModPlayerStop();
  EXPECT_EQ(Threads(), baselineThreads_);
  // What the disk driver wrote is the renderer's 10000 Hz output, sample for sample.
  ModRenderer renderer;
  ASSERT_EQ(renderer.Load(BusySong()), ModRenderer::LoadResult::Loaded);
  renderer.SetChannelScales({150, 150, 150, 150});
  const auto expected = FromFirstSound(Render(renderer, 20000));
  const auto out = Output();
  ASSERT_GE(out.size(), 20000u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
}

TEST_F(ModPlayerTest, StartStatuses) {
  struct Case {
    const char* name;
    std::function<void(ModPlayerTest&)> arrange;
    std::uint16_t device;
    bool detect;
    std::uint16_t status;
  };
  const std::vector<Case> cases = {
      {"Missing", [](ModPlayerTest&) {}, 7, true, ModPlayerStatus::CannotRead},
      {"ADirectory", [](ModPlayerTest& t) { std::filesystem::create_directory(t.pack_.Path() / "TUNE.MOD"); }, 7, true,
       ModPlayerStatus::CannotRead},
      {"ANamedPipe",  // must not hang the open
       [](ModPlayerTest& t) { ASSERT_EQ(::mkfifo((t.pack_.Path() / "TUNE.MOD").c_str(), 0644), 0); }, 7, true,
       ModPlayerStatus::CannotRead},
      {"NotAModule", [](ModPlayerTest& t) { t.pack_.Write("TUNE.MOD", std::string(5000, 'z')); }, 7, true,
       ModPlayerStatus::NotAModule},
      {"LargerThanTheModuleMemory", [](ModPlayerTest&) { SparseFile("TUNE.MOD", kModMemoryBytes + 1); }, 7, true,
       ModPlayerStatus::OutOfMemory},
      {"NoSoundOutput",
       [](ModPlayerTest& t) {
         t.pack_.Write("TUNE.MOD", HeldNote());
         UseNoAudio();
       },
       7, true, ModPlayerStatus::NoOutput},
      {"NotDetected", [](ModPlayerTest& t) { t.pack_.Write("TUNE.MOD", HeldNote()); }, 7, false,
       ModPlayerStatus::NoOutput},
      {"AnotherDevice", [](ModPlayerTest& t) { t.pack_.Write("TUNE.MOD", HeldNote()); }, 1, true,
       ModPlayerStatus::NoSuchDevice},
      {"Playing", [](ModPlayerTest& t) { t.pack_.Write("TUNE.MOD", HeldNote()); }, 7, true, ModPlayerStatus::Playing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(pack_.Path() / "TUNE.MOD");
    UseDiskAudio(Disk(), true);
    c.arrange(*this);
    if (c.detect) {
      ModPlayerDetect();
    }
    ModPlayerSetVolumes(150, 150, 150, 150);
    std::uint16_t status = 99;
    ModPlayerStart(status, c.device, 10000, 0, kModRepeatForever, "TUNE.MOD");
    EXPECT_EQ(status, c.status);
    if (status != ModPlayerStatus::Playing) {
      EXPECT_EQ(Threads(), baselineThreads_);  // a failed start leaves nothing to stop
    }
    ModPlayerStop();
    ModPlayerStop();  // nothing plays: nothing happens
    EXPECT_EQ(Threads(), baselineThreads_);
  }
}

namespace {

bool LogoRow(int row) {
  for (int column = 1; column <= 80; ++column) {
    if (ScreenChar(column, row) != ModLogoImage.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1) * 2]) {
      return false;
    }
  }
  return true;
}

bool BlankScreen() {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (ScreenChar(column, row) != ' ') {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

TEST_F(ModPlayerTest, PlayModFileMissingFileShowsTheBoxOverTheMenu) {
  MoveCursor(1, 1);
  WriteString("the menu");
  keys.Push({'a', 'b'});
  PlayModFile("NONE.MOD");
  EXPECT_EQ(ScreenText(1, 1, 8), "the menu");
  EXPECT_NE(ScreenRowText(11).find("Something has"), std::string::npos) << ScreenDump();
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(FileBytes(Disk()), 0u);  // the player was not called
}

TEST_F(ModPlayerTest, PlayModFileOutOfMemoryWritesTheLineAndReturnsAtOnce) {
  SparseFile("HUGE.MOD", kModMemoryBytes + 1);
  keys.Push({'k'});
  PlayModFile("HUGE.MOD");
  EXPECT_EQ(ScreenText(1, 1, 13), "Out of memory");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_TRUE(LogoRow(3));
  EXPECT_EQ(keys.Remaining(), 1u);  // no key awaited
  EXPECT_EQ(Threads(), baselineThreads_);
}

// Notes whether the logo is on the screen whenever the keyboard is asked.
class LogoWatchingKeys : public KeySource {
 public:
  explicit LogoWatchingKeys(ScriptedKeys& keys) : keys_(keys) {}
  void Fetch(int timeoutMs, int wakeFd, std::deque<std::uint8_t>& out, bool& breakPressed) override {
    logoEveryTime = logoEveryTime && LogoRow(3) && LogoRow(21);
    keys_.Fetch(timeoutMs, wakeFd, out, breakPressed);
  }
  bool logoEveryTime = true;

 private:
  ScriptedKeys& keys_;
};

TEST_F(ModPlayerTest, PlayModFileUnloadableFileIsASilentLogoUntilAKey) {
  pack_.Write("BAD.MOD", std::string(4000, 'q'));
  keys.PushAfterMs(100, {0, 59});
  LogoWatchingKeys watcher(keys);
  SetKeySource(&watcher);
  PlayModFile("BAD.MOD");
  SetKeySource(&keys);
  EXPECT_TRUE(watcher.logoEveryTime);
  EXPECT_TRUE(BlankScreen());
  EXPECT_EQ(ReadKey(), 59);  // the extended key's second code is left for the menu
  EXPECT_EQ(Threads(), baselineThreads_);
}

TEST_F(ModPlayerTest, PlayModFilePlaysUntilAKeyAndLeavesNothingBehind) {
  UseDiskAudio(Disk(), true);
  pack_.Write("TUNE.MOD", BusySong());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The key comes while the music plays, once some of it has gone out (the player opens the
    // output anew each round, so what an earlier round wrote is gone by the time it is asked).
    keys.PushWhen([this] { return Output().size() > 2000; }, {' '});
    PlayModFile("tune.mod");
    EXPECT_TRUE(BlankScreen());
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(Threads(), baselineThreads_);
    const auto out = Output();
    EXPECT_GT(out.size(), 2000u);
    EXPECT_GT(Rms(out), 500.0);
  }
}
