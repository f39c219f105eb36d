// Builds catalogue file bytes for tests: records of three length-prefixed strings in
// 256-byte slots, with or without the terminating record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CatalogueBytes {
 public:
  CatalogueBytes& Entry(std::string_view fileName, std::string_view description1 = "",
                        std::string_view description2 = "") {
    Slot(fileName);
    Slot(description1);
    Slot(description2);
    return *this;
  }
  // `count` entries named ITEM01.ANS, ITEM02.ANS, ...
  CatalogueBytes& Entries(int count) {
    for (int i = 1; i <= count; ++i) {
      std::string number = (i < 10 ? "0" : "") + std::to_string(i);
      Entry("ITEM" + number + ".ANS", "Description one of " + number, "two of " + number);
    }
    return *this;
  }
  CatalogueBytes& Terminator() { return Entry("ENDFILEMARKER"); }
  CatalogueBytes& Raw(std::string_view bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  void Slot(std::string_view text) {
    std::vector<std::uint8_t> slot(256, 0xEE);  // unused bytes of a slot may hold anything
    slot[0] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), slot.begin() + 1);
    bytes_.insert(bytes_.end(), slot.begin(), slot.end());
  }
  std::vector<std::uint8_t> bytes_;
};
