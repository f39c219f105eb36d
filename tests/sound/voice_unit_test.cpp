// The sound unit: its start-up, the error codes of the driver and VOC loads, the memory
// blocks, and PlayVoiceFile's calls into the driver, played into SDL's disk output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "console/keyboard.h"
#include "console/platform.h"
#include "screens/screen_image.h"
#include "sound/audio_output.h"
#include "sound/voice_driver.h"
#include "sound/voice_unit.h"
#include "sound/voice_unit_steps.h"
#include "tests/sound/sound_device_env.h"
#include "tests/sound/sound_test_files.h"
#include "tests/support/console_fixture.h"
#include "tests/support/temp_directory.h"
#include "tools/sound/voc_writer.h"
#include "viewers/playback.h"

using namespace sound_test;

namespace {

// Drives the sound unit with SoftwareVoiceDriver behind a recorder: a test puts a driver file and
// VOC files in a temporary directory, starts the unit, loads or plays, and checks error codes, the
// screen, the order of driver calls and the samples in out.raw. The call record is shared by the
// tests, so SetUp clears it and many tests clear it again just before the part they measure. Tests
// that compare samples end the program first, because that shuts the driver down; TearDown ends it
// for those that did not.
const std::string kOurDriver = "ZV CT-VOICE 1\r\ndevice=\r\nbuffer_frames=256\r\n";

// Function numbers in call order. It lies outside the fixture because RecordingDriver is a free
// function with no fixture to reach.
std::vector<std::uint16_t> driverCalls;

// Notes the number before passing the call on, so a call is recorded even when the driver then
// reports a failure, as the 3 and 5 of a refused start show.
void RecordingDriver(std::span<const std::uint8_t> image, VoiceDriverCall& call) {
  driverCalls.push_back(call.function);
  SoftwareVoiceDriver(image, call);
}

std::size_t CallsOf(std::uint16_t function) {
  return static_cast<std::size_t>(std::count(driverCalls.begin(), driverCalls.end(), function));
}

// A square wave of unsigned 8-bit samples, 20 at 188 and then 20 at 68. None equals the silence
// level 128, so each one counts as sound once widened.
std::vector<std::uint8_t> Tone(std::size_t count) {
  std::vector<std::uint8_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::uint8_t>(128 + (i % 40 < 20 ? 60 : -60));
  }
  return samples;
}

// A sound that plays until it is stopped.
std::vector<std::uint8_t> EndlessVoc() {
  return VocWriter().RepeatStart(0xFFFF).Sound(156, 0, Tone(400)).RepeatEnd().Bytes();
}

// Makes a file of `size` bytes without writing them (a hole).
void SparseFile(const std::string& name, std::uint64_t size) {
  const int handle = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  // A failed ASSERT leaves only this helper; the calling test records the failure and runs on.
  ASSERT_GE(handle, 0);
  ASSERT_EQ(::ftruncate(handle, static_cast<off_t>(size)), 0);
  ::close(handle);
}

bool LogoOnScreen() {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Each cell takes two bytes and the character comes first: row 2, column 3 is cell 82, byte
      // 164. Colours are not compared.
      const std::size_t cell = static_cast<std::size_t>((row - 1) * 80 + column - 1) * 2;
      if (ScreenChar(column, row) != VocLogoImage.cells[cell]) {
        return false;
      }
    }
  }
  return true;
}

bool ErrorBoxOnScreen() { return ScreenRowText(11).find("Something has") != std::string::npos; }

// Public, so the case tables' set-up steps can reach the pack.
class SoundUnitTest : public ConsoleTest {
 public:
  // Settles only where things are. The unit is not started here, so each test can first choose the
  // driver file it is to find.
  void SetUp() override {
    ConsoleTest::SetUp();
    UseDiskAudio(disk_.File("out.raw"));
    SetVoiceDriverDirectory(pack_.Path().string());
    SetVoiceDriverEntry(RecordingDriver);
    driverCalls.clear();
  }
  void TearDown() override {
    // Comes first, while the recording entry and the driver directory are still set and the
    // console still stands, since the unit's exit handler may call the driver.
    EndProgram();
    SetVoiceDriverEntry(nullptr);
    SetVoiceDriverDirectory("");
    ConsoleTest::TearDown();
  }

