// The collection's command-line uses, wired to the viewer's own rules for what a file is:
// `--index PATH...` and `--find WORDS --list`.
#pragma once

#include <string_view>

#include "collection/collection_walk.h"
#include "shell/command_line.h"
#include "shell/pack.h"

// The kinds and archive names the index walks by: the ones a folder's menu lists.
WalkRules ViewerWalkRules();

// The kind word stored in the index for a file name, or nullptr for one the viewer does
// not show.
const char* IndexKindOf(std::string_view fileName);

// The menu `zulk --find WORDS` opens: the hits, found before the terminal is touched. No
// index, or no hits, ends the program with a line on standard error (exit 2, or 1).
Pack PackOfFoundFiles(const std::string& words);

// Runs --index or --find --list when the command line asks for one, and ends the program
// with its exit status; returns otherwise.
void RunCollectionCommand(const CommandLine& commandLine);
