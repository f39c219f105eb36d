// Builds catalogue file bytes for tests through the codec, with or without the terminating
// record, and with the unused bytes of every slot set to 0xEE: no reader may look at them.
#pragma once

#include <string>
#include <string_view>

#include "shell/catalogue_file.h"

class CatalogueBytes {
 public:
  CatalogueBytes& Entry(std::string_view fileName, std::string_view description1 = "",
                        std::string_view description2 = "") {
    AppendCatalogueRecord(bytes_, fileName, description1, description2, kUnused);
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
  CatalogueBytes& Terminator() {
    AppendCatalogueTerminator(bytes_, kUnused);
    return *this;
  }
  CatalogueBytes& Raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  static constexpr char kUnused = '\xEE';
  std::string bytes_;
};
