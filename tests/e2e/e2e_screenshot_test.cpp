// End to end in a terminal: F12 saves the screen as a PNG in the current directory, named
// after what is shown, never over a file that is there, and the program goes on as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/e2e/harness/menu_steps.h"
#include "tests/e2e/harness/terminal_session.h"

namespace {

constexpr const char* kF12 = "\x1b[24~";  // as xterm sends it

bool IsPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string signature(8, '\0');
  in.read(signature.data(), 8);
  return in && signature == "\x89PNG\r\n\x1a\n";
}

TEST(E2eScreenshot, F12SavesTheMenuAndTheArtShownUnderTheirNames) {
  ScratchPack pack(DemoPackDirectory());
  { std::ofstream(pack.Path() + "/ZULK.png") << "the user's own file"; }
  SessionOptions options;
  options.workingDirectory = pack.Path();
  auto s = std::make_unique<TerminalSession>(options);
  ASSERT_TRUE(ReachMenu(*s));
  const std::string menuBefore = s->ScreenText();

  s->SendRaw(kF12);
  ASSERT_TRUE(s->WaitIdle());
  EXPECT_TRUE(IsPng(pack.Path() + "/menu.png"));
  EXPECT_EQ(s->ScreenText(), menuBefore) << "F12 is no key of the menu";

  s->Press(Key::Enter);  // ZULK.ANS, the first entry
  ASSERT_TRUE(s->WaitForText(1, 25, "End of File")) << s->Dump();
  s->SendRaw(kF12);
  ASSERT_TRUE(s->WaitIdle());
  EXPECT_TRUE(s->ScreenContains("End of File")) << "F12 did not end the display\n" << s->Dump();
  EXPECT_TRUE(IsPng(pack.Path() + "/ZULK-2.png"));
  std::ifstream own(pack.Path() + "/ZULK.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(own), {}), "the user's own file");

  s->Type("x");
  EXPECT_TRUE(s->WaitForText(31, 25, "Display Speed:")) << s->Dump();
}

}  // namespace
