// The SQLite the build was made against, by its soname (from CMake).
#include "collection/sqlite_library.h"

ZULK_LIBRARY_LOADER(LoadSqlite, Sqlite, ZULK_SQLITE_SONAME, ZULK_SQLITE_FUNCTIONS, sqlite3_)