  void WriteDriver(const std::string& text) const { pack_.Write("CT-VOICE.DRV", text); }
  // The program's end: the exit handlers run, the unit's among them.
  void EndProgram() {
    // Halt throws in tests instead of ending the process, and HaltCodeOf turns that into a return
    // value, so the test goes on after the handlers have run.
    HaltCodeOf([] { Halt(0); });
  }
  // Whole once the closes the driver's end left running are done.
  std::vector<std::int16_t> Output() const {
    FinishAudioCloses();
    // The result begins at the first sound, so out[0] can be compared with a tone's first sample
    // whatever silence came before it.
    return FromFirstSound(ReadSigned16(disk_.File("out.raw")));
  }
  // The samples other than silence written so far.
  std::size_t SoundSamples() const {
    const auto out = ReadSigned16(disk_.File("out.raw"));
    return static_cast<std::size_t>(std::count_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; }));
  }

  ScratchDirectory disk_;
  TempDirectory pack_;  // the current directory, and where the driver file lies
};

}  // namespace

// Runs the table twice, without and with the initialisation, to show which step sets which code:
// those below 400 come from StartSoundUnit, those from 400 up from FinishSoundUnitStart.
TEST_F(SoundUnitTest, StartUpResults) {
  struct Case {
    const char* name;
    std::function<void(SoundUnitTest&)> arrange;
    std::uint16_t errorCode;
    bool loaded;
    std::vector<std::uint16_t> calls;  // into the driver, start-up and program end
  };
  const std::vector<Case> cases = {
      {"Ready", [](SoundUnitTest& t) { t.WriteDriver(kOurDriver); }, 0, true, {3, 5, 9}},
      {"NoDriverFile", [](SoundUnitTest&) {}, 100, false, {}},
      {"DriverFileIsADirectory",
       [](SoundUnitTest& t) { std::filesystem::create_directory(t.pack_.Path() / "CT-VOICE.DRV"); },
       100,
       false,
       {}},
      {"ReadOnlyDriverFile",
       [](SoundUnitTest& t) {
         t.WriteDriver(kOurDriver);
         // The result must match Ready, so the unit may ask for no more than read access.
         chmod((t.pack_.Path() / "CT-VOICE.DRV").c_str(), 0444);
       },
       0,
       true,
       {3, 5, 9}},
      {"DriverTooLarge",
       [](SoundUnitTest& t) { SparseFile((t.pack_.Path() / "CT-VOICE.DRV").string(), kMaxDosBlockBytes + 1); },
       110,
       false,
       {}},
      {"NotCT", [](SoundUnitTest& t) { t.WriteDriver("ZV XX-VOICE 1\n"); }, 120, false, {}},
      {"TooShortForCT", [](SoundUnitTest& t) { t.WriteDriver("ZV"); }, 120, false, {}},
      {"NoSoundOutput",
       [](SoundUnitTest& t) {
         t.WriteDriver(kOurDriver);
         UseNoAudio();
       },
       400,
       false,
       {3, 5}},
      {"OtherDriverVersion", [](SoundUnitTest& t) { t.WriteDriver("ZV CT-VOICE 2\n"); }, 410, false, {3, 5}},
      {"BadSetting", [](SoundUnitTest& t) { t.WriteDriver("ZV CT-VOICE 1\nbuffer_frames=1\n"); }, 420, false, {3, 5}},
  };
  // The start reads and checks the file; the initialisation, which starts the audio system,
  // waits for the first VOC. A run that plays none calls the driver never.
  for (const bool vocPlayed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (vocPlayed ? ", a VOC played" : ", no VOC played"));
      // An earlier case can leave a file or a directory under this name; remove_all takes either,
      // and does not mind when there is neither.
      std::filesystem::remove_all(pack_.Path() / "CT-VOICE.DRV");
      // Undoes the UseNoAudio of an earlier case. It has to precede arrange, which may switch the
      // audio off again.
      UseDiskAudio(disk_.File("out.raw"));
      c.arrange(*this);
      driverCalls.clear();
      StartSoundUnit();
      EXPECT_EQ(driverCalls, std::vector<std::uint16_t>{}) << "the audio system started before a VOC";
      // Codes from 400 up cannot show yet: NoSoundOutput reads 0 here and 400 after
      // FinishSoundUnitStart.
      EXPECT_EQ(VoiceStatus.errorCode, c.errorCode < 400 ? c.errorCode : 0);
      // The pointer is set once the file has been read, even if its contents are then refused: 100
      // and 110 leave it null, while 120 and the later codes keep it until the program ends.
      EXPECT_EQ(VoiceDriver != nullptr, c.errorCode == 0 || c.errorCode >= 120);
      if (vocPlayed) {
        FinishSoundUnitStart();
        EXPECT_EQ(VoiceStatus.errorCode, c.errorCode);
        EXPECT_EQ(DriverLoaded, c.loaded);
      }
      EndProgram();
      // The closing 9 comes only after a successful initialisation: Ready gives 3, 5, 9, but
      // NoSoundOutput stops at 3, 5.
      EXPECT_EQ(driverCalls, vocPlayed ? c.calls : std::vector<std::uint16_t>{});
      EXPECT_EQ(VoiceDriver, nullptr);
      EXPECT_EQ(GetExitProc(), nullptr);
    }
  }
}

