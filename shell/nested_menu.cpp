// Nested menus over the running pack and menu state (shell/pack.h): the outer pair is moved
// aside for the inner loop and moved back after it.
#include "shell/nested_menu.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "collection/index_run.h"
#include "console/cp437.h"
#include "console/keyboard.h"
#include "screens/find_prompt.h"
#include "screens/popup_boxes.h"
#include "shell/folder_catalogue.h"
#include "shell/menu_screen.h"
#include "shell/pack_place.h"

namespace {

// Menus inside menus, at most: far deeper than collections go, well within the stack.
constexpr int kDeepestMenu = 200;

std::string CurrentFolder() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

CatalogueItem ParentItem() {
  CatalogueItem item;
  item.fileName = "..";
  item.description1 = "back to the menu above";
  item.place = ItemPlace::Parent;
  return item;
}

// `pack` with ".." before its items.
Pack WithParentItem(Pack pack) {
  std::vector<CatalogueItem> items{ParentItem()};
  items.reserve(static_cast<std::size_t>(pack.items.EntryCount()) + 1);
  for (int number = 1; pack.items.Holds(number); ++number) items.push_back(std::move(pack.items[number]));
  pack.items.Fill(std::move(items));
  return pack;
}

// The inner menu's loop; the outer pack, position and folder (`outerFolder`, "" when the
// inner menu works in the same one) come back after it, the display speed as the inner
// menu left it.
void RunNestedMenu(const NestedMenuLoop& loop, Pack pack, const std::string& outerFolder,
                   const std::string& notice = "") {
  if (Menu.nestingLevel >= kDeepestMenu) {
    // A link to a folder above, followed again and again: each menu waits on the stack.
    if (!outerFolder.empty() && chdir(outerFolder.c_str()) != 0) {
    }
    ShowErrorBox();
    ReadKey();
    Menu.fullRepaint = true;
    return;
  }
  Pack outerPack = std::move(RunningPack);
  const MenuSession outerMenu = Menu;
  RunningPack = std::move(pack);
  Menu = MenuSession{};
  Menu.displaySpeed = outerMenu.displaySpeed;
  Menu.nestingLevel = outerMenu.nestingLevel + 1;
  Menu.notice = notice;
  loop.runMenuLoop();
  const std::int16_t speed = Menu.displaySpeed;
  RunningPack = std::move(outerPack);
  Menu = outerMenu;
  Menu.displaySpeed = speed;
  if (!outerFolder.empty() && chdir(outerFolder.c_str()) != 0) {
    // The folder went while its menu was shown: the outer menu's names stay relative to a
    // folder that is no more, and every open shows the error box.
  }
  Menu.fullRepaint = true;
}

void OpenFolderMenu(const NestedMenuLoop& loop, const std::string& folder) {
  const std::string outerFolder = CurrentFolder();
  if (chdir(folder.c_str()) != 0) {
    ShowErrorBox();
    ReadKey();
    Menu.fullRepaint = true;
    return;
  }
  // A pack of its own keeps its catalogue and ZULINFO files; one whose ZUL.DAT is damaged
  // is shown by its listing, since a menu inside a menu never ends the program.
  std::string problem;
  std::optional<Pack> pack = PackFromCleanCatalogueFile(&problem);
  if (pack) {
    RunNestedMenu(loop, WithParentItem(std::move(*pack)), outerFolder);
  } else {
    RunNestedMenu(loop, WithParentItem(PackFromFolder()), outerFolder, problem.empty() ? "" : DamagedCatalogueNotice(problem));
  }
}

// A code page 437 rendering of UTF-8 text from the index: characters without a glyph, and
// bytes that are no UTF-8, as '?'.
std::string Cp437Text(std::string_view utf8) {
  std::u32string characters;
  if (!DecodeUtf8(utf8, characters)) return std::string(utf8);  // not UTF-8: the bytes as they are
  std::string out;
  for (char32_t ch : characters) out += static_cast<char>(UnicodeToCp437(ch).value_or('?'));
  return out;
}

}  // namespace

bool InNestedMenu() { return Menu.nestingLevel > 0; }

Pack PackOfHits(const std::vector<IndexHit>& hits, bool nested) {
  std::vector<CatalogueItem> items;
  if (nested) items.push_back(ParentItem());
  for (const IndexHit& hit : hits) {
    if (items.size() >= kMaxListedItems) break;
    CatalogueItem item;
    const std::size_t slash = hit.path.rfind('/');
    const std::string name = hit.path.substr(slash + 1), folder = hit.path.substr(0, slash);
    item.fileName = hit.path;
    item.shownName = name;
    item.place = ItemPlace::Found;
    item.kind = KindOfExtension(name).value_or(EntryKind::AnsiArt);
    std::string kindName = KindAndSize(item.kind, 0);  // "ANSI art, 0 bytes": the kind alone
    kindName.resize(kindName.find(','));
    item.description1 = hit.title.empty() ? kindName : Cp437Text(hit.title);
    // The folder's end, which tells packs apart, in the 20 columns of the second row.
    const std::string shownFolder = Cp437Text(folder);
    item.description2 = shownFolder.size() <= kDescription2WindowColumns
                            ? shownFolder
                            : "\xAF" + shownFolder.substr(shownFolder.size() - (kDescription2WindowColumns - 1));
    items.push_back(std::move(item));
  }
  Pack pack;
  pack.items.Fill(std::move(items));
  pack.listedFileCount = hits.size();
  pack.fromListing = true;
  return pack;
}

void OpenPlaceItem(const NestedMenuLoop& loop) {
  const CatalogueItem item = RunningPack.items[Menu.selectedEntry];
  switch (item.place) {
    case ItemPlace::File:
      loop.openSelectedEntry();
      return;
    case ItemPlace::Parent:
      Menu.quitRequested = true;
      Menu.fullRepaint = true;
      return;
    case ItemPlace::Folder:
      OpenFolderMenu(loop, CurrentFolder() + "/" + item.fileName);
      return;
    case ItemPlace::Archive: {
      std::string problem;
      const std::optional<ArchiveCopy> copy = UnpackedCopyOf(item.fileName, problem);
      if (!copy) {
        ShowErrorBox();
        ReadKey();
        Menu.fullRepaint = true;
        return;
      }
      OpenFolderMenu(loop, copy->packFolder);
      return;
    }
    case ItemPlace::Found: {
      // Found once, a plain file from then on; an archive on the way is unpacked once.
      std::string problem;
      const std::optional<std::string> onDisk = PathOnDisk(item.fileName, problem);
      if (!onDisk) {
        ShowErrorBox();
        ReadKey();
        Menu.fullRepaint = true;
        return;
      }
      CatalogueItem& found = RunningPack.items[Menu.selectedEntry];
      found.fileName = *onDisk;
      found.place = ItemPlace::File;
      loop.openSelectedEntry();
      return;
    }
  }
}

void SearchFromMenu(const NestedMenuLoop& loop) {
  const std::optional<std::string> words = AskForWords();
  Menu.fullRepaint = true;
  if (!words || words->find_first_not_of(' ') == std::string::npos) return;
  const FoundFiles found = FindInIndex(Cp437ToUtf8(*words), DefaultIndexPath(), kMaxListedItems - 1);
  if (!found.problem.empty()) {
    ShowFindMessage(found.problem.find("no index yet") != std::string::npos ? "No index yet: run zulk --index PATH"
                                                                            : "The index " + found.problem);
    return;
  }
  if (found.hits.empty()) {
    ShowFindMessage("Nothing in the index holds those words");
    return;
  }
  RunNestedMenu(loop, PackOfHits(found.hits, true), "");
}
