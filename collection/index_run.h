// `zulk --index PATH...` and `zulk --find WORDS --list`: the index's two command-line uses,
// which run without the screen and end the program with their exit status.
#pragma once

#include <string>
#include <vector>

#include "collection/collection_walk.h"

// Walks every PATH into the index at `indexFile` in one transaction: files whose size and
// modification time are unchanged are not read again, archives likewise as a whole, and rows
// of files gone from below a PATH are removed. Ctrl-C, SIGTERM or a write failure roll the
// whole run back. A one-line counter on standard error while it runs, when that is a
// terminal; problems and a summary on standard error. Returns the exit status: 0 when the
// index was written, 1 when it could not be, 2 when it cannot be opened, 255 after Ctrl-C.
int RunIndex(const std::vector<std::string>& paths, const WalkRules& rules, const std::string& indexFile);

// Prints the hits for `words`, one per line to standard output: the path, then the SAUCE
// title, author and group, separated by tabs. Returns 0 with hits, 1 without, 2 when there
// is no index or it cannot be read.
int RunFindList(const std::string& words, const std::string& indexFile);

// The hits as the menu lists them, or the problem; never makes an index.
struct FoundFiles {
  std::vector<IndexHit> hits;
  std::string problem;  // "" when the search ran
};
FoundFiles FindInIndex(const std::string& words, const std::string& indexFile, std::size_t limit);