TEST_F(SoundUnitTest, ExitHandlerChainsToTheOneBeforeIt) {
  static int earlierRuns = 0;
  // The static lets the handler do without a capture, but it outlives the test, so a repeated run
  // in the same process needs it reset.
  earlierRuns = 0;
  SetExitProc([] { ++earlierRuns; });
  WriteDriver(kOurDriver);
  StartSoundUnit();
  FinishSoundUnitStart();  // as the first VOC does
  // The unit's handler now heads the chain; the earlier one can run only if it is passed on to.
  EXPECT_EQ(GetExitProc(), &VoiceExitHandler);
  EndProgram();
  EXPECT_EQ(earlierRuns, 1);
  EXPECT_EQ(CallsOf(VoiceFunction::Terminate), 1u);
}

TEST_F(SoundUnitTest, DriverPathIsBesideTheProgram) {
  SetVoiceDriverDirectory("");
  EXPECT_EQ(VoiceDriverPath(), ProgramDirectory() + "CT-VOICE.DRV");
}

TEST_F(SoundUnitTest, VocLoadResults) {
  WriteDriver(kOurDriver);
  StartSoundUnit();
  FinishSoundUnitStart();  // as the first VOC does
  const auto good = VocWriter().Sound(156, 0, Tone(100)).Bytes();
  struct Case {
    const char* name;
    std::function<void(SoundUnitTest&)> arrange;
    std::string fileName;
    std::uint16_t errorCode;
    // Whether a block comes back. A 220 failure still hands one over, since the contents are
    // checked after the file is read, and the caller has to release it.
    bool allocated;
  };
  const std::vector<Case> cases = {
      {"Loaded", [&](SoundUnitTest& t) { t.pack_.Write("A.VOC", good); }, "A.VOC", 0, true},
      {"NameInOtherCase", [&](SoundUnitTest& t) { t.pack_.Write("a.voc", good); }, "A.VOC", 0, true},
      {"ReadOnly",
       [&](SoundUnitTest& t) {
         t.pack_.Write("A.VOC", good);
         chmod((t.pack_.Path() / "A.VOC").c_str(), 0444);
       },
       "A.VOC", 0, true},
      {"Missing", [](SoundUnitTest&) {}, "A.VOC", 200, false},
      {"EmptyName", [](SoundUnitTest&) {}, "", 200, false},
      {"NotCr", [](SoundUnitTest& t) { t.pack_.Write("A.VOC", std::string(100, 'C')); }, "A.VOC", 220, true},
      {"ShorterThanTheHeader", [](SoundUnitTest& t) { t.pack_.Write("A.VOC", std::string("Creative Voice")); }, "A.VOC",
       220, true},
      {"Empty", [](SoundUnitTest& t) { t.pack_.Write("A.VOC", std::string()); }, "A.VOC", 220, true},
      {"LargerThanADosBlock", [](SoundUnitTest&) { SparseFile("A.VOC", kMaxDosBlockBytes + 1); }, "A.VOC", 210, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both spellings must go: on a case-sensitive file system the a.voc of one case would
    // otherwise be found by the Missing case.
    for (const char* name : {"A.VOC", "a.voc"}) {
      std::filesystem::remove(pack_.Path() / name);
    }
    c.arrange(*this);
    // A value no case expects, so a load that leaves the code alone fails the check; success has
    // to set 0.
    VoiceStatus.errorCode = 999;
    std::uint8_t* block = nullptr;
    EXPECT_EQ(LoadVoiceFile(block, c.fileName), c.errorCode == 0);
    EXPECT_EQ(VoiceStatus.errorCode, c.errorCode);
    EXPECT_EQ(block != nullptr, c.allocated);
    if (block != nullptr) {
      EXPECT_TRUE(ReleaseDosBlock(block));
    }
  }
}

TEST_F(SoundUnitTest, VocFilesUpToTheLargestBlockLoadWhole) {
  WriteDriver(kOurDriver);
  StartSoundUnit();
  FinishSoundUnitStart();  // as the first VOC does
  // The second size is the largest accepted; one byte more gives 210 in VocLoadResults.
  for (const std::uint64_t size : {std::uint64_t{200000}, kMaxDosBlockBytes}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> file = VocWriter().Bytes();
    file.resize(size);
    for (std::size_t i = 26; i < file.size(); ++i) {
      // The i * 7 part repeats every 256 bytes, so i / 65535 is added to tell one 64K stretch from
      // the next: byte 100 is 188 and byte 65636 is 189. A stretch loaded twice or out of place
      // would show.
      file[i] = static_cast<std::uint8_t>(i * 7 + i / 65535);
    }
    pack_.Write("BIG.VOC", file);
    std::uint8_t* block = nullptr;
    ASSERT_TRUE(LoadVoiceFile(block, "BIG.VOC"));
    EXPECT_EQ(std::memcmp(block, file.data(), file.size()), 0);
    EXPECT_TRUE(ReleaseDosBlock(block));
  }
}

TEST_F(SoundUnitTest, DataOffsetIsTheWholeField) {
  WriteDriver(kOurDriver);
  StartSoundUnit();
  FinishSoundUnitStart();  // as the first VOC does
  const auto tone = Tone(500);
  pack_.Write("FAR.VOC", VocWriter(0x010A, 300).Sound(156, 0, tone).Bytes());
  std::uint8_t* block = nullptr;
  ASSERT_TRUE(LoadVoiceFile(block, "FAR.VOC"));
  // 300 is 0x012C, so a reader that took only the low byte would get 44.
  EXPECT_EQ(VoiceDataOffset, 300);
  EXPECT_TRUE(ReleaseDosBlock(block));
  PlayVoiceFile("FAR.VOC");
  EndProgram();
  const auto out = Output();
  ASSERT_GE(out.size(), 500u);
  EXPECT_EQ(out[0], (tone[0] - 128) * 256);
  // 499 % 40 is 19, still in the high half, so the sample is 188 and the output (188 - 128) * 256
  // = 15360.
  EXPECT_EQ(out[499], (tone[499] - 128) * 256);
}

TEST_F(SoundUnitTest, ReleaseOfABlockDosDoesNotKnow) {
  // An array on the stack never came from the block allocation, so the release must refuse it and
  // report 300.
  std::uint8_t stray[16];
  VoiceStatus.errorCode = 0;
  EXPECT_FALSE(ReleaseDosBlock(stray));
  EXPECT_EQ(VoiceStatus.errorCode, 300);
}

TEST_F(SoundUnitTest, PlaysToTheEndWithoutAStopCall) {
  WriteDriver(kOurDriver);
  StartSoundUnit();
  FinishSoundUnitStart();  // as the first VOC does
  const auto tone = Tone(5000);
  pack_.Write("HELLO.VOC", VocWriter().Sound(156, 0, tone).Terminator().Bytes());
  // Drops the 3 and 5 of the initialisation, leaving only the playback's own calls to compare.
  driverCalls.clear();
  PlayVoiceFile("HELLO.VOC");
  // No 8 follows when a sound ends by itself; a key press is what adds it.
  EXPECT_EQ(driverCalls, (std::vector<std::uint16_t>{4, 6}));
  EXPECT_TRUE(LogoOnScreen()) << ScreenDump();
  EXPECT_EQ(VoiceStatus.driverStatus.load(), 0);
  EndProgram();
  const auto out = Output();
  ASSERT_GE(out.size(), tone.size());
  // Only the tone's length is compared, as silence may follow it in the file.
  EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 5000), Widened(tone));
}

