// A folder's listing as a catalogue: kinds from extensions, what is left out, the order,
// the descriptions, and the info files behind F1-F6.
#include "shell/folder_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/sauce_builder.h"
#include "tests/support/temp_directory.h"
#include "tools/pictures/picture_writers.h"

namespace {

// Turns folder listings into catalogue items and checks what the menu would show for them. A name
// alone gives the kind, ItemsFromListing filters, sorts and describes, and PackFromListing adds
// the item cap and numbers the entries from 1, whereas a plain item vector counts from 0.
// PackFromFolder does the same for the current folder and also looks into the files, where a SAUCE
// record or a picture header can replace the description or drop the item. TempDirectory has to
// come first in the disk tests, since they then use relative names.
std::vector<std::string> Names(const std::vector<CatalogueItem>& items) {
  std::vector<std::string> names;
  for (const CatalogueItem& item : items) names.push_back(item.fileName);
  return names;
}

}  // namespace

TEST(FolderCatalogue, KindsFromExtensions) {
  const struct {
    const char* name;
    // Empty means that the name has no kind to show. Archives such as ARCHIVE.ZIP are empty here
    // too: the listing recognises them by their place, not by a kind.
    std::optional<EntryKind> kind;
  } cases[] = {
      {"ART.ANS", EntryKind::AnsiArt},
      {"art.ans", EntryKind::AnsiArt},
      {"BRIGHT.ICE", EntryKind::AnsiArt},
      {"LOGO.ASC", EntryKind::AnsiArt},
      {"X.ART", EntryKind::AnsiArt},
      {"GROUP.NFO", EntryKind::TextFile},
      {"README.TXT", EntryKind::TextFile},
      {"MANUAL.DOC", EntryKind::TextFile},
      {"READ.1ST", EntryKind::TextFile},
      {"READ.ME", EntryKind::TextFile},
      {"FILE_ID.DIZ", EntryKind::TextFile},
      {"SND.VOC", EntryKind::VocSound},
      {"TUNE.MOD", EntryKind::ModMusic},
      {"tune.mod", EntryKind::ModMusic},
      {"SONG.S3M", EntryKind::ModMusic},
      {"song.xm", EntryKind::ModMusic},
      {"SONG.IT", EntryKind::ModMusic},
      {"SONG.MTM", EntryKind::ModMusic},
      {"SONG.669", EntryKind::ModMusic},
      {"DEMO.EXE", EntryKind::Program},
      {"TINY.COM", EntryKind::Program},
      {"RUN.BAT", EntryKind::Program},
      {"PIC.PCX", EntryKind::Picture},
      {"PIC.GIF", EntryKind::Picture},
      {"PIC.PNG", EntryKind::Picture},
      {"PIC.JPG", EntryKind::Picture},
      {"pic.jpeg", EntryKind::Picture},
      {"PIC.BMP", EntryKind::Picture},
      // The last dot decides, unlike a "ZUL.DAT" entry's first.
      {"A.B.MOD", EntryKind::ModMusic},
      {"ART.ANS.TXT", EntryKind::TextFile},
      {"ZUL.DAT", std::nullopt},
      {"ZULINFO1.dat", std::nullopt},
      {"CT-VOICE.DRV", std::nullopt},
      {"ARCHIVE.ZIP", std::nullopt},
      {"NOEXTENSION", std::nullopt},
      {"TRAILING.", std::nullopt},
      {".ANS", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(KindOfExtension(c.name), c.kind) << c.name;
}

TEST(FolderCatalogue, ListingToItems) {
  // After name and size come two flags, ordinary and folder. "folder.ans" is flagged as a folder,
  // and that outweighs its art extension.
  const std::vector<ListedFile> listing = {
      {"zebra.ans", 10},      {"Apple.ANS", 20},         {"apple.ans", 30},
      {".hidden.ans", 1},     {"MUSIC", 0, false, true}, {"folder.ans", 4096, false, true},
      {"NOTES.ZIP", 5},       {"b.nfo", 1234567},        {"A LONG NAME WITH SPACES.ans", 1},
      {"\x01\x1b[2J.ans", 2}, {"\xff\xfe.ans", 3},
  };
  // Names sort without regard to case within each group, and bytes compare as unsigned, so
  // "\xff\xfe.ans" lands after "zebra.ans". The hidden name is dropped.
  std::vector<CatalogueItem> items = ItemsFromListing(listing);
  // Folders first, then archives, each marked in the list column; then the files.
  EXPECT_EQ(Names(items), (std::vector<std::string>{"folder.ans", "MUSIC", "NOTES.ZIP", "\x01\x1b[2J.ans",
                                                    "A LONG NAME WITH SPACES.ans", "Apple.ANS", "apple.ans", "b.nfo",
                                                    "zebra.ans", "\xff\xfe.ans"}));
  EXPECT_EQ(items[1].place, ItemPlace::Folder);
  // The mark belongs to shownName only; fileName stays the name on disk, as the comparison above
  // shows.
  EXPECT_EQ(items[1].shownName, "\x10MUSIC");
  EXPECT_EQ(items[1].description1, "folder, 0 items");  // not there to be counted
  EXPECT_EQ(items[2].place, ItemPlace::Archive);
  EXPECT_EQ(items[2].shownName, "\xF0NOTES.ZIP");
  EXPECT_EQ(items[2].description1, "zip archive, 5 bytes");
  // Dropping the two folders and the archive shifts the indexes by three: "b.nfo" moves from 7 to
  // 4 and "Apple.ANS" from 5 to 2.
  items.erase(items.begin(), items.begin() + 3);
  EXPECT_EQ(items[4].kind, EntryKind::TextFile);
  EXPECT_EQ(items[4].place, ItemPlace::File);
  EXPECT_EQ(items[4].description1, "Text, 1,234,567 bytes");
  EXPECT_EQ(items[4].description2, "");
  EXPECT_EQ(items[2].description1, "ANSI art, 20 bytes");
  // Only a count of exactly 1 takes the singular; 0 reads "bytes".
  EXPECT_EQ(KindAndSize(EntryKind::ModMusic, 1), "Music module, 1 byte");
  EXPECT_EQ(KindAndSize(EntryKind::Program, 0), "Program, 0 bytes");
  // Given the file name as well, the art format is named after the extension in either case, and
  // ".ANS" keeps the general wording.
  EXPECT_EQ(KindAndSize("ART.XB", EntryKind::AnsiArt, 9048), "XBin art, 9,048 bytes");
  EXPECT_EQ(KindAndSize("art.tnd", EntryKind::AnsiArt, 1), "TundraDraw art, 1 byte");
  EXPECT_EQ(KindAndSize("ART.ANS", EntryKind::AnsiArt, 2), "ANSI art, 2 bytes");
  // Archive sizes change unit at powers of 1024: 3355443 / 1048576 is just under 3.2, and 2048 /
  // 1024 is 2.0. The 1023 below is one short of a kilobyte, so it stays in bytes.
  EXPECT_EQ(ArchiveKindAndSize("a.zip", 3355443), "zip archive, 3.2 MB");
  EXPECT_EQ(ArchiveKindAndSize("A.LZH", 2048), "LHA archive, 2.0 KB");
  EXPECT_EQ(ArchiveKindAndSize("a.tar.gz", 10), "tar archive, 10 bytes");
  EXPECT_EQ(ArchiveKindAndSize("a.7z", 1023), "7-Zip archive, 1023 bytes");
}

TEST(FolderCatalogue, AFoldersItemsAreCountedAsItsMenuWouldListThem) {
  TempDirectory dir;
  for (const char* name :
       {"PACK/A.ANS", "PACK/B.NFO", "PACK/C.ZIP", "PACK/SUB/D.ANS", "PACK/.HIDDEN.ANS", "PACK/E.BAK"}) {
    dir.Write(name, "x");
  }
  // SUB counts once whatever it holds, so D.ANS adds nothing; the hidden file and the .BAK, which
  // has no kind, drop out.
  EXPECT_EQ(CountFolderItems("PACK"), 4u);  // A.ANS, B.NFO, C.ZIP and SUB
}

TEST(FolderCatalogue, InfoFilesAreFileIdDizAndNfosInNameOrder) {
  const std::vector<ListedFile> listing = {
      {"ZETA.NFO", 1}, {"file_id.diz", 1}, {"alpha.nfo", 1}, {"ART.ANS", 1}, {".x.nfo", 1}, {"DIR.NFO", 0, false},
  };
  // The order ignores case, which puts "ZETA.NFO" last. The hidden .nfo and the DIR.NFO entry that
  // is not an ordinary file are left out.
  EXPECT_EQ(InfoFilesFromListing(listing), (std::vector<std::string>{"alpha.nfo", "file_id.diz", "ZETA.NFO"}));
}

TEST(FolderCatalogue, AListingOverTheItemCapKeepsTheFirstItemsAndSaysSo) {
  std::vector<ListedFile> listing;
  const int over = static_cast<int>(kMaxListedItems) + 7;
  // Starting at 1000000 gives each number seven digits, so name order equals number order and the
  // last name kept can be worked out: 1000000 + 499999 is A1499999.
  for (int number = 0; number < over; ++number) listing.push_back({"A" + std::to_string(1000000 + number) + ".ANS", 1});
  listing.push_back({"README", 1});  // of no kind: not counted
  const Pack pack = PackFromListing(listing);
  EXPECT_EQ(pack.items.EntryCount(), 500000);
  EXPECT_EQ(pack.items[500000].fileName, "A1499999.ANS");
  // The count covers what could have been listed, including the seven items cut off by the cap.
  EXPECT_EQ(pack.listedFileCount, 500007u);
  EXPECT_EQ(ListingCapNote(pack), "zulk: the menu lists the first 500,000 of 500,007 files\n");

  // The named file takes a place of its own; under the cap nothing is said.
  const Pack named = PackFromListing(listing, ".HIDDEN.ANS");
  // The named file is not in the listing at all, so the count grows by one to 500,008 while the
  // list stays at the cap; one of the others makes room.
  EXPECT_EQ(named.items.EntryCount(), 500000);
  EXPECT_EQ(named.listedFileCount, 500008u);
  // FindCatalogueEntry answers 0 for a name that is absent, which cannot clash with a real entry
  // because these start at 1.
  EXPECT_NE(FindCatalogueEntry(named.items, ".HIDDEN.ANS"), 0);
  // A name of no kind is not listed even when named: it cannot be shown.
  const Pack unknown = PackFromListing(listing, "README");
  EXPECT_EQ(unknown.listedFileCount, 500007u);
  EXPECT_EQ(FindCatalogueEntry(unknown.items, "README"), 0);
  listing.resize(100);
  EXPECT_EQ(ListingCapNote(PackFromListing(listing)), "");
}

TEST(FolderCatalogue, ListsTheFolderOnDisk) {
  TempDirectory dir;
  dir.Write("B.ANS", "bb");
  dir.Write("a.nfo", "a");
  dir.Write(".hidden", "h");
  dir.Write("SUB/C.ANS", "c");
  std::map<std::string, ListedFile> byName;
  for (ListedFile& file : ListFolder(".")) byName[file.name] = file;
  // The hidden file is left out and SUB is listed without its contents. This has to be an ASSERT,
  // because a lookup with [] below would quietly add an empty record for a missing name.
  ASSERT_EQ(byName.size(), 3u);
  EXPECT_EQ(byName["B.ANS"].size, 2u);
  EXPECT_TRUE(byName["B.ANS"].ordinary);
  EXPECT_TRUE(byName["a.nfo"].ordinary);
  EXPECT_FALSE(byName["SUB"].ordinary);
}

TEST(FolderCatalogue, SauceGivesTheDescriptionsWhenPresent) {
  TempDirectory dir;
  SauceFields signedArt;
  // The author is left at the builder's default, which is where "Artist" in the second description
  // comes from.
  signedArt.title = "Night City";
  signedArt.group = "Crew";
  SauceFields titled;
  titled.title = "Only a title";
  titled.author = titled.group = "";
  SauceFields empty;
  empty.title = empty.author = empty.group = "";
  dir.Write("SIGNED.ANS", WithSauce("art", signedArt));
  dir.Write("TITLED.ANS", WithSauce("art", titled));
  dir.Write("EMPTY.ANS", WithSauce("art", empty));
  // Longer than the 128 bytes of a SAUCE record, so there is a full tail to look at, and no record
  // is found in it.
  dir.Write("PLAIN.ANS", std::string(300, 'x'));
  std::vector<CatalogueItem> items = ItemsFromListing(ListFolder("."));
  for (CatalogueItem& item : items) DescribeFromSauce(item);
  ASSERT_EQ(Names(items), (std::vector<std::string>{"EMPTY.ANS", "PLAIN.ANS", "SIGNED.ANS", "TITLED.ANS"}));
  // Only the start is compared, since the size includes the appended record. A record with all
  // fields blank leaves the kind and size standing.
  EXPECT_EQ(items[0].description1.rfind("ANSI art, ", 0), 0u) << items[0].description1;
  EXPECT_EQ(items[1].description1, "ANSI art, 300 bytes");
  EXPECT_EQ(items[2].description1, "Night City");
  EXPECT_EQ(items[2].description2, "Artist/Crew");
  EXPECT_EQ(items[3].description1, "Only a title");
  EXPECT_EQ(items[3].description2, "");
}

TEST(FolderCatalogue, ArtWhoseRecordSaysRipscripIsNotListed) {
  TempDirectory dir;
  SauceFields rip;
  rip.fileType = 3;  // RIPscrip
  dir.Write("VECTOR.ANS", WithSauce("!|1K|#|#|#", rip));
  dir.Write("TEXT.ANS", WithSauce("art", SauceFields{}));
  dir.Write("NOTES.NFO", WithSauce("words", rip));  // only art names are read as art
  // The record outweighs the extension: VECTOR.ANS disappears, while TEXT.ANS, whose record has
  // the builder's default type, stays.
  const Pack pack = PackFromFolder();
  ASSERT_EQ(pack.items.EntryCount(), 2);
  EXPECT_EQ(pack.items[1].fileName, "NOTES.NFO");
  EXPECT_EQ(pack.items[2].fileName, "TEXT.ANS");
}

TEST(FolderCatalogue, PicturesAreDescribedByFormatAndSizeInPixels) {
  TempDirectory dir;
  const PixelImage image = TestPattern(37, 23);
  // The range constructor copies each byte, zeros included, where a C string would stop at the
  // first one.
  const auto text = [](const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  dir.Write("A.PCX", text(PcxFile(image)));
  dir.Write("B.gif",
            text(GifFile(640, 480, {{TestPattern(640, 480), 0, 0, 10}, {TestPattern(640, 480, 1), 0, 0, 10}})));
  dir.Write("C.PNG", text(PngFile(image)));
  dir.Write("D.JPG", text(JpegFile(image)));
  dir.Write("E.BMP", text(BmpFile(image)));
  // A picture by name whose contents match no format keeps its place and falls back to kind and
  // size: the text is 13 bytes long.
  dir.Write("F.PNG", "not a picture");
  const Pack pack = PackFromFolder();
  const CatalogueList& catalogue = pack.items;
  ASSERT_EQ(catalogue.EntryCount(), 6);
  const char* expected[] = {"PCX picture, 37 x 23 pixels", "GIF picture, 640 x 480 pixels",
                            "PNG picture, 37 x 23 pixels", "JPEG picture, 37 x 23 pixels",
                            "BMP picture, 37 x 23 pixels", "Picture, 13 bytes"};
  for (int number = 1; number <= 6; ++number) {
    EXPECT_EQ(catalogue[number].kind, EntryKind::Picture);
    // Entries are numbered from 1 and the array from 0, hence the shift.
    EXPECT_EQ(catalogue[number].description1, expected[number - 1]) << catalogue[number].fileName;
  }
}
