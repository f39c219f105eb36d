// Walking a collection for the index: folders inside folders, archives in them and archives
// inside those, without unpacking anything to disk. A file on disk costs one read of its last
// bytes; an archive member is streamed through libarchive and only its last bytes are kept
// (the SAUCE record and its comments). Problems (a folder loop, an unreadable folder, an
// archive damaged half-way) are told to the listener and the walk goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "collection/sauce_index.h"

struct WalkRules {
  // The kind word of a file the viewer shows, by its name ("ansi", "text", ...); nullptr
  // for files the index leaves out.
  const char* (*kindOf)(std::string_view name) = nullptr;
  // Whether a file name is an archive's.
  bool (*isArchive)(std::string_view name) = nullptr;
  // An archive inside an archive is read into memory to be walked; bigger ones are skipped.
  std::uint64_t maxInnerArchiveBytes = std::uint64_t{256} << 20;
  std::size_t maxDepth = 32;  // folders inside folders, on disk and inside an archive
};

// What the walk tells its user. The paths are absolute; a member's is its archive's path,
// "/" and its path inside ("/x/ALL.ZIP/PACK/A.ANS").
class WalkListener {
 public:
  virtual ~WalkListener() = default;
  // A file on disk with this stamp: whether it must be read (false: known as it is).
  virtual bool NeedsReading(const std::string& path, const FileStamp& stamp) = 0;
  // An archive on disk with this stamp: whether it must be walked (false: its members are
  // known as they are).
  virtual bool NeedsWalking(const std::string& path, const FileStamp& stamp) = 0;
  // A file read, on disk (after NeedsReading) or in an archive; false stops the whole walk
  // (the index cannot be written).
  virtual bool Found(const IndexedFile& file, bool inArchive) = 0;
  // An archive on disk walked to its end (`complete`) or given up on half-way.
  virtual void ArchiveWalked(const std::string& path, const FileStamp& stamp, bool complete) = 0;
  // One line for the user: what could not be walked and why.
  virtual void Problem(const std::string& line) = 0;
  // Checked between files: true stops the walk (Ctrl-C).
  virtual bool Stopped() = 0;
};

// Walks `root` (a folder, an archive or a single file). False when the listener stopped it.
bool WalkCollection(const std::string& root, const WalkRules& rules, WalkListener& listener);

// The row for an art file from its last bytes (`tail`, at most kSauceTailBytes of them) and
// its size: the SAUCE fields when it has a valid record.
IndexedFile IndexedFileOf(std::string path, const char* kind, const FileStamp& stamp, std::span<const std::uint8_t> tail);
