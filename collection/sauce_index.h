// The SAUCE index: one SQLite file under $XDG_CACHE_HOME/zulk/ with a row per art file the
// walk found (its path, kind, size, modification time and SAUCE fields) and a full-text
// table over the words of those fields. Only `zulk --index` writes it; searching opens it
// read-only and never makes one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Sqlite;
struct sqlite3;
struct sqlite3_stmt;

// What a file is known by between runs: a second run reads a file again only when either
// changed.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds
  bool operator==(const FileStamp&) const = default;
};

// One art file's row. Texts are UTF-8 (SAUCE fields are turned from code page 437).
struct IndexedFile {
  std::string path;  // absolute; a member of an archive as "/x/PACK.ZIP/FOLDER/NAME.ANS"
  std::string kind;  // "ansi", "text", ... (the viewer's kinds)
  FileStamp stamp;
  bool hasSauce = false;
  std::string title, author, group, date, font, comments;
  int width = 0;       // the screen columns the art asks for; 0 without a record
  int flags = 0;       // SAUCE TFlags
};

// A search hit.
struct IndexHit {
  std::string path, kind, title, author, group;
};

// Where the index is: $XDG_CACHE_HOME/zulk/index.sqlite, or ~/.cache/zulk/index.sqlite when
// XDG_CACHE_HOME is unset or not absolute; "" when neither can be told.
std::string DefaultIndexPath();

// The FTS5 query for what the user typed: every word must occur, as a word or the start of
// one, in any field. Quoted, so no word can be taken for query syntax. "" for no words.
std::string SearchQueryOf(const std::string& words);

class SauceIndex {
 public:
  enum class Access { ReadOnly, Write };

  // Opens the index at `file`. Write makes it (and its folder, mode 0700) when missing and
  // starts the run's transaction at once, so a second writer is told the index is busy;
  // ReadOnly never makes anything. nullptr with the reason in `problem`.
  static std::unique_ptr<SauceIndex> Open(const std::string& file, Access access, std::string& problem);
  ~SauceIndex();
  SauceIndex(const SauceIndex&) = delete;
  SauceIndex& operator=(const SauceIndex&) = delete;

  // The stamps of the files and archives recorded at `root` or below it, by path.
  std::map<std::string, FileStamp> FileStampsUnder(const std::string& root);
  std::map<std::string, FileStamp> ArchiveStampsUnder(const std::string& root);

  // Writing, inside the run's one transaction: Ctrl-C, a full disk or a crash before Commit
  // leave the index as it was. Each fails (false, `problem` set) on a write error.
  bool Put(const IndexedFile& file);
  bool PutArchive(const std::string& path, const FileStamp& stamp);
  bool RemoveFile(const std::string& path);
  bool RemoveArchive(const std::string& path);
  // Makes the run's writes the index; until then the index is as it was before the run.
  bool Commit();
  // Drops everything the run wrote (also what the destructor does without a Commit).
  void RollBack();

  // The files whose fields hold all of `words`, best first; at most `limit`.
  std::optional<std::vector<IndexHit>> Find(const std::string& words, std::size_t limit);
  std::size_t FileCount();

  const std::string& problem() const { return problem_; }

 private:
  SauceIndex(const Sqlite& api, sqlite3* db) : api_(api), db_(db) {}
  bool Exec(const char* sql);
  bool Failed(const char* what);
  sqlite3_stmt* Prepared(int slot, const char* sql);
  std::map<std::string, FileStamp> StampsUnder(int slot, const char* sql, const std::string& root);

  const Sqlite& api_;
  sqlite3* db_;
  bool inRun_ = false;
  std::string problem_;
  std::vector<sqlite3_stmt*> statements_;
};