TEST_F(SoundUnitTest, TheFirstVocInitialisesTheDriverAndTheNextDoNot) {
  WriteDriver(kOurDriver);
  StartSoundUnit();
  pack_.Write("HELLO.VOC", VocWriter().Sound(156, 0, Tone(300)).Terminator().Bytes());
  driverCalls.clear();
  PlayVoiceFile("HELLO.VOC");
  PlayVoiceFile("HELLO.VOC");
  // This test leaves out FinishSoundUnitStart, so PlayVoiceFile has to do the initialisation: 3
  // and 5 come once, before the first 4, 6.
  EXPECT_EQ(driverCalls, (std::vector<std::uint16_t>{3, 5, 4, 6, 4, 6}));
  EndProgram();
}

TEST_F(SoundUnitTest, AKeyStopsTheSoundAndStaysForTheCaller) {
  UseDiskAudio(disk_.File("out.raw"), true);
  WriteDriver(kOurDriver);
  StartSoundUnit();
  FinishSoundUnitStart();  // as the first VOC does
  pack_.Write("LOOP.VOC", EndlessVoc());
  // The key comes while the sound plays, once some of it has gone out.
  keys.PushWhen([this] { return SoundSamples() > 1000; }, {'x'});
  driverCalls.clear();
  PlayVoiceFile("LOOP.VOC");
  EXPECT_EQ(driverCalls, (std::vector<std::uint16_t>{4, 6, 8}));
  EXPECT_EQ(VoiceStatus.driverStatus.load(), 0);
  // Playback only notices the key. It must not consume it, because the caller reads it afterwards.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_TRUE(LogoOnScreen());
  EndProgram();
  const auto out = Output();
  // The same bound as the key's condition. It also catches a key that came through PushWhen's time
  // limit with no sound played.
  EXPECT_GT(std::count_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; }), 1000);
}

