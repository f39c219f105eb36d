// Menus inside the menu: a folder or an archive of a folder's menu opens as a menu of its
// own, and so do the hits of a search. Each is a menu loop run inside the item's Enter, over
// a pack of its own with a position of its own; the outer pack and position wait on the
// stack and come back as they were when it ends (".." or Escape). Only menus of folders
// without "ZUL.DAT" have such items, so a pack started as always never meets one.
#pragma once

#include <string>
#include <vector>

#include "collection/sauce_index.h"
#include "shell/catalogue.h"
#include "shell/pack.h"

// What a nested menu runs, handed in by the menu loop (which sits above this module): the
// inner menu's loop, and Enter on a plain file.
struct NestedMenuLoop {
  void (*runMenuLoop)();
  void (*openSelectedEntry)();
};

// Whether the running menu was opened from another one (Escape goes back up to it).
bool InNestedMenu();

// Enter on an item that is not a plain file: a folder's or an archive's menu, ".." (back
// up), or a search hit (made a plain file at its place on disk, then opened by its kind).
// A folder or archive that cannot be opened shows the error box.
void OpenPlaceItem(const NestedMenuLoop& loop);

// The hits as a menu's pack: each item the hit's file (its path as the index has it), the
// list column its name, the first description row its SAUCE title (or its kind), the
// second its folder. `nested` puts ".." first.
Pack PackOfHits(const std::vector<IndexHit>& hits, bool nested);

// "/" in a folder's menu: asks for words in a box over the menu and opens the hits as a
// nested menu; a search without hits or without an index says so in the box.
void SearchFromMenu(const NestedMenuLoop& loop);
