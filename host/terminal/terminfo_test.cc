// What the console takes from terminfo: entries compiled here with tic, and xterm-256color of
// the base set every Debian system has.
#include "host/terminal/terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host/terminal/tty.h"
#include "host/testing/scoped_env.h"
#include "host/testing/scratch_dir.h"

namespace host {
namespace {

using testing::ScopedEnv;

// Entries compiled with tic into dir (the source in terminfo(5) form).
void Compile(const std::string& dir, const std::string& source) {
  const std::string src = dir + "/entries.src";
  std::ofstream(src) << source;
  const std::string command = "tic -x -o '" + dir + "' '" + src + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << source;
}

class Terminfo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The capabilities on lines of their own: tic takes a flag right after the description as
    // part of the names.
    Compile(dir_.path(),
            "padded|padding and a cancelled string,\n"
            "\tcup=\\E[%i%p1%d;%p2%dH$<5>, el=\\E[K$<2/>, sgr0@, kf1=\\EOP, kLFT5=\\E[1;5D,"
            " use=vt100,\n"
            "pcorder|setf and setb only,\n"
            "\tbce, colors#8, cup=\\E[%i%p1%d;%p2%dH, setf=\\E[3%p1%dm, setb=\\E[4%p1%dm,\n"
            "direct|direct colour,\n"
            "\tRGB, colors#0x1000000, cup=\\E[%i%p1%d;%p2%dH,"
            " setaf=\\E[38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%dm,\n"
            "tmuxish|as tmux has it,\n"
            "\tTc, colors#256, cup=\\E[%i%p1%d;%p2%dH,\n"
            "nocup|no cursor addressing,\n"
            "\tcr=\\r, cud1=\\n, ind=\\n,\n"
            "generic|generic type,\n"
            "\tgn, cup=\\E[%i%p1%d;%p2%dH,\n");
  }
  testing::ScratchDir dir_;
  ScopedEnv terminfo_{"TERMINFO", dir_.path().c_str()};
  ScopedEnv colorterm_{"COLORTERM", nullptr};
};

TEST_F(Terminfo, StringsNumbersAndFlagsComeFromTheEntry) {
  const tty::TerminalInfo xterm = tty::LoadTerminalInfo("xterm-256color");
  ASSERT_TRUE(xterm.found);
  EXPECT_TRUE(xterm.addressable);
  EXPECT_EQ(xterm.caps.colors, 256);
  EXPECT_TRUE(xterm.caps.bce);
  EXPECT_FALSE(xterm.caps.rgb);
  EXPECT_EQ(xterm.caps.cup, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(xterm.keypad_on, "\x1b[?1h\x1b=");

  // Padding goes, a cancelled string keeps the ANSI default, extended keys are read.
  const tty::TerminalInfo padded = tty::LoadTerminalInfo("padded");
  ASSERT_TRUE(padded.found);
  EXPECT_EQ(padded.caps.cup, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(padded.caps.el, "\x1b[K");
  EXPECT_EQ(padded.caps.sgr0, TermCaps{}.sgr0);
  EXPECT_EQ(padded.caps.cuu, "\x1b[%p1%dA") << "from vt100";
  bool ctrl_left = false;
  for (const auto& [seq, scan] : padded.keys) ctrl_left = ctrl_left || seq == "\x1b[1;5D";
  EXPECT_TRUE(ctrl_left);

  const tty::TerminalInfo pc = tty::LoadTerminalInfo("pcorder");
  EXPECT_TRUE(pc.caps.pc_colour_order);
  EXPECT_EQ(pc.caps.setaf, "\x1b[3%p1%dm");
  EXPECT_EQ(pc.caps.colors, 8);
  EXPECT_TRUE(pc.caps.cuu.empty()) << "no counted move: the renderer repeats the step";
}

TEST_F(Terminfo, TwentyFourBitColourFromTheEntryOrColortermButNeverOnTheLinuxConsole) {
  const tty::TerminalInfo direct = tty::LoadTerminalInfo("direct");
  EXPECT_TRUE(direct.caps.rgb);
  // Its setaf takes RGB values; the palette's colours keep the ANSI strings.
  EXPECT_EQ(direct.caps.setaf, TermCaps{}.setaf);
  EXPECT_EQ(direct.caps.colors, 256);
  EXPECT_TRUE(tty::LoadTerminalInfo("tmuxish").caps.rgb);
  EXPECT_FALSE(tty::LoadTerminalInfo("linux").caps.rgb);
  for (const char* value : {"truecolor", "24bit"}) {
    ScopedEnv colorterm("COLORTERM", value);
    EXPECT_TRUE(tty::LoadTerminalInfo("xterm-256color").caps.rgb) << value;
    EXPECT_TRUE(tty::LoadTerminalInfo("no-such-terminal").caps.rgb) << value;
    EXPECT_FALSE(tty::LoadTerminalInfo("linux").caps.rgb) << value;
  }
  ScopedEnv colorterm("COLORTERM", "yes");
  EXPECT_FALSE(tty::LoadTerminalInfo("xterm-256color").caps.rgb);
}

TEST_F(Terminfo, WithoutAnEntryNcursesWouldSetUpTheAnsiStringsStay) {
  for (const char* name : {"no-such-terminal", "generic", "", "../x/xterm"}) {
    SCOPED_TRACE(name);
    const tty::TerminalInfo info = tty::LoadTerminalInfo(name);
    EXPECT_FALSE(info.found);
    EXPECT_TRUE(info.addressable);
    EXPECT_EQ(info.caps.cup, TermCaps{}.cup);
  }
  EXPECT_FALSE(tty::LoadTerminalInfo("nocup").addressable);
  ScopedEnv no_term("TERM", nullptr);
  EXPECT_FALSE(tty::LoadTerminalInfo().found);
}

TEST(FormatCapability, FillsInTheParameters) {
  EXPECT_EQ(FormatCapability("\x1b[%i%p1%d;%p2%dH", 23, 79), "\x1b[24;80H");
  const std::string setaf = TermCaps{}.setaf;
  EXPECT_EQ(FormatCapability(setaf, 4), "\x1b[34m");
  EXPECT_EQ(FormatCapability(setaf, 12), "\x1b[94m");
  EXPECT_EQ(FormatCapability(setaf, 130), "\x1b[38;5;130m");
  EXPECT_EQ(FormatCapability("%p1%c", 65), "A");
  // A template that would take a number for a string is refused.
  EXPECT_EQ(FormatCapability("\x1b[%p1%s", 65), "");
  EXPECT_EQ(FormatCapability("%p1%:-5s", 65), "");
  EXPECT_EQ(FormatCapability("%p1%l%d", 65), "");
  EXPECT_EQ(FormatCapability("100%%s%p1%d", 5), "100%s5");
}

}  // namespace
}  // namespace host