TEST_F(SoundUnitTest, CtrlBreakWhilePlayingShutsTheDriverDown) {
  UseDiskAudio(disk_.File("out.raw"), true);
  WriteDriver(kOurDriver);
  StartSoundUnit();
  FinishSoundUnitStart();  // as the first VOC does
  pack_.Write("LOOP.VOC", EndlessVoc());
  // 3 is the code of Ctrl-C. It ends the program from inside PlayVoiceFile, with exit code 255.
  keys.PushAfterMs(200, {3});
  driverCalls.clear();
  EXPECT_EQ(HaltCodeOf([] { PlayVoiceFile("LOOP.VOC"); }), 255);
  // The exit handler goes straight to 9, without the 8 that an ordinary key brings.
  EXPECT_EQ(driverCalls, (std::vector<std::uint16_t>{4, 6, 9}));
  EXPECT_FALSE(DriverLoaded);
  EXPECT_EQ(VoiceDriver, nullptr);
}

TEST_F(SoundUnitTest, AKeyAlreadyWaitingStillStopsTheOutput) {
  WriteDriver(kOurDriver);
  StartSoundUnit();
  FinishSoundUnitStart();  // as the first VOC does
  // Ten samples last almost no time, yet a key that was waiting beforehand must still lead to the
  // 8.
  pack_.Write("SHORT.VOC", VocWriter().Sound(156, 0, Tone(10)).Bytes());
  keys.Push({'k'});
  driverCalls.clear();
  PlayVoiceFile("SHORT.VOC");
  EXPECT_EQ(driverCalls, (std::vector<std::uint16_t>{4, 6, 8}));
  EXPECT_EQ(ReadKey(), 'k');
}

