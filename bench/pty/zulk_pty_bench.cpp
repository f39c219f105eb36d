// What the user's terminal sees of the real viewer: the program runs in a pseudo-terminal
// behind libvterm (the end-to-end harness), and every figure is taken from the bytes and
// times that reach the terminal. Prints one table: figure, value, goal or peer, ratio.
//
//   zulk_pty_bench [--markdown] [--quick]
//
// ZULK_BINARY names the viewer (the harness's rule); the demo pack comes from the source tree.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_inputs.h"
#include "console/ansi_driver.h"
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
  std::string against;  // "goal <= N" / "peer N" / ""
  double reference;     // the goal's or the peer's number; 0 when there is none
  bool lowerIsBetter = true;
};

std::vector<Row> g_rows;

void Report(const std::string& figure, double value, const std::string& unit, const std::string& against = "",
            double reference = 0, bool lowerIsBetter = true) {
  g_rows.push_back({figure, value, unit, against, reference, lowerIsBetter});
  std::fprintf(stderr, "  %-58s %12.3f %s\n", figure.c_str(), value, unit.c_str());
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

std::unique_ptr<TerminalSession> Start(const BenchPack& pack, double* startMs = nullptr) {
  SessionOptions options;
  options.workingDirectory = pack.pack.Path();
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
  Report("harness floor: a key echoed by the terminal itself (median)", MedianOf(echoes), "ms");
}

void MeasureStartAndMenu(const BenchPack& pack) {
  MeasureHarnessFloor();
  std::vector<double> starts;
  for (int i = 0; i < 7; ++i) {
    double ms = 0;
    auto s = Start(pack, &ms);
    starts.push_back(ms);
  }
  Report("start-up to the first frame (median of 7)", MedianOf(starts), "ms", "goal <=", 10);

  auto s = Start(pack);
  ReachMenuOrExit(*s);
  Report("idle CPU in the menu (2 s)", IdleCpuPercent(*s, 2000), "% core", "goal <=", 0.5);
  std::vector<double> moveMs, firstMs;
  std::vector<double> moveBytes;
  for (int i = 0; i < 12; ++i) {
    const Answer a = Await(*s, [&] { s->Press(i % 2 ? Key::Up : Key::Down); });
    moveMs.push_back(a.lastMs);
    firstMs.push_back(a.firstMs);
    moveBytes.push_back(static_cast<double>(a.bytes));
  }
  Report("key to screen, menu move (median)", MedianOf(firstMs), "ms", "goal <=", 10);
  Report("time per menu move, to its last byte (median)", MedianOf(moveMs), "ms", "goal <=", 10);
  Report("bytes per menu move (median)", MedianOf(moveBytes), "B", "full repaint ~", 8000);
  Report("peak RSS at the menu", PeakRssMiB(s->ChildPid()), "MiB");
}

// Timed display at speed 1: every line a step 10 ms apart.
void MeasureTimedArt(const BenchPack& pack, const std::string& label) {
  auto s = Start(pack);
  ReachMenuOrExit(*s);
  SelectEntry(*s, 2);
  const std::size_t before = s->Output().size();
  const auto start = Clock::now();
  s->Press(Key::Enter);
  std::vector<std::size_t> steps;
  std::size_t seen = before;
  while (!s->ScreenContains("End of File")) {
    if (MsSince(start) > 120000) {
      std::fprintf(stderr, "the timed display never ended\n%s", s->Dump().c_str());
      std::exit(1);
    }
    PumpFor(*s, 4);
    const std::size_t now = s->Output().size();
    if (now != seen) steps.push_back(now - seen);
    seen = now;
  }
  const double seconds = MsSince(start) / 1000.0;
  const double total = static_cast<double>(s->Output().size() - before);
  std::sort(steps.begin(), steps.end());
  const double lines = static_cast<double>(std::count(pack.art.begin(), pack.art.end(), '\n'));
  const std::string at = "timed display, speed 1, " + label + ": ";
  Report(at + "bytes sent / art bytes", total / static_cast<double>(pack.art.size()), "x", "goal <=", 1.5);
  Report(at + "bytes per line step (median)", static_cast<double>(steps[steps.size() / 2]), "B", "full repaint ~",
         8000);
  Report(at + "bytes per line step (largest)", static_cast<double>(steps.back()), "B", "full repaint ~", 8000);
  Report(at + "seconds per 1000 lines", seconds / lines * 1000.0, "s", "goal ~", 10.0);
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
  const auto start = Clock::now();
  s.Press(Key::Enter);
  s.WaitIdle(120000);
  const double seconds = MsSince(start) / 1000.0;
  const double total = static_cast<double>(s.Output().size() - before);
  const double lines = static_cast<double>(std::count(pack.art.begin(), pack.art.end(), '\n'));
  const std::string at = "timed display, speed 1, --pixels " + mode + ": ";
  Report(at + "bytes per second", total / seconds, "B/s");
  Report(at + "seconds per 1000 lines", seconds / lines * 1000.0, "s", "goal ~", 10.0);
}

// Paged display: the pauses answered ahead, so the art flows as fast as it can be shown.
// Against the driver alone on the same bytes; the rate should not fall as the art grows.
void MeasurePagedArt(bool quick) {
  std::vector<std::size_t> sizes = {10'000, 1'000'000};
  if (!quick) sizes.push_back(10'000'000);
  for (const std::size_t bytes : sizes) {
    BenchPack big(bytes, 10);
    auto s = Start(big);
    ReachMenuOrExit(*s);
    s->Type("-");  // speed 1 -> Pause
    s->WaitIdle();
    SelectEntry(*s, 2);
    const long lines = std::count(big.art.begin(), big.art.end(), '\n');
    const std::size_t before = s->Output().size();
    const auto start = Clock::now();
    s->Press(Key::Enter);
    // One key a pause (after every 24 lines), none for "End of File", which stays to be seen.
    const std::string spaces(static_cast<std::size_t>(lines / 24), ' ');
    for (std::size_t at = 0; at < spaces.size(); at += 256) {
      s->Type(spaces.substr(at, 256));
      PumpFor(*s, 1);
    }
    while (!s->ScreenContains("End of File")) {
      if (MsSince(start) > 300000) {
        std::fprintf(stderr, "the paged display never ended\n%s", s->Dump().c_str());
        std::exit(1);
      }
      PumpFor(*s, 5);
    }
    const double seconds = MsSince(start) / 1000.0;
    const double mbps = static_cast<double>(big.art.size()) / seconds / 1e6;
    // The driver's own pace on the same bytes, in this process.
    ResetAnsiDriver();
    const auto driverStart = Clock::now();
    AnsiDriverWrite(big.art);
    const double driverMbps = static_cast<double>(big.art.size()) / (MsSince(driverStart) / 1000.0) / 1e6;
    const std::string label =
        bytes >= 1'000'000 ? std::to_string(bytes / 1'000'000) + " MB" : std::to_string(bytes / 1000) + " KB";
    Report("paged display live, " + label + " mixed art (1/4 of the driver is the goal)", mbps, "MB/s", "driver alone",
           driverMbps, false);
    Report("paged display, " + label + ": bytes sent / art bytes",
           static_cast<double>(s->Output().size() - before) / static_cast<double>(big.art.size()), "x");
    s->Press(Key::Escape);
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
    if (lines == 40000) Report("text viewer: idle CPU (2 s)", IdleCpuPercent(*s, 2000), "% core", "goal <=", 0.5);
    std::vector<double> ups;
    for (int i = 0; i < 9; ++i) {
      ups.push_back(Await(
                        *s, [&] { s->Press(Key::Up); }, 100)
                        .lastMs);
      s->Press(Key::Down);
      s->WaitIdle();
    }
    Report("text viewer: Up at line " + std::to_string(target) + " of " + std::to_string(lines) + " (median)",
           MedianOf(ups), "ms", lines == 40000 ? "goal <=" : "", lines == 40000 ? 1.0 : 0);
    s->Press(Key::Escape);
  }
}

void MeasureSound() {
  BenchPack pack(20000, 10);
  auto s = Start(pack);
  ReachMenuOrExit(*s);
  struct Item {
    int entry;
    const char* name;
  };
  for (const Item item : {Item{4, "VOC"}, Item{5, "MOD"}}) {
    SelectEntry(*s, item.entry);
    s->Press(Key::Enter);
    KeepTaking(*s, 700);  // playing
    Report(std::string("idle CPU while a ") + item.name + " plays (2 s)", IdleCpuPercent(*s, 2000), "% core",
           "goal <=", 2.0);
    std::vector<double> stops;
    for (int i = 0; i < 5; ++i) {
      stops.push_back(Await(
                          *s, [&] { s->Type("k"); }, 150)
                          .lastMs);
      s->WaitIdle();
      s->Press(Key::Enter);
      KeepTaking(*s, 400);
    }
    Report(std::string("key to the menu after stopping a ") + item.name + " (median)", MedianOf(stops), "ms",
           "goal <=", 20);
    s->Type("k");
    s->WaitIdle();
    for (int i = 1; i < item.entry; ++i) s->Press(Key::Up);
    s->WaitIdle();
  }
}

void PrintTable(bool markdown) {
  if (markdown) {
    std::printf("| figure | zulk | against | reference | ratio |\n|---|---:|---|---:|---:|\n");
  }
  for (const Row& row : g_rows) {
    char ratio[32] = "";
    if (row.reference > 0) std::snprintf(ratio, sizeof ratio, "%.2f", row.value / row.reference);
    char value[64], reference[32] = "";
    std::snprintf(value, sizeof value, "%.3g %s", row.value, row.unit.c_str());
    if (row.reference > 0) std::snprintf(reference, sizeof reference, "%.4g", row.reference);
    if (markdown) {
      std::printf("| %s | %s | %s | %s | %s |\n", row.figure.c_str(), value, row.against.c_str(), reference, ratio);
    } else {
      std::printf("%-60s %16s  %-14s %10s %8s\n", row.figure.c_str(), value, row.against.c_str(), reference, ratio);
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
    MeasureTimedArt(BenchPack(0, 10), "demo SKYLINE.ANS");
    MeasureTimedArt(pack, "60 KB mixed art");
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
