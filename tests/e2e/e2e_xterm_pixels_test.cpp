// A real terminal that speaks Sixel: xterm as a VT340 under an Xvfb of the test's own shows
// the intro as pixels, read off the X screen and compared with the frame renderer's
// picture scaled to xterm's cells. Skipped where xterm or Xvfb is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "screens/screen_image.h"
#include "tests/e2e/harness/terminal_session.h"
#include "vga/vga_frame.h"

// Last: Xlib's macros (None, Bool) would clash with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(std::vector<std::string> words, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions, const std::string& folder = "") {
  std::vector<std::string> env(environment);
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string previous;
  if (!folder.empty()) {
    previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
  }
  pid_t pid = -1;
  const int result = posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data());
  if (!previous.empty()) std::filesystem::current_path(previous);
  return result == 0 ? pid : -1;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// The X server's display name, read from -displayfd.
std::string StartXvfb(pid_t& pid) {
  int ready[2];
  if (pipe(ready) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid = Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  std::string number;
  char c = 0;
  while (pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  return number.empty() ? std::string() : ":" + number;
}

struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

Shot ReadScreen(Display* display, int width, int height) {
  Shot shot{width, height, {}};
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return shot;
}

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 3) return false;
  }
  return true;
}

// The share of the intro's rows 1-17 that `shot` shows at (0, 0) in cells of
// cellWidth x cellHeight, each pixel the frame's nearest one, as the viewer scales it.
double MatchOfIntro(const Shot& shot, const std::vector<std::uint32_t>& intro, int cellWidth, int cellHeight) {
  const int width = 80 * cellWidth, height = 17 * cellHeight;
  if (width > shot.width || height > shot.height) return 0;
  long matching = 0;
  for (int y = 0; y < height; ++y) {
    const int sourceY = static_cast<int>(std::int64_t{y} * kFrameHeight / (25 * cellHeight));
    for (int x = 0; x < width; ++x) {
      const int sourceX = static_cast<int>(std::int64_t{x} * kFrameWidth / width);
      matching += Near(shot.pixels[static_cast<std::size_t>(y) * shot.width + x],
                       intro[static_cast<std::size_t>(sourceY) * kFrameWidth + sourceX]);
    }
  }
  return static_cast<double>(matching) / (static_cast<double>(width) * height);
}

TEST(XtermPixels, AVt340ShowsTheIntroAsTheFrameRenderersPicture) {
  if (system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  if (system("command -v xterm > /dev/null 2>&1") != 0) GTEST_SKIP() << "xterm is not installed";
  pid_t server = -1;
  const std::string name = StartXvfb(server);
  ASSERT_FALSE(name.empty()) << "Xvfb did not start";
  ScratchPack pack(DemoPackDirectory());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // No border, at the screen's corner: the pixels start at (0, 0). ZULK_GRAPHICS asks for them.
  pid_t terminal = Spawn(
      {"xterm", "-ti", "vt340", "-geometry", "80x25+0+0", "-b", "0", "-bw", "0", "-e", std::getenv("ZULK_BINARY")},
      {"DISPLAY=" + name, "ZULK_GRAPHICS=pixels"}, &actions, pack.Path());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_GT(terminal, 0);
  Display* display = XOpenDisplay(name.c_str());
  ASSERT_NE(display, nullptr);

  std::vector<std::uint32_t> intro(kFramePixels);
  RenderFrame(std::span<const std::uint8_t, kScreenCellBytes>(IntroImage.cells, kScreenCellBytes), FrameLook{}, intro);
  // Whatever cell size xterm's font has: the best of the plausible ones, until it matches.
  double best = 0;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
  while (best < 0.98 && Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const Shot shot = ReadScreen(display, 1024, 768);
    if (shot.pixels.empty()) continue;
    for (int cellWidth = 5; cellWidth <= 12; ++cellWidth) {
      for (int cellHeight = 8; cellHeight <= 24; ++cellHeight)
        best = std::max(best, MatchOfIntro(shot, intro, cellWidth, cellHeight));
    }
  }
  XCloseDisplay(display);
  Stop(terminal);
  Stop(server);
  EXPECT_GE(best, 0.98) << "the intro is not on xterm's screen as pixels";
}

}  // namespace
