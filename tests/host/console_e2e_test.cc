// The host console in a real terminal: console_probe in a pseudo-terminal in front of libvterm.
#include <gtest/gtest.h>

#include "tests/harness/terminal_session.h"

namespace harness {
namespace {

std::string Probe() { return BinPath("console_probe"); }

TEST(ConsoleGlyphs, PcCharactersShowAsTheirUnicodeGlyphs) {
  TerminalSession s(Probe(), {.args = {"clear", "goto", "3", "2", "write", "\xC9\xCD\xBB\x10\x11", "wait"}});
  ASSERT_TRUE(s.WaitForText("\u2554\u2550\u2557\u25BA\u25C4")) << s.ScreenText();
  EXPECT_EQ(s.Cell(3, 2).text, "\u2554");
  EXPECT_EQ(s.Cell(6, 2).text, "\u25BA");
  EXPECT_EQ(s.Cell(7, 2).text, "\u25C4");
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace harness
