// The viewer in a pseudo-terminal, seen through libvterm: the child gets a clean xterm-like
// environment; everything it writes is fed to the emulator, keys go through libvterm's own
// keyboard encoder (so cursor-key mode set by the program is honoured, as in xterm).
#include "tests/e2e/harness/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "console/cp437.h"
#include "console/vga_palette.h"
#include "tests/e2e/harness/process_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

// Output must stay quiet this long after the program was seen waiting for input (covers
// bytes still on their way through the pty).
constexpr int kSettleMs = 20;
// Without /proc, a quiet period this long counts as settled.
constexpr int kQuietFallbackMs = 300;

// The console's strict decoder; the tests' own text is always valid.
std::u32string CharactersOf(std::string_view text) {
  // Decoded into code points rather than bytes: Type sends one key per element, and WaitForText
  // uses the count as a number of screen cells, so "é" counts as one though it takes two bytes.
  std::u32string out;
  DecodeUtf8(text, out);
  return out;
}

// The match is exact in all three channels. A colour one step off any palette entry gives -1,
// which Dump prints as '?'.
int DosColorOfRgb(const VTermColor& color) {
  for (int dos = 0; dos < 16; ++dos) {
    const Rgb& rgb = kVgaPalette[dos];
    if (rgb.r == color.rgb.red && rgb.g == color.rgb.green && rgb.b == color.rgb.blue) return dos;
  }
  return -1;
}

// What the viewer keeps in the user's cache folder (compiled terminal entries, the SAUCE
// index) goes to one folder of this test process, removed when it ends, not to the home's.
const std::string& ScratchCacheFolder() {
  // Made on the first call and kept for the whole process, so the sessions a test process starts
  // share one cache. mkdtemp replaces the X's in `pattern` itself, which is why the same string is
  // returned on success.
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zulk-e2e-cache-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/nonexistent/zulk-e2e-cache");
  }();
  // Registered after the name is made, so it runs before the name is destroyed.
  static const bool removedAtExit = std::atexit([] {
    // With an error_code the removal reports failure instead of throwing, and an exception leaving
    // an exit handler would end the process through std::terminate.
    std::error_code ignored;
    std::filesystem::remove_all(ScratchCacheFolder(), ignored);
  }) == 0;
  (void)removedAtExit;
  return folder;
}

// The fallback stands in for an unset variable only; one set to the empty string comes back as "",
// which the constructor's empty() tests treat like unset.
std::string Getenv(const char* name, const std::string& fallback = "") {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

// Clamped at 0 because the result becomes a poll timeout, where a negative number means waiting
// without limit. Part milliseconds are cut off: 0.6 ms left gives 0.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// A mode that is off gets a leading '-', so a terminal with echo and line mode switched off starts
// with "-echo -icanon".
std::string DescribeModes(const termios& t) {
  std::string out;
  auto flag = [&](bool on, const char* name) {
    if (!out.empty()) out += ' ';
    if (!on) out += '-';
    out += name;
  };
  flag(t.c_lflag & ECHO, "echo");
  flag(t.c_lflag & ICANON, "icanon");
  flag(t.c_lflag & ISIG, "isig");
  flag(t.c_lflag & IEXTEN, "iexten");
  flag(t.c_iflag & ICRNL, "icrnl");
  flag(t.c_oflag & OPOST, "opost");
  flag(t.c_oflag & ONLCR, "onlcr");
  return out;
}

}  // namespace

// Everything the callbacks, the pump and the waits share. Its address is handed to libvterm as the
// user pointer, so it lives on the heap behind impl_ and must not move while `vt` exists.
struct TerminalSession::Impl {
  int master = -1;
  pid_t pid = -1;
  std::string slavePath;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  int rows = 25;
  int columns = 80;
  bool answersQueries = true;
  bool reportsCursor = true;
  bool feedingOutput = false;  // libvterm's own output now is an answer to the program

  std::string output;
  std::vector<std::string> scrollback;
  bool cursorVisible = true;
  bool altScreen = false;
  // Counted up by OnBell for the whole session; no wait or key resets it.
  int bells = 0;

  bool endOfOutput = false;  // EIO: every holder of the terminal has closed it
  bool answersPaletteQuestions = false;
  size_t paletteScanned = 0;  // the output looked at for palette questions
  // Set once waitpid has returned the child. From then on the kernel may give `pid` to another
  // process, so nothing may signal or wait for it any more.
  bool reaped = false;
  int exitCode = -1;

