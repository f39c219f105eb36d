// The index run: the walk's listener that compares stamps, writes rows and counts, the
// progress line and the signals that stop it.
#include "collection/index_run.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "console/message_text.h"

namespace {

// Runs the index command and the searches against a SauceIndex. RunIndex resolves the operands,
// opens the index and has WalkCollection call back into one IndexRun, which compares stamps,
// writes rows and counts. For each root the order is BeginRoot, the walk, EndRoot: the stamp maps
// start as the rows stored below the root, the callbacks strike off what they meet, and EndRoot
// deletes the rows still left. The signal handler shares only StopRequested with the rest; the
// walk polls it through Stopped, and RunIndex looks at it again before the commit.
volatile std::sig_atomic_t StopRequested = 0;

// A signal handler may do little more than set such a flag, so the rollback and the message wait
// until RunIndex sees it.
extern "C" void RequestStop(int) { StopRequested = 1; }

// Ctrl-C, SIGTERM and SIGHUP stop the walk at the next file; the run then rolls back.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    // saved_ holds each earlier action at the same position as its signal in kSignals; the
    // destructor relies on that to put them back.
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &saved_[i]);
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }

 private:
  static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 3> saved_{};
};

using Clock = std::chrono::steady_clock;

class IndexRun final : public WalkListener {
 public:
  IndexRun(SauceIndex& index, bool counterShown) : index_(index), counterShown_(counterShown), start_(Clock::now()) {}

  void BeginRoot(const std::string& root) {
    fileStamps_ = index_.FileStampsUnder(root);
    archiveStamps_ = index_.ArchiveStampsUnder(root);
  }

  // Rows of what the walk of the root no longer found.
  bool EndRoot() {
    for (const auto& [path, stamp] : fileStamps_) {
      if (!index_.RemoveFile(path)) return false;
      ++removed_;
    }
    for (const auto& [path, stamp] : archiveStamps_) {
      if (!index_.RemoveArchive(path)) return false;
    }
    fileStamps_.clear();
    archiveStamps_.clear();
    return true;
  }

  bool NeedsReading(const std::string& path, const FileStamp& stamp) override {
    ++files_;
    Tick();
    const auto known = fileStamps_.find(path);
    if (known == fileStamps_.end()) return true;
    const bool changed = known->second != stamp;
    // Struck off even when changed: the file is still there, so EndRoot must not count it among
    // the rows to delete.
    fileStamps_.erase(known);
    return changed;
  }

  bool NeedsWalking(const std::string& path, const FileStamp& stamp) override {
    ++archives_;
    const auto known = archiveStamps_.find(path);
    if (known == archiveStamps_.end()) return true;
    const bool changed = known->second != stamp;
    archiveStamps_.erase(known);
    if (changed) return true;
    // Its members stay as they are, and so do the archives inside it.
    const auto first = fileStamps_.lower_bound(path + "/"), last = fileStamps_.lower_bound(path + "0");
    // No callback will report these members, so they are counted here. For "/x/ALL.ZIP" the range
    // runs from "/x/ALL.ZIP/" up to "/x/ALL.ZIP0", '0' being the byte after '/':
    // "/x/ALL.ZIP/PACK/A.ANS" is inside it, "/x/ALL.ZIP2" is not.
    files_ += static_cast<std::size_t>(std::distance(first, last));
    fileStamps_.erase(first, last);
    return false;
  }

  bool Found(const IndexedFile& file, bool inArchive) override {
    if (inArchive) {
      // A member comes without a NeedsReading call, so it is struck off and counted here; for a
      // file on disk that has already happened there.
      fileStamps_.erase(file.path);
      ++files_;
      Tick();
    }
    ++read_;
    return index_.Put(file);
  }

  // There is no return value to report a failed write with, so it is kept in writeFailed_ and
  // Stopped ends the walk on it. Once set, the flag stays set and the || skips further archive
  // writes.
  void ArchiveWalked(const std::string& path, const FileStamp& stamp, bool complete) override {
    // An archive given up on half-way is walked again next time.
    writeFailed_ = writeFailed_ || !(complete ? index_.PutArchive(path, stamp) : index_.RemoveArchive(path));
  }

  void Problem(const std::string& line) override {
    ++problems_;
    ClearCounter();
    std::fprintf(stderr, "zulk: %s\n", line.c_str());
  }

  bool Stopped() override { return StopRequested != 0 || writeFailed_; }

  void ClearCounter() {
    // "\r" goes back to the first column and "\033[K" erases to the end of the line, so the next
    // message does not mix with the counter.
    if (counterShown_ && counterOnScreen_) std::fputs("\r\033[K", stderr);
    counterOnScreen_ = false;
  }

  std::string Counts() const {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    char line[160];
    std::snprintf(line, sizeof line, "%zu files, %zu archives, %.0f files/s", files_, archives_,
                  seconds > 0 ? static_cast<double>(files_) / seconds : 0.0);
    return line;
  }

  std::size_t read() const { return read_; }
  std::size_t removed() const { return removed_; }
  std::size_t problems() const { return problems_; }
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

 private:
  void Tick() {
    // The mask is zero at 256, 512 and so on, which keeps the clock from being read for every
    // file. NeedsWalking can jump files_ past such a multiple; the counter then waits for a later
    // one.
    if (!counterShown_ || (files_ & 255) != 0) return;
    const Clock::time_point now = Clock::now();
    if (now - lastShown_ < std::chrono::milliseconds(100)) return;
    lastShown_ = now;
    std::fprintf(stderr, "\rzulk: indexing: %s\033[K", Counts().c_str());
    counterOnScreen_ = true;
  }

