// End to end in a terminal: how the viewer ends and what it leaves. Every signal that ends it
// gives the terminal back and removes an archive's private folder; a folder left by a run
// killed with SIGKILL goes at the next start.
#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"
#include "tests/support/archive_maker.h"
#include "tests/support/tree_paths.h"

namespace fs = std::filesystem;

namespace {

std::string Art(const std::string& text) { return "\x1b[2J\x1b[1;33m" + text + "\x1b[0m\r\n"; }

std::size_t EntriesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A pack in an archive, so that the viewer works in a private folder under `temporary`.
void WritePackArchive(const ScratchPack& pack) {
  WriteArchive(pack.Path() + "/PACK.ZIP", {MemberFile("ART.ANS", Art("Art")), MemberFile("MORE.ANS", Art("More"))});
}

}  // namespace

TEST(Endings, EverySignalThatEndsTheViewerGivesTheTerminalBackAndRemovesItsFolder) {
  const int signals[] = {SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                         SIGXCPU, SIGXFSZ,   SIGTRAP, SIGSYS,  SIGVTALRM, SIGPROF, SIGPOLL,
                         SIGPWR,  SIGRTMIN, SIGRTMAX};
  ScratchPack pack;
  WritePackArchive(pack);
  // All started at once, each waiting at the sound-card question when its signal comes.
  std::vector<std::unique_ptr<ScratchPack>> temporaries;
  std::vector<std::unique_ptr<TerminalSession>> sessions;
  for (std::size_t i = 0; i < std::size(signals); ++i) {
    temporaries.push_back(std::make_unique<ScratchPack>());
    sessions.push_back(Launch(pack.Path(), {"PACK.ZIP"}, {{"TMPDIR", temporaries.back()->Path()}}));
  }
  for (std::size_t i = 0; i < std::size(signals); ++i) {
    SCOPED_TRACE(strsignal(signals[i]));
    TerminalSession& s = *sessions[i];
    ASSERT_TRUE(s.WaitForText(8, 20, kSoundCardPrompt)) << s.Dump();
    ASSERT_TRUE(s.WaitIdle());
    EXPECT_EQ(EntriesIn(temporaries[i]->Path()), 1u);
    s.Signal(signals[i]);
    EXPECT_EQ(s.WaitExit(), 128 + signals[i]) << s.Dump();
    EXPECT_TRUE(GivenBack(s));
    EXPECT_EQ(EntriesIn(temporaries[i]->Path()), 0u) << "the private folder stayed";
  }
}

TEST(Endings, TheFolderOfARunKilledWithSigkillGoesAtTheNextStart) {
  ScratchPack pack;
  ScratchPack temporary;
  WritePackArchive(pack);
  auto killed = Launch(pack.Path(), {"PACK.ZIP"}, {{"TMPDIR", temporary.Path()}});
  ASSERT_TRUE(ReachMenu(*killed));
  killed->Signal(SIGKILL);
  EXPECT_EQ(killed->WaitExit(), 128 + SIGKILL);
  ASSERT_EQ(EntriesIn(temporary.Path()), 1u);
  const fs::path left = fs::directory_iterator(temporary.Path())->path();

  auto next = Launch(pack.Path(), {"PACK.ZIP"}, {{"TMPDIR", temporary.Path()}});
  ASSERT_TRUE(ReachMenu(*next));
  EXPECT_FALSE(fs::exists(left)) << "the killed run's folder stayed";
  EXPECT_EQ(EntriesIn(temporary.Path()), 1u) << "the running viewer's own folder is there";
  next->Press(Key::CtrlC);
  EXPECT_EQ(next->WaitExit(), 255);
  EXPECT_EQ(EntriesIn(temporary.Path()), 0u);
}

// F12 where files may not grow that large: the screenshot fails (no part of it is left) and
// the viewer goes on.
TEST(Endings, AScreenshotOverTheFileSizeLimitFailsAndTheViewerGoesOn) {
  ScratchPack pack(DemoPackDirectory());
  SessionOptions options;
  options.workingDirectory = pack.Path();
  options.program = "/bin/sh";
  options.arguments = {"-c", "ulimit -f 2 && exec \"$0\"", std::getenv("ZULK_BINARY") ? std::getenv("ZULK_BINARY") : "zulk"};
  TerminalSession s(options);
  ASSERT_TRUE(ReachMenu(s));
  const std::string menu = s.ScreenText();
  s.SendRaw("\x1b[24~");  // F12
  ASSERT_TRUE(s.WaitIdle());
  EXPECT_FALSE(s.Exited()) << "ended with " << s.WaitExit(100);
  EXPECT_FALSE(fs::exists(pack.Path() + "/menu.png"));
  EXPECT_TRUE(s.ScreenText() == menu) << s.Dump();
  s.Press(Key::CtrlC);
  EXPECT_EQ(s.WaitExit(), 255) << s.Dump();
}

