// What the BBS text formats (PCBoard, Avatar) share: text on 80 columns whose iCE colours
// only the SAUCE record can ask for, drawn through the text canvas.
#pragma once

#include <string>
#include <utility>

#include "art/art_readers.h"

inline constexpr int kBbsTextColumns = 80;

// An empty document of `kind` for the reader to draw on.
inline ArtDocument BbsTextDocument(ArtKind kind, const ArtSauce& sauce) {
  ArtDocument document;
  document.kind = kind;
  document.columns = kBbsTextColumns;
  document.iceColors = sauce && sauce->IceColors();
  document.sauce = sauce;
  return document;
}

// The document drawn, cut short when `truncated`; an error when it drew no row.
inline ArtReadResult BbsTextResult(ArtDocument document, bool truncated) {
  document.truncated = truncated;
  if (document.Rows() == 0) return {{}, std::string("the ") + ArtKindName(document.kind) + " file draws nothing"};
  return {std::move(document), {}};
}
