// Every way out of a program leaves the terminal as it was found.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/harness/terminal_session.h"

namespace harness {
namespace {

std::string Probe() { return BinPath("console_probe"); }

TEST(ConsoleBreak, CtrlCShowsCaretCAndEndsWith255) {
  TerminalSession s(Probe(), {.args = {"clear", "write", "READY", "keys"}});
  ASSERT_TRUE(s.WaitForText("READY"));
  s.Type("a");
  ASSERT_TRUE(s.WaitForText("KEY 97."));
  EXPECT_NE(s.TerminalModes(), s.InitialTerminalModes());  // the program has the terminal
  s.Type(key::kCtrlC);
  EXPECT_TRUE(s.WaitForText("^C")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 255);
  EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.ScreenText().find("KEY 3."), std::string::npos) << "Ctrl-C was read as a key";
  // The line end after ^C: the cursor is at the start of the next line.
  EXPECT_EQ(s.CursorCol(), 1);
}

struct WayOut {
  const char* name;
  std::vector<std::string> args;
  int signo;  // sent once READY shows (0: type q)
  int exit_code;
  const char* shown;  // on the screen at the end
};

TEST(ConsoleRestore, EveryWayOutRestoresTheTerminal) {
  const WayOut cases[] = {
      {"normal end", {"write", "READY", "keys", "attr", "9C", "write", "END"}, 0, 0, "END"},
      {"SIGINT", {"write", "READY", "keys"}, SIGINT, 255, "^C"},
      {"SIGTERM", {"write", "READY", "keys"}, SIGTERM, 128 + SIGTERM, "READY"},
      {"SIGHUP", {"write", "READY", "keys"}, SIGHUP, 128 + SIGHUP, "READY"},
      {"fatal report",
       {"write", "READY", "wait", "fatal", "5"},
       0,
       5,
       "Runtime error 5 at console_probe."},
  };
  for (const WayOut& c : cases) {
    SCOPED_TRACE(c.name);
    SessionOptions o;
    o.args = {"clear", "attr", "1E"};
    o.args.insert(o.args.end(), c.args.begin(), c.args.end());
    TerminalSession s(Probe(), o);
    ASSERT_TRUE(s.WaitForText("READY"));
    ASSERT_TRUE(s.WaitUntil([&] { return s.TerminalModes() != s.InitialTerminalModes(); }));
    if (c.signo) {
      s.Signal(c.signo);
    } else {
      s.Type("q");
    }
    EXPECT_EQ(s.WaitForExit(), c.exit_code);
    EXPECT_TRUE(s.WaitForText(c.shown)) << s.ScreenText();
    EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
    EXPECT_TRUE(s.CursorVisible());
    // What the shell writes next comes out in the terminal's own colours.
    s.EmulatorWrite("\r\nW");
    ScreenCell w = s.Cell(s.CursorCol() - 1, s.CursorRow());
    EXPECT_EQ(w.text, "W");
    EXPECT_EQ(w.fg, -1);
    EXPECT_EQ(w.bg, -1);
    EXPECT_FALSE(w.bold || w.blink || w.reverse);
  }
}

TEST(ConsoleSuspend, CtrlZGivesTheTerminalBackAndResumingRedraws) {
  TerminalSession s(Probe(), {.args = {"clear", "goto", "10", "5", "write", "READY", "keys"}});
  ASSERT_TRUE(s.WaitForText("READY"));
  const std::string raw = s.TerminalModes();
  ASSERT_NE(raw, s.InitialTerminalModes());
  s.Type(key::Ctrl('Z'));
  ASSERT_TRUE(s.WaitForStop());
  EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
  s.EmulatorWrite("\x1b[H\x1b[2Jshell was here");  // what a shell does meanwhile
  s.Signal(SIGCONT);
  EXPECT_TRUE(s.WaitForText("READY")) << s.ScreenText();
  EXPECT_EQ(s.Cell(10, 5).text, "R");
  EXPECT_TRUE(s.WaitUntil([&] { return s.TerminalModes() == raw; }));
  s.Type("a");
  EXPECT_TRUE(s.WaitForText("KEY 97.")) << s.ScreenText();
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
}

TEST(ConsoleSuspend, CtrlZUnderAWrapperProgramResumesOnTheFirstFg) {
  // A wrapper (make, a script) stops at once, so the user's shell takes the terminal back while
  // the program is still giving it up; one fg must still bring the program back. A race, so
  // several rounds.
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE(round);
    TerminalSession s("/bin/bash", {.args = {"--norc", "--noprofile", "-i"},
                                    .env = {{"PS1", "$ "}, {"HISTFILE", "/dev/null"}}});
    ASSERT_TRUE(s.WaitForText("$")) << s.ScreenText();
    s.TypeText("sh -c '" + Probe() + " write READY keys; true'\r");
    ASSERT_TRUE(s.WaitForText("READY")) << s.ScreenText();
    s.Type("b");  // the program reads the keys now
    ASSERT_TRUE(s.WaitForText("KEY 98.")) << s.ScreenText();
    s.Type(key::Ctrl('Z'));
    ASSERT_TRUE(s.WaitForText("Stopped")) << s.ScreenText();
    s.TypeText("fg\r");
    s.Type("a");
    ASSERT_TRUE(s.WaitForText("KEY 97.")) << s.ScreenText();
    s.Type("q");
    ASSERT_TRUE(s.WaitForText("KEY 113.")) << s.ScreenText();
    s.TypeText("exit\r");
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

struct KeyCase {
  std::string sequence;
  const char* shown;
};

TEST(ConsoleKeys, TerminalKeysArriveAsPcCodes) {
  const KeyCase cases[] = {
      {key::kEnter, "KEY 13."},       {key::kBackspace, "KEY 8."},
      {key::kTab, "KEY 9."},          {key::kEsc, "KEY 27."},
      {key::kUp, "KEY 0 72."},        {key::kDown, "KEY 0 80."},
      {key::kLeft, "KEY 0 75."},      {key::kRight, "KEY 0 77."},
      {key::kHome, "KEY 0 71."},      {key::kEnd, "KEY 0 79."},
      {"\x1bOH", "KEY 0 71."},        {"\x1bOF", "KEY 0 79."},
      {key::kPgUp, "KEY 0 73."},      {key::kPgDn, "KEY 0 81."},
      {key::kIns, "KEY 0 82."},       {key::kDel, "KEY 0 83."},
      {key::kCtrlLeft, "KEY 0 115."}, {key::kCtrlRight, "KEY 0 116."},
      {key::kCtrlHome, "KEY 0 119."}, {key::kCtrlEnd, "KEY 0 117."},
      {key::kF1, "KEY 0 59."},        {"\xC3\xA9", "KEY 130."},  // é is PC 130
      {key::Ctrl('P'), "KEY 16."},
  };
  TerminalSession s(Probe(), {.args = {"clear", "write", "READY", "keys"}});
  ASSERT_TRUE(s.WaitForText("READY"));
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.shown);
    s.Type(c.sequence);
    EXPECT_TRUE(s.WaitForText(c.shown)) << s.RowText(25);
    s.Type("z");  // a different key in between, so that the same text shows anew
    EXPECT_TRUE(s.WaitForText("KEY 122."));
  }
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace harness
