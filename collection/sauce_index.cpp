// The index's SQLite file: its schema, the run's transaction and the search.
#include "collection/sauce_index.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "collection/sqlite_library.h"
#include "console/user_cache.h"

namespace {

// The files table is the full-text table's content: FTS5 keeps only its word lists, and the
// triggers keep those in step with every insert, update and delete.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS files(
  id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, name TEXT NOT NULL, kind TEXT NOT NULL,
  size INTEGER NOT NULL, mtime INTEGER NOT NULL, sauce INTEGER NOT NULL,
  title TEXT, author TEXT, grp TEXT, date TEXT, width INTEGER, font TEXT, flags INTEGER, comments TEXT);
CREATE TABLE IF NOT EXISTS archives(path TEXT PRIMARY KEY, size INTEGER NOT NULL, mtime INTEGER NOT NULL);
CREATE VIRTUAL TABLE IF NOT EXISTS words USING fts5(
  title, author, grp, date, comments, name, content='files', content_rowid='id',
  tokenize='unicode61 remove_diacritics 2');
CREATE TRIGGER IF NOT EXISTS files_added AFTER INSERT ON files BEGIN
  INSERT INTO words(rowid, title, author, grp, date, comments, name)
  VALUES (new.id, new.title, new.author, new.grp, new.date, new.comments, new.name);
END;
CREATE TRIGGER IF NOT EXISTS files_removed AFTER DELETE ON files BEGIN
  INSERT INTO words(words, rowid, title, author, grp, date, comments, name)
  VALUES ('delete', old.id, old.title, old.author, old.grp, old.date, old.comments, old.name);
END;
CREATE TRIGGER IF NOT EXISTS files_changed AFTER UPDATE ON files BEGIN
  INSERT INTO words(words, rowid, title, author, grp, date, comments, name)
  VALUES ('delete', old.id, old.title, old.author, old.grp, old.date, old.comments, old.name);
  INSERT INTO words(rowid, title, author, grp, date, comments, name)
  VALUES (new.id, new.title, new.author, new.grp, new.date, new.comments, new.name);
END;
PRAGMA user_version = 1;
)sql";

// Places in statements_, with kSlots as their number. A slot keeps the statement first prepared
// for it, so it must always be used with the same SQL.
enum Statement { kPut, kPutArchive, kRemoveFile, kRemoveArchive, kFileStamps, kArchiveStamps, kFind, kCount, kSlots };

// Rows at `root` or below it: the path itself, or one that goes on with "/" ("0" is the
// byte after "/"), which an index on path answers without a scan.
constexpr const char* kUnderRoot = " WHERE path = ?1 OR (path >= ?1 || '/' AND path < ?1 || '0')";

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// An empty result means there is no cache folder; Open turns it into a message for the user.
std::string DefaultIndexPath() {
  const std::string folder = UserCacheFolder();
  return folder.empty() ? "" : folder + "/index.sqlite";
}

// Makes each word a quoted FTS5 string followed by "*", so that it matches as a prefix and words
// such as OR or characters such as ":" lose their meaning in the query syntax. FTS5 requires all
// the strings to match. A quote inside a word is doubled: fire "ice becomes "fire"* """ice"*.
// Words of blanks alone give an empty query.
std::string SearchQueryOf(const std::string& words) {
  std::string query;
  std::size_t at = 0;
  while (at < words.size()) {
    const std::size_t start = words.find_first_not_of(" \t\n\r", at);
    if (start == std::string::npos) break;
    std::size_t end = words.find_first_of(" \t\n\r", start);
    if (end == std::string::npos) end = words.size();
    if (!query.empty()) query += ' ';
    query += '"';
    for (std::size_t i = start; i < end; ++i) {
      if (words[i] == '"') query += '"';
      query += words[i];
    }
    query += "\"*";
    at = end;
  }
  return query;
}

