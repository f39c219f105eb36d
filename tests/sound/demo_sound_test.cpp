// The demo pack's sound: the committed files are what our tools make, the tune is a
// four-channel 31-instrument module of 20 to 40 seconds that loops, and the greeting holds
// an ADPCM block and plays to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sound/mod_renderer.h"
#include "sound/voc_decoder.h"
#include "tests/sound/sound_test_files.h"
#include "tests/support/tree_paths.h"
#include "tools/sound/demo_sound.h"
#include "tools/sound/mod_writer.h"

using namespace sound_test;

namespace {

std::string SourceFile(const std::string& relative) { return (SourceDirectory() / relative).string(); }

}  // namespace

TEST(DemoSound, CommittedFilesAreWhatTheToolsMake) {
  const auto speech = ReadBytes(SourceFile("tools/sound/zulk_hello.u8"));
  ASSERT_GT(speech.size(), 10000u);
  EXPECT_EQ(ReadBytes(SourceFile("demo/ZULKSND.VOC")), ComposeDemoVoice(speech))
      << "run tools/sound/make_demo_sound.sh";
  EXPECT_EQ(ReadBytes(SourceFile("demo/ZULKTUNE.MOD")), WriteMod(ComposeDemoTune()))
      << "run tools/sound/make_demo_sound.sh";
}

TEST(DemoSound, TuneIsAShortFourChannelLoop) {
  const auto tune = ReadBytes(SourceFile("demo/ZULKTUNE.MOD"));
  ASSERT_GT(tune.size(), 1084u);
  EXPECT_EQ(std::string(tune.begin() + 1080, tune.begin() + 1084), "M.K.");
  ModRenderer renderer;
  ASSERT_EQ(renderer.Load(tune), ModRenderer::LoadResult::Loaded);
  EXPECT_GE(renderer.SongSeconds(), 20.0);
  EXPECT_LE(renderer.SongSeconds(), 40.0);
  renderer.SetChannelScales({150, 150, 150, 150});
  std::vector<std::int16_t> out(10000);
  std::size_t loud = 0;
  for (int second = 0; second < 45; ++second) {
    ASSERT_EQ(renderer.Render(out.data(), out.size(), 10000), out.size()) << second;
    loud += std::count_if(out.begin(), out.end(), [](std::int16_t s) { return std::abs(s) > 2000; }) > 1000;
  }
  EXPECT_EQ(loud, 45u);  // music in every second, on past the song's end
}

TEST(DemoSound, GreetingHasAnAdpcmBlockAndEnds) {
  const auto voc = ReadBytes(SourceFile("demo/ZULKSND.VOC"));
  ASSERT_GT(voc.size(), 26u);
  EXPECT_EQ(std::string(voc.begin(), voc.begin() + 19), "Creative Voice File");
  bool adpcm = false;
  for (std::size_t pos = 26; pos + 4 <= voc.size() && voc[pos] != 0;) {
    const std::size_t length = voc[pos + 1] | voc[pos + 2] << 8 | voc[pos + 3] << 16;
    adpcm |= voc[pos] == VocBlock::SoundData && voc[pos + 5] >= VocCodec::Adpcm4 && voc[pos + 5] <= VocCodec::Adpcm2;
    pos += 4 + length;
  }
  EXPECT_TRUE(adpcm);
  const auto samples = DecodeFile(voc);
  EXPECT_GT(samples.size(), 11111u * 3);
  EXPECT_LT(samples.size(), 11111u * 10);
}