  SauceIndex& index_;
  const bool counterShown_;
  const Clock::time_point start_;
  Clock::time_point lastShown_{};
  bool counterOnScreen_ = false;
  bool writeFailed_ = false;
  std::map<std::string, FileStamp> fileStamps_, archiveStamps_;
  std::size_t files_ = 0, archives_ = 0, read_ = 0, removed_ = 0, problems_ = 0;
};

std::string AbsolutePath(const std::string& path) {
  // With a null buffer realpath allocates the result by malloc, hence std::free as the deleter. It
  // fails for a path that does not exist, and the empty string returned then cannot be mistaken
  // for a resolved path.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), std::free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace

int RunIndex(const std::vector<std::string>& paths, const WalkRules& rules, const std::string& indexFile) {
  // A mistyped operand is a wrong command line, told before anything is opened: a run over
  // what is left would drop nothing, but say all went well.
  std::vector<std::string> roots;
  for (const std::string& path : paths) {
    roots.push_back(AbsolutePath(path));
    if (roots.back().empty()) {
      std::fprintf(stderr, "zulk: '%s': no such file or folder; nothing indexed\n", QuotedArgument(path).c_str());
      return 2;
    }
  }
  std::string problem;
  // A first run that does not end well leaves no index behind, as there was none before.
  const bool existed = access(indexFile.c_str(), F_OK) == 0;
  const auto undo = [&](std::unique_ptr<SauceIndex>& opened) {
    // The rollback needs the open connection, and the connection must be closed before its
    // database and side files are unlinked.
    opened->RollBack();
    opened.reset();
    if (existed) return;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((indexFile + suffix).c_str());
  };
  std::unique_ptr<SauceIndex> index = SauceIndex::Open(indexFile, SauceIndex::Access::Write, problem);
  if (!index) {
    if (!existed) unlink(indexFile.c_str());  // made, then found unusable (a full disk)
    std::fprintf(stderr, "zulk: index '%s' %s\n", indexFile.c_str(), problem.c_str());
    return 2;
  }
  // Cleared before the handlers are installed; the other way round, a signal arriving in between
  // would be lost.
  StopRequested = 0;
  const StopSignals signals;
  IndexRun run(*index, isatty(STDERR_FILENO) != 0);
  bool written = true;
  for (const std::string& root : roots) {
    run.BeginRoot(root);
    const bool walked = WalkCollection(root, rules, run);
    // Looked at before `walked`, because a signal and a failed write both make the walk return
    // false, and only the signal may lead to exit status 255.
    if (StopRequested != 0) break;
    // The stamp queries return plain maps, so a statement that could not be prepared shows only in
    // problem(). EndRoot comes last in the condition: after an incomplete walk the maps still hold
    // files that exist, and their rows would be deleted.
    if (!walked || !index->problem().empty() || !run.EndRoot()) {
      written = false;
      break;
    }
  }
  run.ClearCounter();
  // This also catches a signal that came during EndRoot. One that comes after this check only sets
  // the flag, and the commit goes ahead.
  if (StopRequested != 0) {
    undo(index);
    std::fprintf(stderr, "zulk: --index stopped; the index is as it was before\n");
    return 255;
  }
  if (!written || !index->Commit()) {
    // Copied first, since undo destroys the index that owns the text.
    const std::string failure = index->problem();
    undo(index);
    std::fprintf(stderr, "zulk: index '%s' %s; it is as it was before\n", indexFile.c_str(), failure.c_str());
    return 1;
  }
  std::fprintf(stderr, "zulk: indexed %s in %.1f s: %zu read, %zu removed, %zu problem%s; %zu files in '%s'\n",
               run.Counts().c_str(), run.Seconds(), run.read(), run.removed(), run.problems(),
               run.problems() == 1 ? "" : "s", index->FileCount(),
               indexFile.c_str());
  return 0;
}

FoundFiles FindInIndex(const std::string& words, const std::string& indexFile, std::size_t limit) {
  FoundFiles found;
  std::unique_ptr<SauceIndex> index = SauceIndex::Open(indexFile, SauceIndex::Access::ReadOnly, found.problem);
  if (!index) return found;
  auto hits = index->Find(words, limit);
  if (!hits) {
    found.problem = index->problem();
    return found;
  }
  found.hits = std::move(*hits);
  return found;
}

int RunFindList(const std::string& words, const std::string& indexFile) {
  // Find casts the limit to a signed 64-bit number; half of SIZE_MAX stays positive there and is
  // in effect no limit.
  const FoundFiles found = FindInIndex(words, indexFile, SIZE_MAX >> 1);
  if (!found.problem.empty()) {
    std::fprintf(stderr, "zulk: index '%s': %s\n", indexFile.c_str(), found.problem.c_str());
    return 2;
  }
  for (const IndexHit& hit : found.hits) {
    std::printf("%s\t%s\t%s\t%s\n", hit.path.c_str(), hit.title.c_str(), hit.author.c_str(), hit.group.c_str());
  }
  // Output is buffered, so a full disk or a closed pipe may show only at this flush.
  if (std::fflush(stdout) != 0) return 2;
  return found.hits.empty() ? 1 : 0;
}