std::unique_ptr<SauceIndex> SauceIndex::Open(const std::string& file, Access access, std::string& problem) {
  if (file.empty()) {
    problem = "no place for the index: neither XDG_CACHE_HOME nor HOME is set";
    return nullptr;
  }
  struct stat status {};
  const bool exists = stat(file.c_str(), &status) == 0;
  // Tested here because opening without the create flag would fail with a much less helpful
  // message.
  if (access == Access::ReadOnly && !exists) {
    problem = "there is no index yet; make one with 'zulk --index PATH'";
    return nullptr;
  }
  if (access == Access::Write && !MakeFolderPath(file.substr(0, file.rfind('/')), problem)) return nullptr;
  std::string why;
  const Sqlite* api = LoadSqlite(why);
  if (api == nullptr) {
    problem = "SQLite cannot be loaded (" + why + ")";
    return nullptr;
  }
  sqlite3* db = nullptr;
  // A search opens it for writing too, without making it, though it writes nothing: the last
  // connection to close then folds the write-ahead log back and removes its side files,
  // which a read-only one would leave. Read-only when the user may not write the file.
  int flags = SQLITE_OPEN_READWRITE | (access == Access::Write ? SQLITE_OPEN_CREATE : 0);
  if (access == Access::ReadOnly && ::access(file.c_str(), W_OK) != 0) flags = SQLITE_OPEN_READONLY;
  const int opened = api->open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // The index owns the handle from here on, even after a failed open: SQLite usually returns a
  // handle then too, and it has to be closed. It also holds the error text read below, while a
  // null handle leaves only the code to explain.
  std::unique_ptr<SauceIndex> index(new SauceIndex(*api, db));
  if (opened != SQLITE_OK) {
    problem = std::string("cannot be opened: ") + (db != nullptr ? api->errmsg(db) : api->errstr(opened));
    return nullptr;
  }
  api->busy_timeout(db, 1000);  // another run's transaction: told after a second
  // Sorts and the like in memory: SQLite's temporary files would be written beside /tmp.
  bool ready = index->Exec("PRAGMA temp_store=MEMORY");
  // SQLite does not read the file until the first statement, so this query is what finds a file
  // that is no database or has no files table.
  if (ready && access == Access::ReadOnly) {
    ready = index->Exec("SELECT count(*) FROM files");
  } else if (ready) {
    // The journal mode cannot be switched to WAL inside a transaction, so it comes before BEGIN.
    // IMMEDIATE takes the write lock at once: a second run is told about the first here, not after
    // it has walked part of the collection.
    ready = index->Exec("PRAGMA journal_mode=WAL") && index->Exec("PRAGMA synchronous=NORMAL") &&
            index->Exec("BEGIN IMMEDIATE");
    // Set before the schema runs, so that the destructor rolls back if the schema fails. As the
    // tables are made inside the transaction, undoing a first run removes them as well.
    index->inRun_ = ready;
    ready = ready && index->Exec(kSchema);
  }
  if (!ready) {
    problem = index->problem_;
    return nullptr;
  }
  return index;
}

// Statements are finalized before the rollback and the close, so that none is still pending on the
// connection. A run that was never committed is undone here, which covers every early return of
// the caller.
SauceIndex::~SauceIndex() {
  if (db_ == nullptr) return;
  for (sqlite3_stmt* statement : statements_) {
    if (statement != nullptr) api_.finalize(statement);
  }
  if (inRun_) RollBack();
  api_.close_v2(db_);
}

// Turns the connection's last error into problem_, worded to follow "index '...'" in a message. It
// must be called before another SQLite call replaces that error. The result is always false, so
// that callers can write `ok || Failed(...)`.
bool SauceIndex::Failed(const char* what) {
  const int code = api_.extended_errcode(db_);
  // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, or 3 * 256 +
  // 10, and gives 10, SQLITE_IOERR.
  const int primary = code & 0xFF;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    problem_ = "is in use by another run of 'zulk --index'; try again when it is done";
  } else if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
    problem_ = std::string("is damaged (") + api_.errmsg(db_) + "); remove it and index again";
  } else if (primary == SQLITE_FULL) {
    problem_ = "cannot be written: the disk is full";
  } else if (primary == SQLITE_IOERR) {
    problem_ = std::string("cannot be written: ") + api_.errmsg(db_) + " (is the disk full?)";
  } else {
    problem_ = std::string(what) + ": " + api_.errmsg(db_);
  }
  return false;
}

// Rows the SQL yields are dropped, as no callback is given; only success or failure counts.
bool SauceIndex::Exec(const char* sql) {
  return api_.exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Failed("cannot be used");
}

