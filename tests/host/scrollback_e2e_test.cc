// What the programs leave in the terminal's scrollback, in tmux (its history) and in libvterm
// (the rows its scrollback callback gets): every line once, through resizes, the too-small
// notice, a move back over a wrap, and Ctrl-Z with the shell writing meanwhile.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"
#include "tests/harness/tmux_session.h"

namespace harness {
namespace {

using host::testing::ScratchDir;

struct Program {
  const char* name;
  const char* first_line;  // a whole row of its first screen
  int min_rows;            // on fewer it shows the notice
};
const Program kPrograms[] = {
    {"runqx", "Job file name:", 22},
    {"prompts", "Label file name:", 22},
    {"qxinst", "  Screen colours of the label program", 24},
    {"install", "Enter 1,2,3 or 4:", 20},
    {"serialed", "Enter name of Master Serial File to create or edit:", 3},
};

// The rows of libvterm's scrollback and screen that are exactly `line`.
int CountLines(TerminalSession& s, const std::string& line) {
  int n = 0;
  for (const std::string& row : s.Scrollback()) n += row == line;
  for (int row = 1; row <= s.Rows(); ++row) n += s.RowText(row) == line;
  return n;
}

bool Shows(TerminalSession& s, const std::string& line) {
  for (int row = 1; row <= s.Rows(); ++row)
    if (s.RowText(row) == line) return true;
  return false;
}

bool Shows(TmuxSession& t, const std::string& line) {
  for (const std::string& row : t.Screen())
    if (row == line) return true;
  return false;
}

// Width-only resizes, a taller and back, the notice shown and gone: each repaint replaces the
// screen, and the terminal keeps no copy of it. (The notice comes with fewer rows in tmux,
// which reflows rows into its history when the window gets narrower, and with fewer columns in
// libvterm, which pushes rows into its scrollback when it gets shorter: the terminals' own.)
TEST(Scrollback, RepaintsLeaveNoCopyOfTheScreenInTmuxsHistory) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    ScratchDir dir;
    TmuxSession t(BinPath(p.name), {.cwd = dir.path(), .env = {{"QX_DELAY_SCALE", "10"}}});
    ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, p.first_line); }));
    const std::pair<int, int> sizes[] = {{100, 24}, {80, 24},  {120, 24},
                                         {80, 24},  {100, 24}, {80, 24},
                                         {80, 30},  {80, 24},  {80, p.min_rows - 1},
                                         {80, 24}};
    for (const auto& [cols, rows] : sizes) {
      t.Resize(cols, rows);
      if (rows < p.min_rows) {
        ASSERT_TRUE(t.WaitForText("needs a terminal of at least"));
      } else {
        ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, p.first_line); }));
      }
    }
    t.Settle();
    EXPECT_EQ(t.CountLines(p.first_line), 1) << ::testing::PrintToString(t.Lines());
  }
}

TEST(Scrollback, RepaintsLeaveEveryRowOnceInLibvterm) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    ScratchDir dir;
    TerminalSession s(BinPath(p.name), {.cwd = dir.path(), .rows = 24});
    ASSERT_TRUE(s.WaitUntil([&] { return Shows(s, p.first_line); }));
    ASSERT_TRUE(s.WaitForInputWait());
    const std::pair<int, int> sizes[] = {{100, 24}, {80, 24}, {80, 30},  {80, 24},
                                         {60, 24},  {80, 24}, {120, 24}, {80, 24}};
    for (const auto& [cols, rows] : sizes) {
      s.Resize(cols, rows);
      ASSERT_TRUE(s.WaitForInputWait());
    }
    EXPECT_TRUE(Shows(s, p.first_line)) << s.ScreenText();
    EXPECT_EQ(CountLines(s, p.first_line), 1) << ::testing::PrintToString(s.Scrollback());
    s.Type(key::kCtrlC);
    EXPECT_EQ(s.WaitForExit(), 255);
  }
}

