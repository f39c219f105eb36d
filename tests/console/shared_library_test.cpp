// The run-time library loader behind SDL, libopenmpt, ALSA and libarchive.
#include "console/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct OneFunction {
  decltype(&std::strlen) length;
};

template <int Case>
const OneFunction* Load(const char* soname, const char* symbol, std::string& why) {
  // One table per case: a table is bound once per call site.
  return LoadLibraryTable<OneFunction>(
      soname, [symbol](SymbolBinder& bind, OneFunction& api) { bind(symbol, api.length); }, why);
}

TEST(SharedLibrary, BindsTheTableOnceAndNamesWhatIsMissing) {
  std::string why;
  const OneFunction* libc = Load<0>("libc.so.6", "strlen", why);
  ASSERT_NE(libc, nullptr) << why;
  EXPECT_EQ(libc->length("ansi"), 4u);
  EXPECT_EQ(Load<0>("libc.so.6", "strlen", why), libc);

  const OneFunction* noLibrary = Load<1>("libzulk-no-such-library.so.9", "strlen", why);
  EXPECT_EQ(noLibrary, nullptr);
  EXPECT_NE(why.find("libzulk-no-such-library.so.9"), std::string::npos) << why;

  why.clear();
  const OneFunction* noFunction = Load<2>("libc.so.6", "zulk_no_such_function", why);
  EXPECT_EQ(noFunction, nullptr);
  EXPECT_EQ(why, "libc.so.6 has no zulk_no_such_function");
  why.clear();
  EXPECT_EQ(Load<2>("libc.so.6", "zulk_no_such_function", why), nullptr);  // the failure stands
  EXPECT_FALSE(why.empty());
}

}  // namespace
