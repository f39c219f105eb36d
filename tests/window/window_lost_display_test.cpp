// The window's display lost under the viewer (the X server gone, the viewer's connection
// killed, its window destroyed by another client): it ends as after Ctrl-Break, its exit
// handlers run (an archive's private folder goes), and Xlib reports nothing. The real viewer
// under an Xvfb of the test's own.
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
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/archive_maker.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tree_paths.h"

// Last: Xlib's macros (None, Bool, Status) would change the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Starts the real viewer on an archive under a private Xvfb, takes its display away in one of
// three ways, and checks its exit status, its error output and its temporary folder. The steps
// depend on their order: the server must have reported its number before the viewer starts, and
// the viewer's window must be shown and drawn before the loss. The test watches that window
// through an X connection of its own, finding it by process id. Both child processes go through
// one spawn helper, which hands them this process's environment with changes.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Returns the child's pid, or -1 when it could not be started. In `changes` a value sets the
// variable and nullopt removes it; the rest is inherited. The caller still owns `actions` and must
// wait for the child.
pid_t Spawn(const std::vector<std::string>& words, const std::map<std::string, std::optional<std::string>>& changes,
            posix_spawn_file_actions_t* actions) {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    // Split at the first '=', so "A=b=c" gives A the value "b=c".
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      environment[name] = *value;
    } else {
      environment.erase(name);
    }
  }
  std::vector<std::string> pairs;
  for (const auto& [name, value] : environment) pairs.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only once `pairs` is complete: another push_back could move the strings and
  // leave envp dangling.
  for (std::string& pair : pairs) envp.push_back(pair.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, so anything but 0 is a failure.
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// The exit status (128 + signal when killed by one), or nothing when it still runs after
// `deadlineMs`.
std::optional<int> WaitForExit(pid_t pid, int deadlineMs) {
  // Polls at least once, even with a deadline of 0. A returned status means the child has been
  // reaped, so its pid must not be waited for or killed afterwards.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(deadlineMs);
  do {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < end);
  return std::nullopt;
}

// An X server of the test's own, on a display number it picks itself.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int ready[2];
    if (pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a server that dies before reporting gives read() an end
    // of file instead of blocking it for good.
    close(ready[1]);
    char number[16] = {};
    std::size_t got = 0;
    // The number may arrive in pieces, so reading goes on to the newline. At most 15 of the 16
    // zeroed bytes are filled, which keeps `number` terminated for strchr.
    while (pid_ > 0 && got < sizeof number - 1) {
      const ssize_t n = read(ready[0], number + got, sizeof number - 1 - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (std::strchr(number, '\n') != nullptr) break;
    }
    close(ready[0]);
    // "99\n" becomes ":99". Without the newline the number may be cut short, so the name stays
    // empty and Running() is false.
    if (got > 0 && std::strchr(number, '\n') != nullptr) name_ = ":" + std::string(number, std::strcspn(number, "\n"));
  }
  ~VirtualDisplay() { Stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Tells whether the server reported its display at the start; it stays true after Stop().
  bool Running() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }
  // Waits for the killed server, so it is gone on return. Resetting pid_ makes the destructor's
  // later call do nothing.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The top-level window of process `pid` once it is shown, or 0.
Window ShownWindowOf(Display* display, pid_t pid, int deadlineMs) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(deadlineMs);
  while (Clock::now() < end) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
      for (unsigned int i = 0; i < count; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        XWindowAttributes attributes{};
        // Xlib hands back 32-bit properties as an array of unsigned long, even where long has 64
        // bits, hence the cast.
        const bool hasPid = XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                               &items, &after, &value) == Success &&
                            value != nullptr && items == 1 && *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid);
        if (value != nullptr) XFree(value);
        if (hasPid && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
          // The id is copied out before the array holding it is freed.
          const Window found = children[i];
          XFree(children);
          return found;
        }
      }
      if (children != nullptr) XFree(children);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// Whether the window shows anything but black yet: the viewer draws only once its handlers
