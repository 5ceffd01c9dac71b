// The line editor in a real terminal: the PC keys as a terminal sends them edit a default text,
// and the screen shows the prompt and the text up to the cursor, nothing right of it.
#include <gtest/gtest.h>

#include "tests/harness/terminal_session.h"

namespace harness {
namespace {

struct Step {
  const char* what;
  std::string keys;
  std::string row;  // row 1 afterwards, trailing blanks left off
  int cursor_col;
};

TEST(LineEditTerminal, ArrowsHomeEndAndCtrlKeysEditADefaultText) {
  TerminalSession s(BinPath("console_probe"), {.args = {"clear", "showdefault", "1",
                                                        "lineeditdefault", "40", "HELLO WORLD"}});
  ASSERT_TRUE(s.WaitForText("> HELLO WORLD")) << s.ScreenText();
  const Step steps[] = {
      {"Ctrl-Left goes a word left", key::kCtrlLeft, "> HELLO", 9},
      {"Del deletes right of the cursor, unseen", key::kDel, "> HELLO", 9},
      {"End shows the rest", key::kEnd, "> HELLO ORLD", 13},
      {"Left erases what it passes", key::kLeft + key::kLeft, "> HELLO OR", 11},
      {"a typed letter is inserted", "X", "> HELLO ORX", 12},
      {"Right shows the next character", key::kRight, "> HELLO ORXL", 13},
      {"Ins turns to overwrite", key::kIns + "Y", "> HELLO ORXLY", 14},
      {"Home goes to the start", key::kHome, ">", 3},
      {"Ctrl-Right goes a word right", key::kCtrlRight, "> HELLO", 9},
      {"Ctrl-End deletes to the end", key::kCtrlEnd + key::kEnd, "> HELLO", 9},
      {"overwrite at the end appends", "Z", "> HELLO Z", 10},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    s.Type(step.keys);
    ASSERT_TRUE(s.WaitForInputWait()) << s.ScreenText();
    EXPECT_EQ(s.RowText(1), step.row);
    EXPECT_EQ(s.CursorCol(), step.cursor_col);
    EXPECT_EQ(s.CursorRow(), 1);
  }
  s.Type(key::kEnter);
  ASSERT_TRUE(s.WaitForText("LINE=HELLO Z")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(LineEditTerminal, CtrlHomeDeletesToTheStartAndEscEnds) {
  TerminalSession s(BinPath("console_probe"),
                    {.args = {"clear", "lineeditdefault", "40", "ABCDEF"}});
  ASSERT_TRUE(s.WaitForText(">")) << s.ScreenText();
  s.Type(key::kRight + key::kRight + key::kRight);
  s.Type(key::kCtrlHome);
  ASSERT_TRUE(s.WaitForInputWait());
  EXPECT_EQ(s.RowText(1), ">");
  s.Type(key::kEnd);
  ASSERT_TRUE(s.WaitForInputWait());
  EXPECT_EQ(s.RowText(1), "> DEF");
  s.Type(key::kEsc);
  ASSERT_TRUE(s.WaitForText("LINE=DEF")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace harness
