// What the user's terminal sees of the real viewer: the program runs in a pseudo-terminal
// behind libvterm (the end-to-end harness), and every figure is taken from the bytes and
// times that reach the terminal. Prints one table: figure, value, goal, ratio to the goal,
// and whether the goal is met.
//
//   zulk_pty_bench [--markdown] [--quick]
//
// ZULK_BINARY names the viewer (the harness's rule); the demo pack comes from the source tree.
#include <sys/resource.h>
#include <cmath>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_inputs.h"
#include "console/ansi_driver.h"
#include "console/cp437.h"
#include "console/screen_buffer.h"
#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Row {
  std::string figure;
  double value;
  std::string unit;
  std::string sense;  // "<=", ">=" or "~" (within a tenth)
  double goal;
};

std::vector<Row> g_rows;

// With ZULK_BENCH_STREAMS=FOLDER set, the bytes a measure took in go to FOLDER/NAME, to see
// where they went.
void KeepStream(const std::string& name, const std::string& bytes) {
  const char* folder = std::getenv("ZULK_BENCH_STREAMS");
  if (folder == nullptr || *folder == '\0') return;
  std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << bytes;
}

void Report(const std::string& figure, double value, const std::string& unit, const std::string& sense, double goal) {
  g_rows.push_back({figure, value, unit, sense, goal});
  std::fprintf(stderr, "  %-58s %12.3f %s\n", figure.c_str(), value, unit.c_str());
}

bool Met(const Row& row) {
  if (row.sense == "<=") return row.value <= row.goal;
  if (row.sense == ">=") return row.value >= row.goal;
  return std::abs(row.value - row.goal) <= row.goal / 10;
}

// What a key brought: the time to its first byte on the terminal and to its last (the
// output stays quiet for `quietMs` after that), and how many bytes came.
struct Answer {
  double firstMs = -1;
  double lastMs = -1;
  std::size_t bytes = 0;
};

// Takes in the program's output for `ms`, or until some arrives.
void PumpFor(TerminalSession& s, int ms) { s.TakeOutput(ms); }

// Takes in the program's output for all of `ms`.
void KeepTaking(TerminalSession& s, int ms) {
  const auto start = Clock::now();
  while (MsSince(start) < ms) s.TakeOutput(std::max(1, ms - static_cast<int>(MsSince(start))));
}

Answer Await(TerminalSession& s, const std::function<void()>& send, int quietMs = 150, int limitMs = 20000) {
  Answer answer;
  const std::size_t before = s.Output().size();
  // Timed from the key's write on: the harness looks at the program in /proc before it
  // writes a key (about a millisecond), which the user's terminal does not.
  send();
  const auto start = Clock::now();
  std::size_t seen = before;
  auto lastChange = Clock::now();
  while (MsSince(start) < limitMs) {
    PumpFor(s, 1);
    const std::size_t now = s.Output().size();
    if (now != seen) {
      if (answer.firstMs < 0) answer.firstMs = MsSince(start);
      answer.lastMs = MsSince(start);
      seen = now;
      lastChange = Clock::now();
    } else if (MsSince(lastChange) >= quietMs) {
      break;
    }
    if (s.Exited()) break;
  }
  answer.bytes = seen - before;
  return answer;
}

// The process's CPU time in seconds, from /proc/<pid>/stat.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoul(field);
    if (i == 15) {
      stime = std::stoul(field);
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Per cent of one core over `ms`, the session pumped meanwhile so output never backs up.
double IdleCpuPercent(TerminalSession& s, int ms) {
  const double before = CpuSeconds(s.ChildPid());
  const auto start = Clock::now();
  while (MsSince(start) < ms) PumpFor(s, 20);
  return (CpuSeconds(s.ChildPid()) - before) / (ms / 1000.0) * 100.0;
}

// The CPU time of every thread of the process in nanoseconds (the scheduler's own count,
// finer than the clock ticks of /proc/<pid>/stat).
double CpuNs(pid_t pid) {
  double total = 0;
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
    std::ifstream in(task.path() / "schedstat");
    double ns = 0;
    if (in >> ns) total += ns;
  }
  return total;
}

double PeakRssMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The demo pack with its art and notes swapped for the measured inputs (same names, so the
// catalogue still lists them: 1 ZULK.ANS, 2 SKYLINE.ANS, 3 PACK.NFO, 4 VOC, 5 MOD).
struct BenchPack {
  ScratchPack pack{DemoPackDirectory()};
  std::string art;
  std::string longText;
  // `artBytes` 0 keeps the demo pack's own SKYLINE.ANS.
  explicit BenchPack(std::size_t artBytes, int textLines) {
    if (artBytes == 0) {
      std::ifstream in(DemoPackDirectory() + "/SKYLINE.ANS", std::ios::binary);
      art.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      art = bench_inputs::MixedArt(artBytes);
      pack.WriteFile("SKYLINE.ANS", art);
    }
    for (int i = 1; i <= textLines; ++i) {
      longText += "Line " + std::to_string(i) + " of the long notes, with words to make it as wide as text is.\r\n";
    }
    pack.WriteFile("PACK.NFO", longText);
  }
};

// What the terminal in a measure does beyond libvterm's own: answer palette questions (OSC
// 4) as xterm does, and repeat glyphs (libvterm does; without it the viewer is not told so).
struct TerminalKind {
  bool answersPalette = false;
  bool repeats = true;
  std::string Label() const {
    return std::string(answersPalette ? "OSC 4" : "no OSC 4") + (repeats ? "" : ", no repeat");
  }
  std::string Name() const { return std::string(answersPalette ? " osc4" : "") + (repeats ? "" : " norep"); }
};

std::unique_ptr<TerminalSession> Start(const BenchPack& pack, double* startMs = nullptr, TerminalKind kind = {}) {
  SessionOptions options;
  options.workingDirectory = pack.pack.Path();
  options.answersPaletteQuestions = kind.answersPalette;
  options.reportsCursor = kind.repeats;
  const auto start = Clock::now();
  auto s = std::make_unique<TerminalSession>(options);
  if (startMs) {
    // The first frame is the intro picture: done when the terminal shows its many glyphs.
    while (MsSince(start) < 10000) {
      PumpFor(*s, 1);
      const std::string text = s->ScreenText();
      if (std::count_if(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n'; }) > 300) break;
    }
    *startMs = MsSince(start);
  }
  if (!s->WaitForText(8, 20, kSoundCardPrompt)) {
    std::fprintf(stderr, "no start-up prompt\n%s", s->Dump().c_str());
    std::exit(1);
  }
  return s;
}

// The harness's steps to the menu, a sound card answered; a bench cannot go on without them.
void ReachMenuOrExit(TerminalSession& s) {
  if (const ::testing::AssertionResult reached = ::ReachMenu(s, AnswerYes); !reached) {
    std::fprintf(stderr, "%s", reached.message());
    std::exit(1);
  }
}

// Down to entry `n` (1-based) from entry 1.
void SelectEntry(TerminalSession& s, int n) {
  for (int i = 1; i < n; ++i) s.Press(Key::Down);
  s.WaitIdle();
}

// The floor of every key-to-screen figure here: the time the harness takes to see the
// answer of a program that answers at once (the terminal's own echo of a key to cat).
void MeasureHarnessFloor() {
  SessionOptions options;
  options.program = "/bin/cat";
  TerminalSession s(options);
  s.WaitIdle();
  std::vector<double> echoes;
  for (int i = 0; i < 20; ++i)
    echoes.push_back(Await(
                         s, [&] { s.Type("x"); }, 50)
                         .lastMs);
  Report("harness floor: a key echoed by the terminal itself (median)", MedianOf(echoes), "ms", "<=", 1);
}

void MeasureStartAndMenu(const BenchPack& pack) {
  MeasureHarnessFloor();
  std::vector<double> starts;
  for (int i = 0; i < 7; ++i) {
    double ms = 0;
    auto s = Start(pack, &ms);
    starts.push_back(ms);
  }
  Report("start-up to the first frame (median of 7)", MedianOf(starts), "ms", "<=", 10);

  auto s = Start(pack);
  ReachMenuOrExit(*s);
  Report("idle CPU in the menu (2 s)", IdleCpuPercent(*s, 2000), "% core", "<=", 0.5);
  // The two screens a Down and an Up give, learnt once; each move is then timed until the
  // harness's terminal shows the whole new screen.
  const std::string onFirst = s->ScreenText();
  s->Press(Key::Down);
  s->WaitIdle();
  const std::string onSecond = s->ScreenText();
  s->Press(Key::Up);
  s->WaitIdle();
  std::vector<double> screenMs, moveMs, moveBytes;
  for (int i = 0; i < 12; ++i) {
    const bool down = i % 2 == 0;
    const std::string& wanted = down ? onSecond : onFirst;
    const std::size_t before = s->Output().size();
    s->Press(down ? Key::Down : Key::Up);
    const auto start = Clock::now();
    while (s->ScreenText() != wanted && MsSince(start) < 5000) PumpFor(*s, 1);
    screenMs.push_back(MsSince(start));
    const Answer rest = Await(*s, [] {}, 100);
    moveMs.push_back(screenMs.back() + std::max(0.0, rest.lastMs));
    moveBytes.push_back(static_cast<double>(s->Output().size() - before));
  }
  Report("key to screen, menu move: until the new screen is in the terminal (median)", MedianOf(screenMs), "ms", "<=",
         10);
  Report("time per menu move, to its last byte (median)", MedianOf(moveMs), "ms", "<=", 10);
  Report("bytes per menu move (median; a full repaint is ~8000)", MedianOf(moveBytes), "B", "<=", 1000);
  Report("peak RSS at the menu", PeakRssMiB(s->ChildPid()), "MiB", "<=", 40);
}

// Timed display at speed 1: every line a step 10 ms apart.
// Timed display at speed 1: every line a step 10 ms apart, in a terminal that answers for
// its palette (OSC 4), as most do today, or answers none, as libvterm; that repeats glyphs
// or not.
void MeasureTimedArt(const BenchPack& pack, const std::string& label, TerminalKind kind) {
  const bool answersPalette = kind.answersPalette;
  auto s = Start(pack, nullptr, kind);
  ReachMenuOrExit(*s);
  SelectEntry(*s, 2);
  const std::size_t before = s->Output().size();
  const double cpuBefore = CpuNs(s->ChildPid());
  const auto start = Clock::now();
  s->Press(Key::Enter);
  // The stream's own timing: bytes that come less than 4 ms after the ones before belong to
  // the same step (steps are 10 ms apart), however the reads fell.
  std::vector<std::size_t> steps;
  std::size_t seen = before;
  auto lastByte = Clock::now();
  while (!s->ScreenContains("End of File")) {
    if (MsSince(start) > 120000) {
      std::fprintf(stderr, "the timed display never ended\n%s", s->Dump().c_str());
      std::exit(1);
    }
    PumpFor(*s, 1);
    const std::size_t now = s->Output().size();
    if (now == seen) continue;
    if (steps.empty() || MsSince(lastByte) >= 4) {
      steps.push_back(now - seen);
    } else {
      steps.back() += now - seen;
    }
    lastByte = Clock::now();
    seen = now;
  }
  const double seconds = MsSince(start) / 1000.0;
  const double cpuPercent = (CpuNs(s->ChildPid()) - cpuBefore) / 1e9 / seconds * 100;
  const double total = static_cast<double>(s->Output().size() - before);
  KeepStream("timed " + label + kind.Name(), s->Output().substr(before));
  std::sort(steps.begin(), steps.end());
  const double lines = static_cast<double>(std::count(pack.art.begin(), pack.art.end(), '\n'));
  const std::string at = "timed display, speed 1, " + label +
                         " (" + kind.Label() + "): ";
  Report(at + "bytes sent / art bytes", total / static_cast<double>(pack.art.size()), "x", "<=",
         answersPalette ? 1.5 : 2.0);
  if (!answersPalette || !kind.repeats) return;
  Report(at + "bytes per line step, from the stream's timing (median; a full repaint is ~8000)",
         static_cast<double>(steps[steps.size() / 2]), "B", "<=", 800);
  Report(at + "bytes per line step (largest)", static_cast<double>(steps.back()), "B", "<=", 8000);
  Report(at + "seconds per 1000 lines", seconds / lines * 1000.0, "s", "~", 10.0);
  Report(at + "CPU of the viewer while it scrolls", cpuPercent, "% core", "<=", 2);
  s->Press(Key::Escape);
}

// The same with --pixels in a terminal of 8x16 cells that takes Sixel or kitty graphics:
// what the pace costs in bytes. The screen shows no text to wait on: the display is done when
// the viewer waits for its key.
void MeasurePixelArt(const BenchPack& pack, const std::string& mode) {
  SessionOptions options;
  options.workingDirectory = pack.pack.Path();
  options.arguments = {"--graphics", mode, "--pixels"};
  options.pixelWidth = 640;
  options.pixelHeight = 400;
  TerminalSession s(options);
  s.Type("y");
  s.WaitIdle();
  s.Type(" ");
  s.WaitIdle();
  SelectEntry(s, 2);
  const std::size_t before = s.Output().size();
  const double cpuBefore = CpuNs(s.ChildPid());
  const auto start = Clock::now();
  s.Press(Key::Enter);
  s.WaitIdle(120000);
  const double seconds = MsSince(start) / 1000.0;
  const double cpuPercent = (CpuNs(s.ChildPid()) - cpuBefore) / 1e9 / seconds * 100;
  const double total = static_cast<double>(s.Output().size() - before);
  const double lines = static_cast<double>(std::count(pack.art.begin(), pack.art.end(), '\n'));
  const std::string at = "timed display, speed 1, --pixels " + mode + ": ";
  Report(at + "bytes per second", total / seconds, "B/s", "<=", 2e6);
  Report(at + "seconds per 1000 lines", seconds / lines * 1000.0, "s", "~", 10.0);
  Report(at + "CPU of the viewer while it scrolls", cpuPercent, "% core", "<=", 25);
}

// The art as UTF-8 text with its colours, as `cat` of a UTF-8 copy would send it.
std::string Utf8CopyOf(const std::string& art) {
  std::string text;
  text.reserve(art.size() * 2);
  for (const char c : art) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      AppendUtf8(text, Cp437ToUnicode(byte));
    }
  }
  return text;
}

// CPU of `cat` showing `text` in the same kind of terminal: it stays (reading its standard
// input after the file) until the harness has taken every byte in.
double CatCpuNs(const std::string& text, const std::string& folder) {
  const std::string path = folder + "/cat-copy.txt";
  std::ofstream(path, std::ios::binary) << text;
  SessionOptions options;
  options.program = "/bin/cat";
  options.arguments = {path, "-"};
  TerminalSession s(options);
  std::size_t seen = 0;
  auto quiet = Clock::now();
  while (MsSince(quiet) < 300) {
    PumpFor(s, 20);
    if (s.Output().size() != seen) {
      seen = s.Output().size();
      quiet = Clock::now();
    }
  }
  return CpuNs(s.ChildPid());
}

// Paged display, a key at each "Pause" once the page is on the harness's terminal: the
// viewer's CPU per MB of art against `cat`'s of the same text.
void MeasurePagedArt(bool quick) {
  std::vector<std::size_t> sizes = {100'000, 2'000'000};
  if (!quick) sizes.push_back(10'000'000);
  for (const std::size_t bytes : sizes) {
    BenchPack big(bytes, 10);
    const std::string label =
        bytes >= 1'000'000 ? std::to_string(bytes / 1'000'000) + " MB" : std::to_string(bytes / 1000) + " KB";
    for (const TerminalKind kind : {TerminalKind{true, true}, TerminalKind{false, true}, TerminalKind{false, false}}) {
      const bool answersPalette = kind.answersPalette;
      auto s = Start(big, nullptr, kind);
      ReachMenuOrExit(*s);
      s->Type("-");  // speed 1 -> Pause
      s->WaitIdle();
      SelectEntry(*s, 2);
      const std::size_t before = s->Output().size();
      const double cpuBefore = CpuNs(s->ChildPid());
      const auto start = Clock::now();
      s->Press(Key::Enter);
      // A page is in when its "Pause" prompt has come in the stream (or, should its letters
      // have been left standing, the prompt is on row 25 and the stream has gone quiet).
      int pages = 0;
      std::size_t looked = before;
      auto lastChange = Clock::now();
      std::size_t seen = before;
      for (;;) {
        if (MsSince(start) > 600000) {
          std::fprintf(stderr, "the paged display never ended\n%s", s->Dump().c_str());
          std::exit(1);
        }
        PumpFor(*s, 1);
        const std::string& out = s->Output();
        if (out.size() != seen) {
          seen = out.size();
          lastChange = Clock::now();
        }
        const std::size_t prompt = out.find("Pause", looked);
        const bool quietPrompt = MsSince(lastChange) > 100 && s->Text(1, 25, 5) == "Pause";
        if (prompt != std::string::npos || quietPrompt) {
          looked = prompt != std::string::npos ? prompt + 5 : out.size();
          s->Type(" ");
          ++pages;
          lastChange = Clock::now();
          continue;
        }
        if (MsSince(lastChange) > 100 && s->ScreenContains("End of File")) break;
      }
      const double cpuMsPerMb = (CpuNs(s->ChildPid()) - cpuBefore) / 1e6 / (static_cast<double>(big.art.size()) / 1e6);
      const double sent = static_cast<double>(s->Output().size() - before);
      KeepStream("paged " + label + kind.Name(), s->Output().substr(before));
      s->Press(Key::Escape);
      const std::string text = Utf8CopyOf(big.art);
      const double catMsPerMb = CatCpuNs(text, big.pack.Path()) / 1e6 / (static_cast<double>(big.art.size()) / 1e6);
      const std::string at = "paged display, " + label + " mixed art, a key at each of " + std::to_string(pages) +
                             " pages (" + kind.Label() + "): ";
      Report(at + "CPU per MB / cat's of the same UTF-8 text (" + std::to_string(static_cast<int>(cpuMsPerMb)) +
                 " vs " + std::to_string(static_cast<int>(catMsPerMb)) + " ms per MB)",
             cpuMsPerMb / catMsPerMb, "x", "<=", 3);
      Report(at + "bytes sent / art bytes", sent / static_cast<double>(big.art.size()), "x", "<=",
             answersPalette ? 1.5 : 2.0);

    }
  }
}

void MeasureTextViewer(bool quick) {
  for (int lines : {1000, 10000, 40000}) {
    if (quick && lines == 40000) continue;
    BenchPack pack(20000, lines);
    auto s = Start(pack);
    ReachMenuOrExit(*s);
    SelectEntry(*s, 3);
    s->Press(Key::Enter);
    s->WaitIdle();
    const int target = std::min(lines - 10, lines == 40000 ? 32000 : lines - 10);
    // Down to the target line: the viewer reads on one line a key.
    std::string downs;
    for (int i = 23; i < target; ++i) downs += "\x1b[B";
    for (std::size_t at = 0; at < downs.size(); at += 3 * 512) {
      s->SendRaw(downs.substr(at, 3 * 512));
      PumpFor(*s, 1);
    }
    s->WaitIdle(600000);
    if (lines == 40000) Report("text viewer: idle CPU (2 s)", IdleCpuPercent(*s, 2000), "% core", "<=", 0.5);
    std::vector<double> ups;
    for (int i = 0; i < 9; ++i) {
      ups.push_back(Await(
                        *s, [&] { s->Press(Key::Up); }, 100)
                        .lastMs);
      s->Press(Key::Down);
      s->WaitIdle();
    }
    Report("text viewer: Up at line " + std::to_string(target) + " of " + std::to_string(lines) + " (median)",
           MedianOf(ups), "ms", "<=", lines == 40000 ? 1.0 : 10.0);
    s->Press(Key::Escape);
  }
}

// The sound output is the harness's (SDL_AUDIODRIVER=dummy: no device, the decoder's and
// mixer's work without a device's) unless ZULK_BENCH_AUDIO names another SDL driver.
void MeasureSound() {
  BenchPack pack(20000, 10);
  const char* driver = std::getenv("ZULK_BENCH_AUDIO");
  const std::string output = std::string(" (SDL output: ") + (driver != nullptr ? driver : "dummy, no device") + ")";
  SessionOptions options;
  options.workingDirectory = pack.pack.Path();
  if (driver != nullptr) options.environment["SDL_AUDIODRIVER"] = driver;
  auto s = std::make_unique<TerminalSession>(options);
  if (!s->WaitForText(8, 20, kSoundCardPrompt)) std::exit(1);
  ReachMenuOrExit(*s);
  struct Item {
    int entry;
    const char* name;
  };
  for (const Item item : {Item{4, "VOC"}, Item{5, "MOD"}}) {
    SelectEntry(*s, item.entry);
    s->Press(Key::Enter);
    KeepTaking(*s, 700);  // playing
    Report(std::string("CPU while a ") + item.name + " plays (2 s)" + output, IdleCpuPercent(*s, 2000), "% core",
           "<=", 2.0);
    std::vector<double> stops;
    for (int i = 0; i < 5; ++i) {
      stops.push_back(Await(
                          *s, [&] { s->Type("k"); }, 150)
                          .lastMs);
      s->WaitIdle();
      s->Press(Key::Enter);
      KeepTaking(*s, 400);
    }
    Report(std::string("key to the menu after stopping a ") + item.name + " (median)" + output, MedianOf(stops), "ms",
           "<=", 20);
    s->Type("k");
    s->WaitIdle();
    for (int i = 1; i < item.entry; ++i) s->Press(Key::Up);
    s->WaitIdle();
  }
}

void PrintTable(bool markdown) {
  if (markdown) std::printf("| figure | value | goal | ratio to goal | verdict |\n|---|---:|---|---:|---|\n");
  for (const Row& row : g_rows) {
    char value[64], goal[64], ratio[32];
    std::snprintf(value, sizeof value, "%.3g %s", row.value, row.unit.c_str());
    std::snprintf(goal, sizeof goal, "%s %.4g", row.sense.c_str(), row.goal);
    std::snprintf(ratio, sizeof ratio, "%.2f", row.goal != 0 ? row.value / row.goal : 0.0);
    const char* verdict = Met(row) ? "met" : "NOT MET";
    if (markdown) {
      std::printf("| %s | %s | %s | %s | %s |\n", row.figure.c_str(), value, goal, ratio, verdict);
    } else {
      std::printf("%-70s %14s  %-10s %7s  %s\n", row.figure.c_str(), value, goal, ratio, verdict);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool markdown = false, quick = false;
  std::vector<std::string> sections;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--markdown") == 0) {
      markdown = true;
    } else if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (argv[i][0] != '-') {
      sections.emplace_back(argv[i]);
    } else {
      std::fprintf(stderr, "usage: %s [--markdown] [--quick] [menu|timed|pixels|paged|text|sound]...\n", argv[0]);
      return 2;
    }
  }
  const auto wanted = [&](const char* section) {
    return sections.empty() || std::find(sections.begin(), sections.end(), section) != sections.end();
  };
  BenchPack pack(60000, 10);
  if (wanted("menu")) MeasureStartAndMenu(pack);
  if (wanted("timed")) {
    for (const TerminalKind kind :
         {TerminalKind{true, true}, TerminalKind{false, true}, TerminalKind{true, false}, TerminalKind{false, false}}) {
      MeasureTimedArt(BenchPack(0, 10), "demo SKYLINE.ANS", kind);
      MeasureTimedArt(pack, "60 KB mixed art", kind);
    }
  }
  if (wanted("pixels")) {
    MeasurePixelArt(pack, "sixel");
    MeasurePixelArt(pack, "kitty");
  }
  if (wanted("paged")) MeasurePagedArt(quick);
  if (wanted("text")) MeasureTextViewer(quick);
  if (wanted("sound")) MeasureSound();
  PrintTable(markdown);
}
