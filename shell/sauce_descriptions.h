// Descriptions for the items a pack does not describe, from the SAUCE records of their
// files: the title in the first row, the author and group in the second, each cut to its
// window of the menu picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "art/sauce.h"
#include "shell/catalogue.h"

// The two rows from the record of the file `fileName`, or nothing when it has no record or
// the record names neither title, author nor group.
std::optional<std::pair<std::string, std::string>> SauceDescriptionRows(std::string_view fileName);
// The same from a record already read.
std::optional<std::pair<std::string, std::string>> SauceDescriptionRows(const SauceLayout& layout);

// Every item whose two description rows are both empty gets its file's SAUCE rows.
void DescribeItemsFromSauce(CatalogueList& catalogue);