  // The baseline TerminalInNormalMode compares with, while `modes` is refreshed by CaptureModes
  // after each read of output.
  termios initialModes{};
  termios modes{};
  bool modesKnown = false;

  // Context switches of the processes seen at the last key sent: the program must have run
  // since then before its wait for input means it has dealt with that key.
  InputWaitProbe atLastInput;
  // Set by BeforeInput and cleared when WaitIdle succeeds. While it is false, a program seen
  // waiting is idle without any comparison of context switches.
  bool inputSinceIdle = false;

  // Also runs when the session's constructor throws, since impl_ is complete by then; the checks
  // on `pid`, `master` and `vt` cover the stages it may not have reached. Waiting after SIGKILL
  // keeps the child from staying behind as a zombie.
  ~Impl() {
    if (pid > 0 && !reaped) {
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    if (master >= 0) close(master);
    if (vt) vterm_free(vt);
  }

  // "ESC [ row ; column R", as libvterm writes it in one piece.
  static bool IsCursorReport(std::string_view bytes) {
    // The shortest report is six bytes, "ESC [ 1 ; 1 R".
    if (bytes.size() < 6 || bytes.substr(0, 2) != "\x1b[" || bytes.back() != 'R') return false;
    // The first byte that is neither digit nor semicolon must be the final R. In "ESC [ 12;40R"
    // that is index 7 of 8 bytes, so it matches; a '?' after the bracket would stop the search at
    // index 2.
    return bytes.find_first_not_of("0123456789;", 2) == bytes.size() - 1;
  }
  // libvterm hands both its answers and the encoded keys to this one callback. `feedingOutput`
  // tells them apart, so the two options that silence the terminal drop answers but leave
  // keystrokes alone.
  static void OnOutput(const char* bytes, size_t length, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (self->feedingOutput && !self->answersQueries) return;
    const std::string_view answer(bytes, length);
    if (self->feedingOutput && !self->reportsCursor && IsCursorReport(answer)) return;
    self->WriteToProgram(answer);
  }
  // Keeps the two properties that the screen's cells do not show. Returning 1 tells libvterm the
  // change was handled.
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen = value->boolean != 0;
    return 1;
  }
  static int OnBell(void* user) {
    ++static_cast<Impl*>(user)->bells;
    return 1;
  }
  // Called by libvterm as a line leaves the top of the screen. Blank cells become spaces, so
  // trailing blanks stay in the row; the 0xFFFFFFFF marker in the right half of a wide character
  // adds nothing, as its glyph came with the left half.
  static int OnPushLine(int cols, const VTermScreenCell* cells, void* user) {
    std::string line;
    for (int c = 0; c < cols; ++c) {
      if (cells[c].chars[0] == 0) {
        line += ' ';
      } else if (cells[c].chars[0] != 0xFFFFFFFFu) {
        for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cells[c].chars[k]; ++k) {
          AppendUtf8(line, cells[c].chars[k]);
        }
      }
    }
    static_cast<Impl*>(user)->scrollback.push_back(line);
    return 1;
  }

  // Keeps the previous modes when the terminal can no longer be asked, so the last known state
  // outlives the program.
  void CaptureModes() {
    termios t;
    if (master >= 0 && tcgetattr(master, &t) == 0) {
      modes = t;
      modesKnown = true;
    }
  }

  // Collects the exit status at most once. A program ended by signal 9 gets 128 + 9 = 137, as a
  // shell reports it; until the child is collected exitCode stays -1.
  void Reap(bool block) {
    if (reaped || pid <= 0) return;
    int status = 0;
    const pid_t got = waitpid(pid, &status, block ? 0 : WNOHANG);
    if (got != pid) return;
    reaped = true;
    if (WIFEXITED(status))
      exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      exitCode = 128 + WTERMSIG(status);
  }

  // Takes in what the program wrote, waiting up to `timeoutMs` for the first byte.
  // Returns the number of bytes taken in.
  size_t Pump(int timeoutMs) {
    // Nothing is left to read, but the child may still have to be collected, so each later call
    // tries again without blocking.
    if (endOfOutput) {
      Reap(false);
      return 0;
    }
    pollfd pfd{master, POLLIN, 0};
    const int ready = poll(&pfd, 1, timeoutMs);
    // A timeout and a poll cut short by a signal both count as no bytes; the callers loop until
    // their own deadlines.
    if (ready <= 0) return 0;
    size_t total = 0;
    std::array<char, 8192> buffer;
    // Reads until the non-blocking master reports EAGAIN, so the emulator has seen all that was
    // ready before a caller looks at the screen.
    for (;;) {
      const ssize_t got = read(master, buffer.data(), buffer.size());
      if (got > 0) {
        output.append(buffer.data(), static_cast<size_t>(got));
        // Before the emulator's own answers (the device attributes) go back.
        if (answersPaletteQuestions) AnswerPaletteQuestions();
        // Set only around the emulator's parsing: OnOutput then knows that whatever libvterm
        // writes here answers the program and is not a key.
        feedingOutput = true;
        vterm_input_write(vt, buffer.data(), static_cast<size_t>(got));
        feedingOutput = false;
        total += static_cast<size_t>(got);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) break;
      // EIO (or 0): the program and everything it started have closed the terminal.
      CaptureModes();
      endOfOutput = true;
      Reap(true);
      break;
    }
    if (!endOfOutput) CaptureModes();
    return total;
  }

  // Each "ESC ] 4 ; N ; ? ..." since the last look gets xterm's answer for its entries.
  void AnswerPaletteQuestions() {
    static constexpr const char* kXtermColors[16] = {
        "0000/0000/0000", "cdcd/0000/0000", "0000/cdcd/0000", "cdcd/cdcd/0000", "0000/0000/eeee", "cdcd/0000/cdcd",
        "0000/cdcd/cdcd", "e5e5/e5e5/e5e5", "7f7f/7f7f/7f7f", "ffff/0000/0000", "0000/ffff/0000", "ffff/ffff/0000",
        "5c5c/5c5c/ffff", "ffff/0000/ffff", "0000/ffff/ffff", "ffff/ffff/ffff"};
    for (;;) {
      // The search runs over the collected output, not the latest buffer, so a question split
      // between two reads is still found whole.
      const size_t start = output.find("\x1b]4;", paletteScanned);
      if (start == std::string::npos) {
        // Steps back four bytes in case the output ends within the introducer. A question already
        // answered cannot be found again: its terminator lies at least four bytes after its start,
        // so its start is before this point.
        paletteScanned = output.size() > 4 ? output.size() - 4 : 0;
        return;
      }
      // The sequence ends with BEL or with ESC \, hence either byte stops the search.
      const size_t end = output.find_first_of("\a\x1b", start + 4);
      if (end == std::string::npos) {
        // The question has not fully arrived: the next call starts again at its introducer.
        paletteScanned = start;
        return;
      }
      paletteScanned = end;
      std::string answer;
      std::string_view body(output.data() + start + 4, end - start - 4);
      // Goes through the body in index;value pairs. For "1;?;2;?" the first round takes index "1"
      // and value "?" and leaves "2;?", and the second takes index "2", so one write carries both
      // answers.
      while (!body.empty()) {
        const size_t semicolon = body.find(';');
        const std::string_view index = body.substr(0, semicolon);
        std::string_view spec = semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
        const size_t next = spec.find(';');
        const std::string_view value = spec.substr(0, next);
        const int number = std::atoi(std::string(index).c_str());
        // A value other than "?" sets a colour and asks nothing. Entries above 15 get no answer,
        // as the table holds sixteen.
        if (value == "?" && number >= 0 && number < 16) {
          answer += "\x1b]4;" + std::string(index) + ";rgb:" + kXtermColors[number] + "\x1b\\";
        }
        if (semicolon == std::string_view::npos || next == std::string_view::npos) break;
        body = spec.substr(next + 1);
      }
      if (!answer.empty()) WriteToProgram(answer);
    }
  }

  // Writes may be partial, so the sent part is cut off and the loop goes on with the rest. The
  // five seconds cover the whole call and are not renewed by progress; when they run out on a full
  // pty, or on any other error, the remaining bytes are dropped.
  void WriteToProgram(std::string_view bytes) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!bytes.empty() && !endOfOutput) {
      const ssize_t put = write(master, bytes.data(), bytes.size());
      if (put > 0) {
        bytes.remove_prefix(static_cast<size_t>(put));
      } else if (put < 0 && errno == EINTR) {
        continue;
      } else if (put < 0 && errno == EAGAIN && Clock::now() < deadline) {
        // The program is not reading: keep taking its output so it cannot stall on us.
        Pump(10);
      } else {
        break;
      }
    }
  }

  // Must run before the bytes, resize or signal go out. If the snapshot came after, the program
  // might already have woken and slept again, its switch would be in the baseline, and WaitIdle
  // would see no change until its deadline.
  void BeforeInput() {
    atLastInput = ProbeInputWait(pid, slavePath);
    inputSinceIdle = true;
  }

  // The program has dealt with everything sent so far and waits for more input.
  bool WaitingAfterInput(const InputWaitProbe& probe) const {
    // A sleeping program proves nothing by itself: right after a key it may still be in the sleep
    // from before the key.
    if (!probe.waiting) return false;
    // A line-mode reader (a shell, cat) does not wake for a partial line.
    if (modesKnown && (modes.c_lflag & ICANON)) return true;
    if (!inputSinceIdle) return true;
    // With 41 switches at the snapshot, a waiter still at 41 has not woken for the input; any
    // other number means it ran and came back to wait.
    return probe.SwitchesOf(probe.waiter) != atLastInput.SwitchesOf(probe.waiter);
  }

  // Equal lists mean the same processes with the same counts, so none of those looked at ran
  // between the two probes.
  bool SameProcesses(const InputWaitProbe& a, const InputWaitProbe& b) const {
    return a.waiting && b.waiting && a.waiter == b.waiter && a.switches == b.switches;
  }

  TerminalCell CellAt(int column, int row) const {
    TerminalCell cell;
    cell.glyph = " ";
    // A place off the screen gives a blank in the default colours, so Text may run past the edge.
    if (column < 1 || column > columns || row < 1 || row > rows) return cell;
    VTermScreenCell raw;
    if (!vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &raw)) return cell;
    if (raw.chars[0] == 0xFFFFFFFFu) {
      cell.glyph.clear();  // right half of a wide character
    } else if (raw.chars[0] != 0) {
      cell.glyph.clear();
      for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && raw.chars[k]; ++k) {
        AppendUtf8(cell.glyph, raw.chars[k]);
      }
    }
    VTermColor fg = raw.fg;
    VTermColor bg = raw.bg;
    // Asked before the swap, because libvterm marks the default foreground and default background
    // with different flags: after the swap `fg` would carry the background's flag and the
    // foreground test would miss it.
    bool fgDefault = VTERM_COLOR_IS_DEFAULT_FG(&fg);
    bool bgDefault = VTERM_COLOR_IS_DEFAULT_BG(&bg);
    if (raw.attrs.reverse) {
      std::swap(fg, bg);
      std::swap(fgDefault, bgDefault);
    }
    // The default comes first, since a default colour also carries an ordinary colour value. An
    // RGB of 170, 85, 0 is packed as 0xAA5500, and only an exact palette match gives it a DOS
    // number.
    auto resolve = [](const VTermColor& color, bool isDefault, int defaultDos, int& terminal, int& rgb) {
      terminal = -1;
      rgb = -1;
      if (isDefault) return defaultDos;
      if (VTERM_COLOR_IS_INDEXED(&color)) {
        terminal = color.indexed.idx;
        return DosColorOfTerminalIndex(terminal);
      }
      rgb = (color.rgb.red << 16) | (color.rgb.green << 8) | color.rgb.blue;
      return DosColorOfRgb(color);
    };
    // A reversed default colour swaps the defaults too.
    cell.foreground = resolve(fg, fgDefault, raw.attrs.reverse ? 0 : 7, cell.terminalForeground, cell.rgbForeground);
    cell.background = resolve(bg, bgDefault, raw.attrs.reverse ? 7 : 0, cell.terminalBackground, cell.rgbBackground);
    cell.blink = raw.attrs.blink;
    cell.bold = raw.attrs.bold;
    return cell;
  }
};

