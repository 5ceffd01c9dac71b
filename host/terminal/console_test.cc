#include "host/terminal/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "host/program_exit.h"
#include "host/terminal/console_impl.h"
#include "host/terminal/console_open.h"
#include "host/terminal/cp437.h"
#include "host/terminal/keys.h"
#include "host/terminal/tty.h"
#include "host/terminal/utf8.h"
#include "host/testing/scripted_console.h"

namespace host {
namespace {

// The exit code a call ends the program with, or -1 when it returns.
template <typename F>
int ExitCodeOf(F&& f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

TEST(ScriptedConsole, KeysComeFromTheScriptAndTheScreenCanBeRead) {
  testing::ScriptedConsole script;
  Console& con = script.console();
  script.PushText("ab");
  script.PushKeys({kExtendedKey, kScanLeft, kKeyEnter});
  EXPECT_TRUE(con.KeyPressed());
  EXPECT_EQ(con.ReadKey(), 'a');
  EXPECT_EQ(con.ReadKey(), 'b');
  EXPECT_EQ(con.ReadKey(), 0);
  EXPECT_TRUE(con.KeyPressed());  // the scan code waits
  EXPECT_EQ(con.ReadKey(), kScanLeft);
  EXPECT_EQ(con.ReadKey(), kKeyEnter);
  EXPECT_FALSE(con.KeyPressed());

  con.SetTextAttr(0x1E);
  con.GotoXY(10, 3);
  con.Write("Hello");
  con.WriteLine("!");
  EXPECT_EQ(RowText(script.Screen(), 3), "         Hello!");
  EXPECT_EQ(CellAt(script.Screen(), 10, 3).attr, 0x1E);
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 4);
  EXPECT_EQ(script.Transcript(), "Hello!\r\n");
  script.ClearTranscript();
  EXPECT_EQ(script.Transcript(), "");
}

TEST(ScriptedConsole, RunningOutOfKeysIsCtrlBreak) {
  testing::ScriptedConsole script;
  script.PushText("x");
  EXPECT_EQ(script.console().ReadKey(), 'x');
  EXPECT_EQ(ExitCodeOf([&] { script.console().ReadKey(); }), 255);
  EXPECT_EQ(script.Transcript(), "^C\r\n");
}

TEST(ScriptedConsole, CtrlBreakIsNoticedAtTheNextInputOrOutputAndEmptiesTheBuffer) {
  using Op = void (*)(Console&);
  const Op ops[] = {
      [](Console& c) { c.Write("text"); }, [](Console& c) { c.ReadKey(); },
      [](Console& c) { c.KeyPressed(); },  [](Console& c) { c.ClearScreen(); },
      [](Console& c) { c.GotoXY(2, 2); },  [](Console& c) { c.Delay(10); },
      [](Console& c) { c.FlushKeys(); },   [](Console& c) { c.ClrEol(); },
  };
  for (Op op : ops) {
    testing::ScriptedConsole script;
    script.PushText("typed ahead");
    script.RaiseBreak();
    EXPECT_EQ(ExitCodeOf([&] { op(script.console()); }), 255);
    EXPECT_EQ(script.Transcript(), "^C\r\n");
    EXPECT_FALSE(script.console().KeyPressed());  // the typed keys went with the break
  }
}

TEST(ScriptedConsole, EchoedLineInput) {
  testing::ScriptedConsole script;
  script.PushText("ab\bc");
  script.PushKeys({kExtendedKey, kScanLeft});  // no part in line input
  script.PushText("\b\b\bxyz\r");
  EXPECT_EQ(script.console().ReadLine(2), "xy");
  EXPECT_EQ(script.Transcript(), "ab\b \bc\b \b\b \bxy\r\n");
}

TEST(ScriptedConsole, WaitsAreCountedNotSlept) {
  testing::ScriptedConsole script(7);
  Console& con = script.console();
  con.Delay(60000);
  con.Delay(500);
  EXPECT_EQ(script.DelayedMs(), 60500);
  EXPECT_EQ(con.VideoMode(), 7);
  EXPECT_TRUE(con.CursorAddressing());
}

TEST(ConsoleSettings, DelayScale) {
  EXPECT_EQ(ParseDelayScale(nullptr), 100);
  EXPECT_EQ(ParseDelayScale(""), 100);
  EXPECT_EQ(ParseDelayScale("0"), 0);
  EXPECT_EQ(ParseDelayScale("25"), 25);
  EXPECT_EQ(ParseDelayScale("fast"), 100);
  EXPECT_EQ(ParseDelayScale("-5"), 100);
}

// Stream mode over pipes: keys are the bytes of the input, output the plain characters.
class StreamConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(in_), 0);
    ASSERT_EQ(pipe(out_), 0);
    con_ = MakeStreamConsole(in_[0], out_[1], true);
  }
  void TearDown() override {
    con_.reset();
    for (int fd : {in_[0], in_[1], out_[0], out_[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  void Type(const std::string& bytes, bool end = true) {
    ASSERT_EQ(write(in_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (end) {
      close(in_[1]);
      in_[1] = -1;
    }
  }
  std::string Output() {
    con_->Flush();
    close(out_[1]);
    out_[1] = -1;
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = read(out_[0], buf, sizeof buf)) > 0;) all.append(buf, n);
    return all;
  }
  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
  std::unique_ptr<Console> con_;
};

TEST_F(StreamConsole, ScriptedSessionWithLineEndsOfEveryKind) {
  Type("first\nsecond\r\nthird\r\x1b[Dé\x1b");
  EXPECT_EQ(con_->ReadLine(), "first");
  EXPECT_EQ(con_->ReadLine(), "second");
  EXPECT_EQ(con_->ReadLine(), "third");
  EXPECT_EQ(con_->ReadKey(), 0);
  EXPECT_EQ(con_->ReadKey(), kScanLeft);
  EXPECT_EQ(con_->ReadKey(), 0x82);
  EXPECT_EQ(con_->ReadKey(), kKeyEsc);  // the input ended right after it
  EXPECT_EQ(ExitCodeOf([&] { con_->ReadKey(); }), 255);
  EXPECT_EQ(Output(), "first\r\nsecond\r\nthird\r\n^C\r\n");
}

TEST_F(StreamConsole, OutputIsPlainCharactersWithoutControlSequences) {
  con_->SetTextAttr(0x1E);
  con_->ClearScreen();
  con_->GotoXY(5, 5);
  con_->Write("\xC9\xCD\x10 ok\a\b");
  con_->ClrEol();
  con_->WriteLine();
  EXPECT_EQ(Output(), "╔═► ok\a\b\r\n");
}

// Every PC character goes out as the pipe's reader expects it, in runs or alone, in UTF-8 or as
// the PC byte; the cursor is followed as on the screen.
TEST(StreamOutput, EveryCharacterAsItsGlyphAndTheCursorFollowed) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string writes[] = {all, "plain ASCII of some length, then \xB0\xB1\xB2 and on",
                                std::string(300, 'x') + "\r\n\x7f\x01\t\x1b[31m", "\b\b\b\b",
                                std::string(79, '\xDB')};
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "PC bytes");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const int in = open("/dev/null", O_RDONLY);
    std::unique_ptr<Console> con = MakeStreamConsole(in, out[1], utf8);
    testing::ScriptedConsole script;
    std::string expected;
    for (const std::string& w : writes) {
      con->Write(w);
      script.console().Write(w);
      for (char ch : w) {
        const auto b = static_cast<uint8_t>(ch);
        if (!utf8 || b == 7 || b == 8 || b == 10 || b == 13) {
          expected += ch;
        } else {
          AppendUtf8(expected, Cp437ToUnicode(b));
        }
      }
      EXPECT_EQ(con->WhereX(), script.console().WhereX());
      EXPECT_EQ(con->WhereY(), script.console().WhereY());
    }
    con->Flush();
    close(out[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, n);
    close(out[0]);
    close(in);
    EXPECT_EQ(got, expected);
  }
}

// As the PC's Ctrl-Break, the byte 3 does not wait its turn: keys typed before it are thrown
// away with the rest of the buffer.
TEST_F(StreamConsole, CtrlCByteIsCtrlBreak) {
  Type(
      "ab\x03"
      "cd",
      false);
  EXPECT_EQ(ExitCodeOf([&] { con_->ReadKey(); }), 255);
  EXPECT_EQ(Output(), "^C\r\n");
}

TEST_F(StreamConsole, KeyPressedDoesNotWait) {
  EXPECT_FALSE(con_->KeyPressed());  // nothing typed, input still open
  Type("k", false);
  EXPECT_TRUE(con_->KeyPressed());
  EXPECT_EQ(con_->ReadKey(), 'k');
  Type("zz", false);
  ASSERT_TRUE(con_->KeyPressed());  // both keys in the buffer now
  con_->FlushKeys();
  EXPECT_FALSE(con_->KeyPressed());
}

TEST(CursorReport, TakenFromAmongTypedBytes) {
  struct Case {
    std::string got;
    bool found;
    int col, row;
    std::string left;
  };
  const Case cases[] = {
      {"\x1b[12;40R", true, 40, 12, ""},
      {"ab\x1b[3;7Rcd", true, 7, 3, "abcd"},
      {"\x1b[A\x1b[1;5D\x1b[25;1R\r", true, 1, 25, "\x1b[A\x1b[1;5D\r"},
      {"x\x1b[12;", false, 0, 0, "x\x1b[12;"},  // not complete yet
      {"\x1b[;5R", false, 0, 0, "\x1b[;5R"},
      {"SER.DAT\n", false, 0, 0, "SER.DAT\n"},
  };
  for (const Case& c : cases) {
    std::string got = c.got;
    int col = 0, row = 0;
    EXPECT_EQ(tty::TakeCursorReport(got, col, row), c.found) << c.got.substr(1);
    EXPECT_EQ(got, c.left);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(row, c.row);
  }
}

TEST(Signals, ABreakBeforeAWaitStillEndsIt) {
  // Ctrl-C landing after the console last looked for it and before it waits for a key must
  // not be lost: the wait ends at once.
  tty::InstallSignalHandlers();
  int keyboard[2];
  ASSERT_EQ(pipe(keyboard), 0);
  alarm(20);  // a wait that never ends kills the test
  raise(SIGINT);
  std::string got;
  EXPECT_EQ(tty::ReadSome(keyboard[0], got, -1), 0);
  EXPECT_TRUE(tty::TakeBreakSignal());
  ASSERT_EQ(write(keyboard[1], "k", 1), 1);  // and keys are read as before
  EXPECT_EQ(tty::ReadSome(keyboard[0], got, -1), 1);
  EXPECT_EQ(got, "k");
  alarm(0);
  close(keyboard[0]);
  close(keyboard[1]);
}

TEST(Signals, KeysAreReadWithoutWaitingAndTheShellsTerminalIsLeftAlone) {
  // Ctrl-C throws away what was typed; a read that would wait for the bytes poll had seen
  // would wait for the next key instead of noticing the break.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int shared = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(shared, 0);
  const int own = tty::OpenOwnReader(shared);
  ASSERT_NE(own, shared);
  char c;
  EXPECT_EQ(read(own, &c, 1), -1);
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(fcntl(shared, F_GETFL) & O_NONBLOCK, 0);
  alarm(20);                              // a wait that never ends kills the test
  ASSERT_EQ(write(master, "k\n", 2), 2);  // a line, as the terminal is not raw here
  std::string got;
  EXPECT_EQ(tty::ReadSome(own, got, -1), 2);
  EXPECT_EQ(got, "k\n");
  alarm(0);
  close(own);
  close(shared);
  close(master);
}

}  // namespace
}  // namespace host