// 23 rows of text at 80x22, then a text that wraps over the terminal's last row, 60
// Backspaces, Home and End: going back over the wrap and out again scrolls nothing twice.
TEST(Scrollback, BackOverAWrapOnTheBottomRowAndOutAgainKeepsEachRowOnce) {
  std::vector<std::string> args = {"clear"};
  for (int n = 1; n <= 23; ++n) args.insert(args.end(), {"line", "Item " + std::to_string(n)});
  args.insert(args.end(), {"prompt", "Item 24: ", "lineedit", "132"});
  const std::string text(120, 'w');
  {
    TerminalSession s(BinPath("console_probe"), {.args = args, .rows = 22});
    ASSERT_TRUE(s.WaitForText("Item 24:"));
    s.TypeText(text);
    for (int i = 0; i < 60; ++i) s.Type(key::kBackspace);
    s.Type(key::kHome);
    s.Type(key::kEnd);
    ASSERT_TRUE(s.WaitForInputWait());
    for (int n = 1; n <= 23; ++n) {
      EXPECT_EQ(CountLines(s, "Item " + std::to_string(n)), 1) << "Item " << n;
    }
    EXPECT_EQ(s.RowText(s.CursorRow() - (s.CursorCol() == 1 ? 1 : 0)).substr(0, 9), "Item 24: ");
    s.Type(key::kCtrlC);
  }
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  std::string command = BinPath("console_probe");
  for (const std::string& a : args) command += " '" + a + "'";
  TmuxSession t(command, {.rows = 22});
  ASSERT_TRUE(t.WaitForText("Item 24:"));
  t.Type(text);
  ASSERT_TRUE(t.WaitForText("wwwwwwwwww"));
  t.Press("BSpace", 60);
  t.Press("Home");
  t.Press("End");
  t.Settle();
  for (int n = 1; n <= 23; ++n) {
    EXPECT_EQ(t.CountLines("Item " + std::to_string(n)), 1) << "Item " << n;
  }
}

// Ctrl-Z, the shell's lines (its notice, a command and what it wrote), fg: the program's view
// comes back below them, and they are on the screen or in the scrollback once.
TEST(Scrollback, CtrlZKeepsWhatTheShellWroteInLibvterm) {
  for (const Program& p : kPrograms) {
    for (const int rows : {24, 25}) {
      SCOPED_TRACE(::testing::Message() << p.name << " at 80x" << rows);
      ScratchDir dir;
      TerminalSession s(BinPath(p.name), {.cwd = dir.path(), .rows = rows});
      ASSERT_TRUE(s.WaitUntil([&] { return Shows(s, p.first_line); }));
      ASSERT_TRUE(s.WaitForInputWait());
      s.Type(key::Ctrl('Z'));
      ASSERT_TRUE(s.WaitForStop());
      s.EmulatorWrite(std::string("\r\n[1]+  Stopped                 ") + p.name +
                      "\r\n$ echo marker-7\r\nmarker-7\r\n$ fg\r\n" + p.name + "\r\n");
      s.Signal(SIGCONT);
      ASSERT_TRUE(s.WaitForInputWait());
      ASSERT_TRUE(s.WaitUntil([&] { return Shows(s, p.first_line); })) << s.ScreenText();
      EXPECT_EQ(CountLines(s, "marker-7"), 1) << s.ScreenText();
      EXPECT_EQ(CountLines(s, "$ echo marker-7"), 1);
      // The view is below them: the program's row under the shell's, where both are shown.
      int marker_row = 0, first_row = 0;
      for (int row = 1; row <= s.Rows(); ++row) {
        if (s.RowText(row) == "marker-7") marker_row = row;
        if (s.RowText(row) == p.first_line) first_row = row;
      }
      if (marker_row > 0) {
        EXPECT_GT(first_row, marker_row) << s.ScreenText();
      }
      s.Type(key::kCtrlC);
      EXPECT_EQ(s.WaitForExit(), 255);
    }
  }
}

TEST(Scrollback, CtrlZKeepsWhatTheShellWroteInTmux) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    ScratchDir dir;
    TmuxSession t("PS1='$ ' bash --norc --noprofile", {.cwd = dir.path()});
    ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, "$"); })) << ::testing::PrintToString(t.Lines());
    t.Type(BinPath(p.name));
    t.Press("Enter");
    ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, p.first_line); }));
    t.Settle();
    t.Press("C-z");
    ASSERT_TRUE(t.WaitForText("Stopped"));
    t.Type("echo marker-$((6+1))");
    t.Press("Enter");
    ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, "marker-7"); }));
    t.Type("fg");
    t.Press("Enter");
    // Back: the program's first line shows again, below the shell's.
    ASSERT_TRUE(t.WaitUntil([&] {
      const std::vector<std::string> screen = t.Screen();
      const auto first = std::find(screen.begin(), screen.end(), p.first_line);
      return first != screen.end() && std::find(first, screen.end(), "marker-7") == screen.end();
    })) << ::testing::PrintToString(t.Lines());
    t.Settle();
    EXPECT_EQ(t.CountLines("marker-7"), 1) << ::testing::PrintToString(t.Lines());
    EXPECT_EQ(t.CountLines("$ echo marker-$((6+1))"), 1);
  }
}

}  // namespace
}  // namespace harness
