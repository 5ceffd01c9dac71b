// The line editor in a real terminal: the PC keys as a terminal sends them edit a default text,
// and the screen shows the prompt and the text up to the cursor, nothing right of it.
#include <gtest/gtest.h>

#include <algorithm>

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

// The rule across the wrap, on the terminal: a prompt of 62 characters and a value of 67 pass
// column 80; every key that moves left or erases leaves both rows showing the prompt and the
// text up to the cursor, nothing else, in every terminal type, and on a terminal without
// cursor addressing the line the cursor is on shows the screen's row up to the cursor.
TEST(LineEditTerminal, TheScreenShowsThePromptAndTheTextUpToTheCursorAcrossTheWrap) {
  const std::string prompt = "Customer name for this batch, as printed on the labels (A-Z): ";
  const std::string value = "ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA JULIET KILO";
  auto times = [](const std::string& k, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += k;
    return keys;
  };
  const struct {
    const char* what;
    std::string keys;
    std::string shown;  // of the value, left of the cursor
  } cases[] = {
      {"Backspace", times(key::kBackspace, 55), value.substr(0, 12)},
      {"Left", times(key::kLeft, 55), value.substr(0, 12)},
      {"Ctrl-S", times(key::Ctrl('S'), 40), value.substr(0, 27)},
      {"Home", key::kHome, ""},
      {"Ctrl-Left", times(key::kCtrlLeft, 10), "ALPHA "},
      {"Ctrl-A", times(key::Ctrl('A'), 11), ""},
      {"Ctrl-U", key::Ctrl('U'), ""},
      {"Ctrl-X", key::Ctrl('X'), ""},
      {"Ctrl-Home", key::kCtrlHome, ""},
      {"Ctrl-Y", key::Ctrl('Y'), ""},
      {"a typed character replaces the shown default", "Z", "Z"},
      {"Left, then Right over the wrap", times(key::kLeft, 60) + times(key::kRight, 30),
       value.substr(0, 37)},
  };
  const struct {
    const char* term;
    int rows;
    int row;       // where the prompt starts on the screen
    int term_row;  // and on the terminal, once the text has wrapped
  } terminals[] = {
      {"xterm-256color", 25, 3, 3}, {"xterm-256color", 24, 24, 23},
      {"screen", 25, 3, 3},         {"tmux-256color", 25, 3, 3},
      {"linux", 25, 3, 3},          {"vt100", 25, 3, 3},
      {"rxvt", 25, 3, 3},           {"dumb", 25, 3, 0},
  };
  for (const auto& t : terminals) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << t.term << " " << t.rows << " rows, " << c.what);
      TerminalSession s(BinPath("console_probe"),
                        {.args = {"clear", "goto", "1", std::to_string(t.row), "prompt", prompt,
                                  "showdefault", "1", "lineeditdefault", "132", value},
                         .term = t.term,
                         .rows = t.rows});
      ASSERT_TRUE(s.WaitForText("FOXTROT")) << s.ScreenText();
      s.Type(c.keys);
      ASSERT_TRUE(s.WaitForInputWait()) << s.ScreenText();
      const std::string want = prompt + c.shown;
      const int want_col = static_cast<int>(want.size()) % 80 + 1;
      // The view stays where the wrap put it: going back over the wrap scrolls nothing.
      const int term_row = t.term_row;
      if (std::string(t.term) == "dumb") {
        // The cursor's line: the screen's row at the cursor, up to it.
        const std::string last = want.substr(want.size() / 80 * 80);
        EXPECT_EQ(s.RowText(s.CursorRow()), last.substr(0, last.find_last_not_of(' ') + 1));
        EXPECT_EQ(s.CursorCol(), want_col);
        continue;
      }
      std::string rows = s.RowText(term_row);
      rows.resize(80, ' ');
      rows += s.RowText(term_row + 1);
      rows.erase(rows.find_last_not_of(' ') + 1);
      EXPECT_EQ(rows, want.substr(0, want.find_last_not_of(' ') + 1));
      EXPECT_EQ(s.CursorCol(), want_col);
      EXPECT_EQ(s.CursorRow(), term_row + static_cast<int>(want.size()) / 80);
    }
  }
}

}  // namespace
}  // namespace harness
