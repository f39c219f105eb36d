// Menu descriptions from SAUCE records: only for items the pack leaves without words, the
// title in the first row and author and group in the second, cut to the windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_console.h"
#include "shell/catalogue.h"
#include "shell/menu_screen.h"
#include "shell/sauce_descriptions.h"
#include "tests/support/console_fixture.h"
#include "tests/support/sauce_builder.h"
#include "tests/support/temp_directory.h"

namespace {

// Fills in menu descriptions from the records at the end of art files and checks them first in the
// list, then on the drawn screen. The test writes files into a temporary folder, lists them by
// bare name, runs DescribeItemsFromSauce over the list and compares both rows of each entry. The
// console fixture supplies the screen that is read back at the end.
class SauceDescriptionsTest : public ConsoleTest {
 protected:
  TempDirectory dir;
};

SauceFields Maker(const std::string& title, const std::string& author, const std::string& group) {
  SauceFields fields;
  fields.title = title;
  fields.author = author;
  fields.group = group;
  return fields;
}

}  // namespace

TEST_F(SauceDescriptionsTest, OnlyItemsWithoutWordsOfTheirOwnGetTheRecordsRows) {
  const std::string longTitle = "A title of exactly thirty-five chrs";
  dir.Write("SIGNED.ANS", WithSauce("art\r\n", Maker("Harbour at Dusk", "Quillfern", "The Fern Crew")));
  // Author and group are 20 characters each, so the joined text fills the window with the author
  // alone and even the slash is cut.
  dir.Write("LONG.ANS", WithSauce("art\r\n", Maker(longTitle, "A very long author n", "and a long group nam")));
  dir.Write("AUTHOR.ANS", WithSauce("art\r\n", Maker("", "Quill", "")));
  dir.Write("BLANK.ANS", WithSauce("art\r\n", Maker("", "", "")));
  dir.Write("PLAIN.ANS", "art\r\n");
  dir.Write("OWN.ANS", WithSauce("art\r\n", Maker("Not shown", "x", "y")));
  // One row of its own is enough to keep the record out: the title must not slip into the empty
  // first row.
  dir.Write("HALF.ANS", WithSauce("art\r\n", Maker("Not shown", "x", "y")));
  CatalogueList list;
  list.Fill({{"SIGNED.ANS", "", ""},
             {"LONG.ANS", "", ""},
             {"AUTHOR.ANS", "", ""},
             {"BLANK.ANS", "", ""},
             {"PLAIN.ANS", "", ""},
             {"MISSING.ANS", "", ""},
             {"OWN.ANS", "The pack's words", "its own"},
             {"HALF.ANS", "", "one row of its own"}});
  DescribeItemsFromSauce(list);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Harbour at Dusk", "Quillfern/The Fern C"},  // cut to the 20-column window
      {longTitle, "A very long author n"},
      {"", "Quill"},
      {"", ""},
      {"", ""},
      {"", ""},
      {"The pack's words", "its own"},
      {"", "one row of its own"},
  };
  // Guards the indexing below, where entries count from 1 and the expected rows from 0.
  ASSERT_EQ(list.EntryCount(), static_cast<int>(expected.size()));
  for (int number = 1; number <= list.EntryCount(); ++number) {
    SCOPED_TRACE(list[number].fileName);
    EXPECT_EQ(list[number].description1, expected[static_cast<std::size_t>(number - 1)].first);
    EXPECT_EQ(list[number].description2, expected[static_cast<std::size_t>(number - 1)].second);
    EXPECT_LE(list[number].description1.size(), static_cast<std::size_t>(kDescription1WindowColumns));
  }

  // The menu draws them like the pack's own rows.
  DrawEntryList(list, 1);
  EXPECT_EQ(ScreenText(28, 17, 15), "Harbour at Dusk");
  EXPECT_EQ(ScreenText(28, 19, 20), "Quillfern/The Fern C");
  // The second row covers columns 28 to 47, so a blank at 48 shows that nothing runs past the
  // window.
  EXPECT_EQ(ScreenText(48, 19, 1), " ");
}