// for a lost display are in place, so a drawn window is one that is watched.
bool WindowDrawnWithin(Display* display, Window window, int deadlineMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(deadlineMs);
  while (Clock::now() < end) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width > 0 && attributes.height > 0) {
      XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
      bool drawn = false;
      if (image != nullptr) {
        for (int y = 0; y < attributes.height && !drawn; ++y) {
          for (int x = 0; x < attributes.width && !drawn; ++x) drawn = XGetPixel(image, x, y) != 0;
        }
        XDestroyImage(image);
      }
      if (drawn) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The first two break the viewer's connection; the last leaves it working and takes only the
// window.
enum class Loss { ServerGone, ConnectionKilled, WindowDestroyed };

TEST(WindowLostDisplay, EndsAsAfterCtrlBreakWithItsFolderRemovedAndNoXlibReport) {
  if (system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  for (const Loss loss : {Loss::ServerGone, Loss::ConnectionKilled, Loss::WindowDestroyed}) {
    SCOPED_TRACE(loss == Loss::ServerGone         ? "the X server goes"
                 : loss == Loss::ConnectionKilled ? "XKillClient"
                                                  : "XDestroyWindow");
    VirtualDisplay x;
    ASSERT_TRUE(x.Running());
    TempDirectory pack;
    TempDirectory temporary;
    WriteArchive((pack.Path() / "PACK.ZIP").string(), {MemberFile("ART.ANS", "\x1b[2JArt\r\n")});
    // Kept in `pack`, since a file in `temporary` would spoil the check that it ends up empty.
    const std::string err = (pack.Path() / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // SDL_VIDEODRIVER and WAYLAND_DISPLAY are removed so that an inherited value cannot steer SDL
    // away from the test's X server.
    const pid_t viewer = Spawn({(BuildDirectory() / "zulk").string(), "--window", (pack.Path() / "PACK.ZIP").string()},
                               {{"DISPLAY", x.Name()},
                                {"TMPDIR", temporary.Path().string()},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"SDL_VIDEODRIVER", std::nullopt},
                                {"WAYLAND_DISPLAY", std::nullopt}},
                               &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GT(viewer, 0);

    Display* display = XOpenDisplay(x.Name().c_str());
    ASSERT_NE(display, nullptr);
    const Window window = ShownWindowOf(display, viewer, 10000);
    // A failed ASSERT leaves the test at once, so the viewer has to be killed before it.
    if (window == 0) kill(viewer, SIGKILL);
    ASSERT_NE(window, 0u) << "no window";
    const bool drawn = WindowDrawnWithin(display, window, 20000);  // the sound-card question
    if (!drawn) kill(viewer, SIGKILL);
    ASSERT_TRUE(drawn) << "nothing drawn";
    // Proves the viewer had put something there; otherwise the emptiness check at the end would
    // prove nothing.
    ASSERT_FALSE(fs::is_empty(temporary.Path()));
    switch (loss) {
      case Loss::ServerGone:
        // Closed before the server stops: Xlib's default handler for a broken connection would end
        // the test process itself. The null pointer keeps the later XCloseDisplay from running
        // twice.
        XCloseDisplay(display);
        display = nullptr;
        x.Stop();
        break;
      case Loss::ConnectionKilled:
        XKillClient(display, window);
        // Xlib buffers requests; without the sync this one could sit unsent while the test waits
        // for the exit.
        XSync(display, False);
        break;
      case Loss::WindowDestroyed:
        XDestroyWindow(display, window);
        XSync(display, False);
        break;
    }
    const std::optional<int> status = WaitForExit(viewer, 5000);
    if (!status) kill(viewer, SIGKILL), waitpid(viewer, nullptr, 0);
    if (display != nullptr) XCloseDisplay(display);
    ASSERT_TRUE(status) << "still running\n" << ReadFileBytes(err);
    // 255 is distinct from Xlib's own exit with 1 and from death by a signal, such as 139 for
    // SIGSEGV (128 + 11).
    EXPECT_EQ(*status, 255) << ReadFileBytes(err);
    const std::string report = ReadFileBytes(err);
    // Xlib's default handlers begin their messages with "X Error" for a failed request and "XIO"
    // for a lost connection.
    EXPECT_EQ(report.find("X Error"), std::string::npos) << report;
    EXPECT_EQ(report.find("XIO"), std::string::npos) << report;
    EXPECT_TRUE(fs::is_empty(temporary.Path())) << "the private folder stayed";
  }
}

}  // namespace