namespace {

constexpr int kVocItemDowns = 3;  // ZULKSND.VOC is the demo pack's fourth item

// The user's home and temporary folder after the run: what the run left in them.
std::vector<std::string> Left(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) left.push_back(entry.path().string());
  return left;
}

}  // namespace

// Without XDG_RUNTIME_DIR the sound server's client library makes folders of its own under
// $TMPDIR and in ~/.config. Answered "n", no audio starts at all; a VOC played starts it
// inside the private folder.
TEST(Endings, TheSoundLeavesNothingInTheHomeOrTheTemporaryFolder) {
  for (const bool vocPlayed : {false, true}) {
    SCOPED_TRACE(vocPlayed ? "y, and a VOC played" : "n");
    ScratchPack pack(DemoPackDirectory());
    ScratchPack home;
    ScratchPack temporary;
    auto s = Launch(pack.Path(), {},
                    {{"HOME", home.Path()}, {"TMPDIR", temporary.Path()}, {"SDL_AUDIODRIVER", "pulseaudio"}});
    ASSERT_TRUE(ReachMenu(*s, vocPlayed ? AnswerYes : AnswerNo));
    if (vocPlayed) {
      for (int i = 0; i < kVocItemDowns; ++i) s->Press(Key::Down);
      ASSERT_TRUE(s->WaitIdle());
      s->Press(Key::Enter);  // no sound server here: the error box
      ASSERT_TRUE(s->WaitIdle());
    }
    s->Press(Key::CtrlC);
    EXPECT_EQ(s->WaitExit(), 255) << s->Dump();
    EXPECT_EQ(Left(home.Path()), std::vector<std::string>{});
    EXPECT_EQ(Left(temporary.Path()), std::vector<std::string>{});
  }
}

// Ctrl-C while a VOC plays: the end does not wait for the audio thread's sleep between
// periods (3 s each here), as closing the device would.
TEST(Endings, CtrlCDuringAVocEndsWithoutWaitingForTheAudioThread) {
  ScratchPack pack(DemoPackDirectory());
  ScratchPack disk;
  const std::string out = disk.Path() + "/out.raw";
  auto s = Launch(pack.Path(), {},
                  {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", out}, {"SDL_DISKAUDIODELAY", "3000"}});
  ASSERT_TRUE(ReachMenu(*s, AnswerYes));
  for (int i = 0; i < kVocItemDowns; ++i) s->Press(Key::Down);
  ASSERT_TRUE(s->WaitIdle());
  s->Press(Key::Enter);
  // The sound's first period is out (the device's check before wrote only silence).
  const auto playing = [&] {
    const std::string bytes = ReadFileBytes(out);
    return bytes.find_first_not_of('\0') != std::string::npos;
  };
  for (int waited = 0; waited < 30000 && !playing(); waited += 20) usleep(20000);
  ASSERT_TRUE(playing()) << s->Dump();
  usleep(100000);
  const auto ctrlC = std::chrono::steady_clock::now();
  s->Press(Key::CtrlC);
  EXPECT_EQ(s->WaitExit(), 255) << s->Dump();
  const auto tookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ctrlC).count();
  // Well under the 3 s the audio thread sleeps, with room for a loaded machine.
  EXPECT_LT(tookMs, 2000) << "the end waited for the audio thread";
}

// What a library writes to standard error while the viewer owns the screen (here libpulse's
// log, asked for with PULSE_LOG) is never drawn over it. After an end by an error (SIGTERM
// here) its last lines follow once the terminal is given back; after Ctrl-C they do not.
TEST(Endings, LibraryMessagesGoToALogShownAfterAnEndByAnError) {
  for (const bool byError : {true, false}) {
    SCOPED_TRACE(byError ? "SIGTERM" : "Ctrl-C");
    ScratchPack pack(DemoPackDirectory());
    auto s = Launch(pack.Path(), {}, {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_LOG", "4"}});
    ASSERT_TRUE(ReachMenu(*s, AnswerYes));
    for (int i = 0; i < kVocItemDowns; ++i) s->Press(Key::Down);
    ASSERT_TRUE(s->WaitIdle());
    s->Press(Key::Enter);  // libpulse logs its tries to find a server, then the error box
    ASSERT_TRUE(s->WaitIdle());
    ASSERT_TRUE(s->ScreenContains("Something has")) << s->Dump();  // the error box
    const std::string whileOwned = s->Output();
    if (byError) {
      s->Signal(SIGTERM);
      EXPECT_EQ(s->WaitExit(), 128 + SIGTERM);
    } else {
      s->Press(Key::CtrlC);
      EXPECT_EQ(s->WaitExit(), 255);
    }
    EXPECT_EQ(whileOwned.find("connect"), std::string::npos) << "drawn over the screen\n" << s->Dump();
    const std::string afterwards = s->Output().substr(whileOwned.size());
    EXPECT_EQ(afterwards.find("connect") != std::string::npos, byError) << afterwards;
    EXPECT_TRUE(GivenBack(*s));
  }
}