// Prepares a slot's statement at its first use and hands out the same one afterwards, ready to be
// bound again. The index keeps ownership, so callers never finalize it; on nullptr problem_ is
// already set.
sqlite3_stmt* SauceIndex::Prepared(int slot, const char* sql) {
  if (statements_.empty()) statements_.assign(kSlots, nullptr);
  sqlite3_stmt*& statement = statements_[static_cast<std::size_t>(slot)];
  if (statement == nullptr) {
    if (api_.prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      statement = nullptr;
      Failed("cannot be read");
      return nullptr;
    }
  } else {
    // Reset must come first, since SQLite refuses to bind to a statement that is still being
    // stepped. A reset alone would keep the old values.
    api_.reset(statement);
    api_.clear_bindings(statement);
  }
  return statement;
}

namespace {

struct Binder {
  const Sqlite& api;
  sqlite3_stmt* statement;
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so a temporary such as BaseName's
  // result may be passed. Parameters are numbered from 1, while the columns read by ColumnText are
  // numbered from 0.
  void Text(int at, const std::string& text) const {
    api.bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Number(int at, std::int64_t value) const { api.bind_int64(statement, at, value); }
};

// A NULL column reads as an empty string; building a std::string from the null pointer would be
// undefined.
std::string ColumnText(const Sqlite& api, sqlite3_stmt* statement, int column) {
  const unsigned char* text = api.column_text(statement, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

// Runs either stamp query: `sql` must yield path, size and mtime in this order and take the root
// as ?1. The size is stored as a signed number, as SQLite has no unsigned one, and is cast back
// here.
std::map<std::string, FileStamp> SauceIndex::StampsUnder(int slot, const char* sql, const std::string& root) {
  std::map<std::string, FileStamp> stamps;
  sqlite3_stmt* statement = Prepared(slot, sql);
  if (statement == nullptr) return stamps;
  Binder{api_, statement}.Text(1, root);
  while (api_.step(statement) == SQLITE_ROW) {
    stamps.emplace(ColumnText(api_, statement, 0),
                   FileStamp{static_cast<std::uint64_t>(api_.column_int64(statement, 1)), api_.column_int64(statement, 2)});
  }
  return stamps;
}

std::map<std::string, FileStamp> SauceIndex::FileStampsUnder(const std::string& root) {
  static const std::string sql = std::string("SELECT path, size, mtime FROM files") + kUnderRoot;
  return StampsUnder(kFileStamps, sql.c_str(), root);
}

std::map<std::string, FileStamp> SauceIndex::ArchiveStampsUnder(const std::string& root) {
  static const std::string sql = std::string("SELECT path, size, mtime FROM archives") + kUnderRoot;
  return StampsUnder(kArchiveStamps, sql.c_str(), root);
}

// A known path is updated in place, so the row keeps its id and files_changed moves the word list
// from the old texts to the new. INSERT OR REPLACE would not do: by default SQLite fires no delete
// triggers for the rows it replaces, and the old words would stay searchable.
bool SauceIndex::Put(const IndexedFile& file) {
  sqlite3_stmt* statement = Prepared(
      kPut,
      "INSERT INTO files(path, name, kind, size, mtime, sauce, title, author, grp, date, width, font, flags, comments)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"
      " ON CONFLICT(path) DO UPDATE SET name = ?2, kind = ?3, size = ?4, mtime = ?5, sauce = ?6, title = ?7,"
      " author = ?8, grp = ?9, date = ?10, width = ?11, font = ?12, flags = ?13, comments = ?14");
  if (statement == nullptr) return false;
  const Binder bind{api_, statement};
  bind.Text(1, file.path);
  bind.Text(2, BaseName(file.path));
  bind.Text(3, file.kind);
  bind.Number(4, static_cast<std::int64_t>(file.stamp.size));
  bind.Number(5, file.stamp.mtime);
  bind.Number(6, file.hasSauce ? 1 : 0);
  bind.Text(7, file.title);
  bind.Text(8, file.author);
  bind.Text(9, file.group);
  bind.Text(10, file.date);
  bind.Number(11, file.width);
  bind.Text(12, file.font);
  bind.Number(13, file.flags);
  bind.Text(14, file.comments);
  return api_.step(statement) == SQLITE_DONE || Failed("cannot be written");
}

// Replacing the whole row is fine here, since no trigger and no other table depends on archives.
bool SauceIndex::PutArchive(const std::string& path, const FileStamp& stamp) {
  sqlite3_stmt* statement = Prepared(kPutArchive, "INSERT OR REPLACE INTO archives(path, size, mtime) VALUES (?1, ?2, ?3)");
  if (statement == nullptr) return false;
  const Binder bind{api_, statement};
  bind.Text(1, path);
  bind.Number(2, static_cast<std::int64_t>(stamp.size));
  bind.Number(3, stamp.mtime);
  return api_.step(statement) == SQLITE_DONE || Failed("cannot be written");
}

// The files_removed trigger takes the row's words out of the full-text table in the same step. A
// path without a row counts as success.
bool SauceIndex::RemoveFile(const std::string& path) {
  sqlite3_stmt* statement = Prepared(kRemoveFile, "DELETE FROM files WHERE path = ?1");
  if (statement == nullptr) return false;
  Binder{api_, statement}.Text(1, path);
  return api_.step(statement) == SQLITE_DONE || Failed("cannot be written");
}

// Removes only the archive's stamp; the rows of its members are separate and go through
// RemoveFile. An archive without a stamp is no error, which matters for one given up on at its
// first walk.
bool SauceIndex::RemoveArchive(const std::string& path) {
  sqlite3_stmt* statement = Prepared(kRemoveArchive, "DELETE FROM archives WHERE path = ?1");
  if (statement == nullptr) return false;
  Binder{api_, statement}.Text(1, path);
  return api_.step(statement) == SQLITE_DONE || Failed("cannot be written");
}

// After a failed COMMIT inRun_ stays true, so that RollBack still has a transaction to end.
// Without a run there is nothing to write, and that counts as success.
bool SauceIndex::Commit() {
  if (!inRun_) return true;
  if (!Exec("COMMIT")) return false;
  inRun_ = false;
  return true;
}

// The result is ignored on purpose: after some errors, a full disk among them, SQLite may have
// rolled back by itself, and ROLLBACK then merely reports that no transaction is active.
void SauceIndex::RollBack() {
  if (!inRun_) return;
  api_.exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  inRun_ = false;
}

// An empty vector means that nothing matched or no words were given; nullopt means that the search
// failed and problem_ says why. Hits come best match first, and equal ranks are ordered by path so
// that the list is the same each time.
std::optional<std::vector<IndexHit>> SauceIndex::Find(const std::string& words, std::size_t limit) {
  std::vector<IndexHit> hits;
  const std::string query = SearchQueryOf(words);
  if (query.empty()) return hits;
  sqlite3_stmt* statement = Prepared(kFind,
                                     "SELECT f.path, f.kind, f.title, f.author, f.grp FROM words"
                                     " JOIN files f ON f.id = words.rowid WHERE words MATCH ?1"
                                     " ORDER BY rank, f.path LIMIT ?2");
  if (statement == nullptr) return std::nullopt;
  const Binder bind{api_, statement};
  bind.Text(1, query);
  bind.Number(2, static_cast<std::int64_t>(limit));
  int status;
  while ((status = api_.step(statement)) == SQLITE_ROW) {
    hits.push_back({ColumnText(api_, statement, 0), ColumnText(api_, statement, 1), ColumnText(api_, statement, 2),
                    ColumnText(api_, statement, 3), ColumnText(api_, statement, 4)});
  }
  // The loop ends on an error as well as on the last row; without this test a search broken off
  // half-way would pass for a complete one.
  if (status != SQLITE_DONE) {
    Failed("cannot be searched");
    return std::nullopt;
  }
  return hits;
}

// Counts the rows of the whole index, not just those of the last run. A failure gives 0, which is
// enough for the summary line.
std::size_t SauceIndex::FileCount() {
  sqlite3_stmt* statement = Prepared(kCount, "SELECT count(*) FROM files");
  if (statement == nullptr || api_.step(statement) != SQLITE_ROW) return 0;
  return static_cast<std::size_t>(api_.column_int64(statement, 0));
}
