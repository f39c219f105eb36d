// Points the end-to-end tests at the source tree and the built viewer unless the
// environment already does.
#include <cstdlib>
#include <string>

namespace {

struct TestPaths {
  TestPaths() {
    setenv("ZULK_SOURCE_DIR", ZULK_SOURCE_DIR_PATH, 0);
    setenv("ZULK_BINARY_DIR", ZULK_BINARY_DIR_PATH, 0);
    setenv("ZULK_BINARY", (std::string(ZULK_BINARY_DIR_PATH) + "/zulk").c_str(), 0);
  }
} g_testPaths;

}  // namespace
