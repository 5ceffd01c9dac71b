// Stream mode: standard input and output piped, as a script drives a program.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/terminal_session.h"

namespace harness {
namespace {

// Runs console_probe through RunStream, with command words as arguments and the typed input as a
// string, then searches the captured output and checks the exit code. The tests cover editing and
// character output, the line ends a script may send, and input that runs out.
std::string Probe() { return BinPath("console_probe"); }

TEST(StreamMode, APipedSessionGivesThePlainCharacterStream) {
  // The byte 7F rubs out the x, so "abx", 7F, "c" reads as "abc". The literal is split after \x7f
  // because c is a hex digit and would be taken into the escape.
  StreamResult r = RunStream(Probe(),
                             {"clear", "attr", "1E", "goto", "5", "5", "write", "Name: ", "edit",
                              "line", "", "readline", "line", "", "write", "\xC9\x10", "exit", "7"},
                             "abx\x7f"
                             "c\rsecond line\r\n");
  EXPECT_EQ(r.exit_code, 7);
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << "control sequences in stream output";
  EXPECT_NE(r.output.find("Name: abx\b \bc"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("LINE=abc"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("LINE=second line"), std::string::npos) << r.output;
  // The written bytes C9 and 10 must arrive as the UTF-8 characters they stand for, even 10, which
  // is a control code in ASCII.
  EXPECT_NE(r.output.find("\u2554\u25BA"), std::string::npos) << r.output;
}

TEST(StreamMode, LineEndsAsScriptsWriteThem) {
  // With "\r\n" the pair must count as one end: if the "\n" ended a line of its own, the second
  // readline would return an empty line and "two" would never be shown.
  for (const char* end : {"\r", "\n", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    StreamResult r =
        RunStream(Probe(), {"readline", "readline"}, std::string("one") + end + "two" + end);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.output.find("LINE=one"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("LINE=two"), std::string::npos) << r.output;
  }
}

TEST(StreamMode, EndOfInputIsABreak) {
  StreamResult r = RunStream(Probe(), {"write", "ASK", "wait", "write", "NEVER"}, "");
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_NE(r.output.find("ASK^C"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("NEVER"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace harness
