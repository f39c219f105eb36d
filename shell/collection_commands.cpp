// --index and --find --list, before anything of the screen is started.
#include "shell/collection_commands.h"

#include <cstdio>
#include <cstdlib>

#include "collection/index_run.h"
#include "shell/archive_unpack.h"
#include "shell/folder_catalogue.h"
#include "shell/nested_menu.h"

// Turns a parsed command line into index work. RunCollectionCommand ends the process for --index
// and for --find with --list, so a plain --find returns from it and is left to PackOfFoundFiles.
// ViewerWalkRules passes IndexKindOf and IsArchiveName as callbacks, so the walk classifies names
// through KindOfExtension, just as a folder's menu does. Indexing and searching both use
// DefaultIndexPath, so a search reads what an earlier --index stored.
const char* IndexKindOf(std::string_view fileName) {
  const std::optional<EntryKind> kind = KindOfExtension(fileName);
  if (!kind) return nullptr;
  switch (*kind) {
    case EntryKind::TextFile:
      return "text";
    case EntryKind::VocSound:
      return "voc";
    case EntryKind::ModMusic:
      return "music";
    case EntryKind::Program:
      return "program";
    case EntryKind::Picture:
      return "picture";
    case EntryKind::AnsiArt:
    case EntryKind::Unclassified:
      break;
  }
  return "ansi";
}

WalkRules ViewerWalkRules() {
  WalkRules rules;
  rules.kindOf = IndexKindOf;
  rules.isArchive = IsArchiveName;
  return rules;
}

void RunCollectionCommand(const CommandLine& commandLine) {
  if (!commandLine.indexPaths.empty()) std::exit(RunIndex(commandLine.indexPaths, ViewerWalkRules(), DefaultIndexPath()));
  if (commandLine.findWords && commandLine.list) std::exit(RunFindList(*commandLine.findWords, DefaultIndexPath()));
}

Pack PackOfFoundFiles(const std::string& words) {
  const std::string indexFile = DefaultIndexPath();
  const FoundFiles found = FindInIndex(words, indexFile, kMaxListedItems);
  // The problem is tested before the empty hits, so an index that cannot be searched exits with 2
  // and not with the 1 of a search without hits.
  if (!found.problem.empty()) {
    std::fprintf(stderr, "zulk: index '%s': %s\n", QuotedArgument(indexFile).c_str(), found.problem.c_str());
    std::exit(2);
  }
  if (found.hits.empty()) {
    std::fprintf(stderr, "zulk: nothing in the index holds '%s'\n", QuotedArgument(words).c_str());
    std::exit(1);
  }
  return PackOfHits(found.hits, false);
}