// The steps depend on their order: strings and pointers are made first, then the emulator, then
// the pty, and the fork comes last. A failure on the way throws, and Impl's destructor releases
// what exists.
TerminalSession::TerminalSession(const SessionOptions& options) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.rows = options.rows;
  s.columns = options.columns;
  s.answersPaletteQuestions = options.answersPaletteQuestions;

  std::string program = options.program;
  // An explicit program wins, then ZULK_BINARY, then the file "zulk" in ZULK_BINARY_DIR.
  if (program.empty()) program = Getenv("ZULK_BINARY");
  if (program.empty() && !Getenv("ZULK_BINARY_DIR").empty()) {
    program = Getenv("ZULK_BINARY_DIR") + "/zulk";
  }
  if (program.empty()) throw std::runtime_error("TerminalSession: ZULK_BINARY is not set");

  // The child's environment: clean, xterm-like, a UTF-8 locale, silent audio.
  std::map<std::string, std::string> env = {
      {"PATH", Getenv("PATH", "/usr/local/bin:/usr/bin:/bin")},
      {"HOME", Getenv("HOME", "/tmp")},
      {"TERM", "xterm-256color"},
      {"LC_ALL", "C.UTF-8"},
      {"SDL_AUDIODRIVER", "dummy"},
      {"XDG_CACHE_HOME", ScratchCacheFolder()},
  };
  for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TMPDIR"}) {
    if (std::getenv(passed)) env[passed] = std::getenv(passed);
  }
  // Applied last, so a test can replace any of the values above, the cache folder and TERM
  // included.
  for (const auto& [name, value] : options.environment) env[name] = value;

  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
  // Built before the fork: the child only calls async-signal-safe functions.
  std::vector<char*> argv, envp;
  // These pointers lead into the strings' own buffers, so argvStrings and envStrings must be
  // complete here and stay unchanged until execve.
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string workingDirectory = options.workingDirectory;
  const std::string execFailure = "TerminalSession: cannot run " + program + "\r\n";

  s.vt = vterm_new(s.rows, s.columns);
  vterm_set_utf8(s.vt, 1);
  s.screen = vterm_obtain_screen(s.vt);
  s.state = vterm_obtain_state(s.vt);
  static const VTermScreenCallbacks callbacks = {nullptr,       nullptr, nullptr,           &Impl::OnTermProp,
                                                 &Impl::OnBell, nullptr, &Impl::OnPushLine, nullptr};
  // Set before the reset below, so the properties it announces reach OnTermProp. The table is
  // static because libvterm keeps the pointer to it.
  vterm_screen_set_callbacks(s.screen, &callbacks, &s);
  vterm_screen_enable_altscreen(s.screen, 1);
  vterm_screen_reset(s.screen, 1);
  vterm_output_set_callback(s.vt, &Impl::OnOutput, &s);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(s.rows);
  size.ws_col = static_cast<unsigned short>(s.columns);
  size.ws_xpixel = static_cast<unsigned short>(options.pixelWidth);
  size.ws_ypixel = static_cast<unsigned short>(options.pixelHeight);
  s.answersQueries = options.answersQueries;
  s.reportsCursor = options.reportsCursor;
  int slave = -1;
  // The size goes in at creation, so the program finds the right rows and columns the first time
  // it asks.
  if (openpty(&s.master, &slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  // The modes the program is given, read before it exists: once it runs it may change them
  // at any moment (a loaded machine can run the child first).
  tcgetattr(slave, &s.initialModes);
  s.modes = s.initialModes;
  s.modesKnown = true;
  // ptsname returns a buffer of its own that a later call may overwrite, so the path is copied.
  // ProbeInputWait needs it to recognise the terminal among open descriptors.
  if (const char* name = ptsname(s.master)) s.slavePath = name;
  const pid_t pid = fork();
  if (pid < 0) {
    // Saved first because close may change errno. The slave is closed by hand as Impl owns just
    // the master.
    const int error = errno;
    close(slave);
    throw std::runtime_error(std::string("fork: ") + std::strerror(error));
  }
  if (pid == 0) {
    // The pty becomes the controlling terminal and standard input, output and error.
    close(s.master);
    // The child leaves through _exit, not exit: exit would run the inherited handler that removes
    // the parent's cache folder.
    if (login_tty(slave) != 0) _exit(126);
    // Dispositions and the mask survive exec: give the program the defaults a shell would.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH, SIGCHLD}) {
      signal(sig, SIG_DFL);
    }
    // This comes before execve, which does no PATH search, so a relative program path is looked up
    // from the working directory.
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. Descriptor 2 is the pty by now, so the message shows up on
    // the emulated screen and in Output(), together with exit code 127.
    const ssize_t ignored = write(2, execFailure.data(), execFailure.size());
    (void)ignored;
    _exit(127);
  }
  s.pid = pid;
  // Only the program holds the slave now: its end (and its children's) gives EIO on the master.
  close(slave);
  // Programs started by later sessions must not inherit this master, or the pty would stay open
  // after this session closes it.
  fcntl(s.master, F_SETFD, FD_CLOEXEC);
  // Non-blocking mode is what ends Pump's read loop, and what lets WriteToProgram take in output
  // when the pty is full.
  fcntl(s.master, F_SETFL, fcntl(s.master, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() = default;

// Keys go through libvterm's encoder, whose bytes arrive in OnOutput and are written to the pty
// before the call returns.
void TerminalSession::Press(Key key) {
  Impl& s = *impl_;
  s.BeforeInput();
  auto send = [&](VTermKey k, VTermModifier mod = VTERM_MOD_NONE) { vterm_keyboard_key(s.vt, k, mod); };
  switch (key) {
    case Key::Enter:
      send(VTERM_KEY_ENTER);
      break;
    case Key::Escape:
      send(VTERM_KEY_ESCAPE);
      break;
    case Key::Up:
      send(VTERM_KEY_UP);
      break;
    case Key::Down:
      send(VTERM_KEY_DOWN);
      break;
    case Key::Left:
      send(VTERM_KEY_LEFT);
      break;
    case Key::Right:
      send(VTERM_KEY_RIGHT);
      break;
    case Key::PageUp:
      send(VTERM_KEY_PAGEUP);
      break;
    case Key::PageDown:
      send(VTERM_KEY_PAGEDOWN);
      break;
    case Key::Home:
      send(VTERM_KEY_HOME);
      break;
    case Key::End:
      send(VTERM_KEY_END);
      break;
    case Key::Insert:
      send(VTERM_KEY_INS);
      break;
    case Key::Delete:
      send(VTERM_KEY_DEL);
      break;
    case Key::Tab:
      send(VTERM_KEY_TAB);
      break;
    case Key::Backspace:
      send(VTERM_KEY_BACKSPACE);
      break;
    case Key::CtrlC:
      // Sent as the raw byte: with isig on the terminal turns it into SIGINT, otherwise the
      // program reads it as input.
      s.WriteToProgram("\x03");
      break;
    default: {
      const int index = static_cast<int>(key);
      // Relies on F1 to F10, and ShiftF1 to ShiftF10, standing in unbroken order in Key. ShiftF3
      // is two after ShiftF1, so it sends function key 3 with Shift.
      if (index >= static_cast<int>(Key::F1) && index <= static_cast<int>(Key::F10)) {
        send(static_cast<VTermKey>(VTERM_KEY_FUNCTION(index - static_cast<int>(Key::F1) + 1)));
      } else if (index >= static_cast<int>(Key::ShiftF1) && index <= static_cast<int>(Key::ShiftF10)) {
        send(static_cast<VTermKey>(VTERM_KEY_FUNCTION(index - static_cast<int>(Key::ShiftF1) + 1)), VTERM_MOD_SHIFT);
      }
      break;
    }
  }
}

void TerminalSession::Type(std::string_view utf8) {
  // One snapshot covers the whole text; taken per character, it could include the program's
  // reaction to the earlier ones.
  impl_->BeforeInput();
  for (char32_t cp : CharactersOf(utf8)) {
    vterm_keyboard_unichar(impl_->vt, static_cast<uint32_t>(cp), VTERM_MOD_NONE);
  }
}

// Goes past the keyboard encoder, so the modes the program set do not alter the bytes.
void TerminalSession::SendRaw(std::string_view bytes) {
  impl_->BeforeInput();
  impl_->WriteToProgram(bytes);
}

void TerminalSession::PressAlt(char32_t ch) {
  impl_->BeforeInput();
  vterm_keyboard_unichar(impl_->vt, static_cast<uint32_t>(ch), VTERM_MOD_ALT);
}

void TerminalSession::Resize(int rows, int columns) {
  Impl& s = *impl_;
  s.BeforeInput();
  s.rows = rows;
  s.columns = columns;
  // The emulator changes size before the kernel is told, so what the program redraws on SIGWINCH
  // lands on a screen of the new size.
  vterm_set_size(s.vt, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(s.master, TIOCSWINSZ, &size);  // the kernel signals SIGWINCH to the program
}

void TerminalSession::Signal(int signalNumber) {
  // Once the child has been collected its number may belong to another process, so the call then
  // does nothing.
  if (impl_->pid > 0 && !impl_->reaped) {
    impl_->BeforeInput();
    kill(impl_->pid, signalNumber);
  }
}

// Each round takes in output, then probes. A program found waiting must stay silent for kSettleMs
// and show an unchanged second probe before this returns true. The deadline is tested after that,
// so even a deadline of 0 gets one full look.
bool TerminalSession::WaitIdle(int deadlineMs) {
  Impl& s = *impl_;
  const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
  auto quietSince = Clock::now();
  for (;;) {
    if (s.Pump(0) > 0) quietSince = Clock::now();
    if (s.endOfOutput) return true;  // nothing more can change
    const InputWaitProbe probe = ProbeInputWait(s.pid, s.slavePath);
    if (probe.unavailable) {
      // Used only when /proc cannot be read; any byte taken in starts the quiet period over.
      const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - quietSince);
      if (quiet.count() >= kQuietFallbackMs) return true;
    } else if (s.WaitingAfterInput(probe)) {
      // Bytes written just before the read may still be in flight through the pty: the
      // program must stay in the same wait, without having run, while none arrive.
      if (s.Pump(kSettleMs) == 0) {
        const InputWaitProbe again = ProbeInputWait(s.pid, s.slavePath);
        if (s.SameProcesses(probe, again) && s.Pump(0) == 0) {
          s.inputSinceIdle = false;
          return true;
        }
      }
      // Bytes arrived or a process ran during the settle time, so the sleep seen was not the final
      // one and the look starts again.
      quietSince = Clock::now();
    }
    if (Clock::now() >= deadline) return false;
    if (s.Pump(std::min(10, MsLeft(deadline))) > 0) quietSince = Clock::now();
  }
}

bool TerminalSession::WaitForText(int column, int row, std::string_view text, int deadlineMs) {
  Impl& s = *impl_;
  const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
  const int length = static_cast<int>(CharactersOf(text).size());
  for (;;) {
    s.Pump(0);
    // Tested before the end of output and the deadline, so text in a program's last screen still
    // counts.
    if (Text(column, row, length) == text) return true;
    if (s.endOfOutput || Clock::now() >= deadline) return false;
    s.Pump(std::min(50, MsLeft(deadline)));
  }
}

bool TerminalSession::WaitForScreenText(std::string_view text, int deadlineMs) {
  Impl& s = *impl_;
  const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
  for (;;) {
    s.Pump(0);
    if (ScreenContains(text)) return true;
    if (s.endOfOutput || Clock::now() >= deadline) return false;
    s.Pump(std::min(50, MsLeft(deadline)));
  }
}

int TerminalSession::WaitExit(int deadlineMs) {
  Impl& s = *impl_;
  const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
  // Both conditions are needed: a descendant may hold the terminal open after the program has
  // ended, and its output still belongs to the session.
  while (!(s.endOfOutput && s.reaped)) {
    if (Clock::now() >= deadline) return -1;
    s.Pump(std::min(50, MsLeft(deadline)));
    s.Reap(false);
  }
  return s.exitCode;
}

std::size_t TerminalSession::TakeOutput(int timeoutMs) { return impl_->Pump(timeoutMs); }

bool TerminalSession::Exited() const { return impl_->endOfOutput && impl_->reaped; }

TerminalCell TerminalSession::Cell(int column, int row) const { return impl_->CellAt(column, row); }

std::string TerminalSession::RowText(int row) const { return Text(1, row, impl_->columns); }

// The length is in cells. The right half of a wide character adds nothing, so the result can hold
// fewer glyphs than cells.
std::string TerminalSession::Text(int column, int row, int length) const {
  std::string out;
  for (int c = column; c < column + length; ++c) out += impl_->CellAt(c, row).glyph;
  return out;
}

bool TerminalSession::CursorVisible() const { return impl_->cursorVisible; }

int TerminalSession::CursorColumn() const {
  // libvterm counts from 0, the session's interface from 1.
  VTermPos pos;
  vterm_state_get_cursorpos(impl_->state, &pos);
  return pos.col + 1;
}

int TerminalSession::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(impl_->state, &pos);
  return pos.row + 1;
}

bool TerminalSession::AltScreenActive() const { return impl_->altScreen; }

bool TerminalSession::ScreenContains(std::string_view text) const {
  // Rows are searched one at a time, so text that wraps onto the next row is not found.
  for (int row = 1; row <= impl_->rows; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string TerminalSession::ScreenText() const {
  std::string out;
  for (int row = 1; row <= impl_->rows; ++row) out += RowText(row) + "\n";
  return out;
}

const std::vector<std::string>& TerminalSession::ScrollbackRows() const { return impl_->scrollback; }

int TerminalSession::BellCount() const { return impl_->bells; }

const std::string& TerminalSession::Output() const { return impl_->output; }

std::string TerminalSession::Dump() const {
  const Impl& s = *impl_;
  static const char kDigits[] = "0123456789ABCDEF";
  std::ostringstream out;
  out << "screen " << s.columns << "x" << s.rows << ", cursor " << CursorColumn() << "," << CursorRow()
      << (s.cursorVisible ? " visible" : " hidden") << (s.altScreen ? ", alternate screen" : ", normal screen")
      << ", modes " << TerminalModes();
  if (s.reaped) out << ", exited with " << s.exitCode;
  out << "\n    ";
  // A ruler over the text: column 10 shows 1, column 20 shows 2, column 100 shows 0. The four
  // spaces before it match the width of "NN |".
  for (int c = 1; c <= s.columns; ++c) out << (c % 10 == 0 ? kDigits[(c / 10) % 10] : ' ');
  out << "\n";
  for (int row = 1; row <= s.rows; ++row) {
    out << (row < 10 ? " " : "") << row << " |" << RowText(row) << "|\n";
  }
  bool anyBlink = false;
  for (const char* layer : {"foreground", "background"}) {
    out << layer << " (DOS colours, ? = none):\n";
    for (int row = 1; row <= s.rows; ++row) {
      out << (row < 10 ? " " : "") << row << " |";
      for (int c = 1; c <= s.columns; ++c) {
        const TerminalCell cell = s.CellAt(c, row);
        const int colour = layer[0] == 'f' ? cell.foreground : cell.background;
        out << (colour >= 0 && colour < 16 ? kDigits[colour] : '?');
        // Gathered while the colours are printed, so the blink map below appears only when some
        // cell blinks.
        anyBlink = anyBlink || cell.blink;
      }
      out << "|\n";
    }
  }
  if (anyBlink) {
    out << "blinking cells (*):\n";
    for (int row = 1; row <= s.rows; ++row) {
      out << (row < 10 ? " " : "") << row << " |";
      for (int c = 1; c <= s.columns; ++c) out << (s.CellAt(c, row).blink ? '*' : ' ');
      out << "|\n";
    }
  }
  return out.str();
}

pid_t TerminalSession::ChildPid() const { return impl_->pid; }

// Judges the modes captured at the last read, so a wait or TakeOutput must come first to see a
// recent change. Just the listed flags are compared, and the pty must also have started with echo
// and line mode on.
bool TerminalSession::TerminalInNormalMode() const {
  const Impl& s = *impl_;
  if (!s.modesKnown) return false;
  constexpr tcflag_t kLocal = ECHO | ICANON | ISIG | IEXTEN;
  constexpr tcflag_t kInput = ICRNL;
  constexpr tcflag_t kOutput = OPOST | ONLCR;
  return (s.modes.c_lflag & kLocal) == (s.initialModes.c_lflag & kLocal) &&
         (s.modes.c_iflag & kInput) == (s.initialModes.c_iflag & kInput) &&
         (s.modes.c_oflag & kOutput) == (s.initialModes.c_oflag & kOutput) &&
         (s.initialModes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
}

std::string TerminalSession::TerminalModes() const { return DescribeModes(impl_->modes); }

// Options not named here, such as the pixel size and the answers to queries, keep the defaults of
// SessionOptions.
std::unique_ptr<TerminalSession> Launch(const std::string& directory, std::vector<std::string> arguments,
                                        std::map<std::string, std::string> environment, int rows, int columns) {
  SessionOptions options;
  options.workingDirectory = directory;
  options.arguments = std::move(arguments);
  options.environment = std::move(environment);
  options.rows = rows;
  options.columns = columns;
  return std::make_unique<TerminalSession>(options);
}
