// SQLite, opened when the index is first used rather than linked (console/shared_library.h):
// runs that never index or search do not map it.
#pragma once

#include <sqlite3.h>

#include <string>

#include "console/shared_library.h"

// The functions the index calls, each under its name without "sqlite3_".
// clang-format off
#define ZULK_SQLITE_FUNCTIONS(X, P)                                                          \
  X(P, open_v2) X(P, close_v2) X(P, exec) X(P, prepare_v2) X(P, step) X(P, reset)           \
  X(P, finalize) X(P, bind_text) X(P, bind_int64) X(P, column_text) X(P, column_int64)      \
  X(P, errmsg) X(P, extended_errcode) X(P, busy_timeout) X(P, clear_bindings) X(P, errstr)
// clang-format on

ZULK_LIBRARY_TABLE(Sqlite, ZULK_SQLITE_FUNCTIONS, sqlite3_)

// The library, loaded once; nullptr when it cannot be, with the loader's reason in `why`.
const Sqlite* LoadSqlite(std::string& why);