TEST_F(SoundUnitTest, FailuresShowTheErrorBoxAndTakeOneKey) {
  struct Case {
    const char* name;
    std::string driver;  // empty: no driver file
    std::function<void(SoundUnitTest&)> arrange;
  };
  const std::vector<Case> cases = {
      {"NoDriver", "", [](SoundUnitTest& t) { t.pack_.Write("A.VOC", EndlessVoc()); }},
      {"DriverInitFailed", "ZV CT-VOICE 9\n", [](SoundUnitTest& t) { t.pack_.Write("A.VOC", EndlessVoc()); }},
      {"VocMissing", kOurDriver, [](SoundUnitTest&) {}},
      {"NotAVocFile", kOurDriver, [](SoundUnitTest& t) { t.pack_.Write("A.VOC", std::string(200, 'x')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(pack_.Path() / "CT-VOICE.DRV");
    std::filesystem::remove(pack_.Path() / "A.VOC");
    if (!c.driver.empty()) {
      WriteDriver(c.driver);
    }
    c.arrange(*this);
    StartSoundUnit();
    FinishSoundUnitStart();
    const std::uint16_t startUpCode = VoiceStatus.errorCode;
    driverCalls.clear();
    // Two keys, so that one taken can be told from none or both.
    keys.Push({'a', 'b'});
    PlayVoiceFile("A.VOC");
    EXPECT_TRUE(ErrorBoxOnScreen()) << ScreenDump();
    EXPECT_EQ(keys.Remaining() + (KeyPressed() ? 1u : 0u), 1u);  // one key taken
    // Clears the keyboard's buffer and the script alike, or the leftover key would answer the next
    // case's error box.
    FlushKeyboard();
    keys.Clear();
    EXPECT_EQ(CallsOf(VoiceFunction::StartOutput), 0u);
    if (!DriverLoaded) {
      // Without a driver PlayVoiceFile gives up early, so the code is still 100 or 410 from the
      // start-up.
      EXPECT_EQ(VoiceStatus.errorCode, startUpCode);  // the VOC file was not touched
    }
    EndProgram();
  }
}

TEST_F(SoundUnitTest, TwoPlaybacksInARow) {
  WriteDriver(kOurDriver);
  StartSoundUnit();
  FinishSoundUnitStart();  // as the first VOC does
  pack_.Write("ONE.VOC", VocWriter().Sound(156, 0, Tone(300)).Bytes());
  pack_.Write("TWO.VOC",
              VocWriter().NewSound(22050, 16, 2, VocCodec::Signed16, std::vector<std::uint8_t>(800, 0x22)).Bytes());
  PlayVoiceFile("ONE.VOC");
  PlayVoiceFile("TWO.VOC");
  EndProgram();
  const auto out = Output();  // the second output opened the file anew
  // 800 bytes make 400 samples of 16 bits, so 399 is the last index. Both bytes are 0x22, giving
  // 0x2222 in either byte order, while the first file's tone would start with 15360.
  ASSERT_GE(out.size(), 400u);
  EXPECT_EQ(out[0], 0x2222);
  EXPECT_EQ(out[399], 0x2222);
}
