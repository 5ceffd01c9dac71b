/*
 * Checks Dos's text reading and writing on small files in a scratch directory. For reading, the
 * fixture writes the given bytes and opens them as f_; the tests then take characters, texts,
 * lines or integers from it and compare the I/O result code. A test that uses f_ for another file
 * closes it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dos/dos.h"
#include "host/testing/scratch_dir.h"

namespace host {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

class DosText : public ::testing::Test {
 protected:
  // Opens a file holding bytes for reading as text.
  void Open(const std::string& bytes) {
    // Written by full path but opened by bare name, so the scratch directory must be the working
    // directory. A failed ASSERT leaves only this helper; the calling test goes on.
    WriteFile(dir_.File("t.txt"), bytes);
    ASSERT_TRUE(dos_.OpenText(f_, "t.txt"));
  }
  ScratchDir dir_{{.working_directory = true}};
  Dos dos_;
  File f_;
};

TEST_F(DosText, LinesFollowTheDosRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The Ctrl-Z text is split in two because \x takes every hexadecimal digit after it, and D is
  // one. In the LF CR case the LF stays in the text and the CR LF after it ends the line, giving
  // "AB\n".
  const Case cases[] = {
      {"CR LF", "AB\r\nCD\r\n", {"AB", "CD"}},
      {"lone LF is a character", "AB\nCD\r\n", {"AB\nCD"}},
      {"lone CR ends a line", "AB\r\rCD", {"AB", "", "CD"}},
      {"LF CR", "AB\n\r\nCD\r\n", {"AB\n", "CD"}},
      {"Ctrl-Z ends the file",
       "AB\r\nC\x1a"
       "D\r\nEF\r\n",
       {"AB", "C"}},
      {"missing last line end", "AB\r\nCD", {"AB", "CD"}},
      {"empty file", "", {}},
      {"one empty line", "\r\n", {""}},
      {"CR at the very end", "AB\r", {"AB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.bytes);
    // The limit of 10 stops the loop if the end is never reported; no case has more than three
    // lines.
    std::vector<std::string> lines;
    while (!dos_.AtEof(f_) && lines.size() < 10) lines.push_back(dos_.ReadLine(f_, 255));
    EXPECT_EQ(lines, c.lines);
    // Past the end: empty texts, 26 and 0, and no error.
    EXPECT_EQ(dos_.ReadLine(f_, 255), "");
    EXPECT_EQ(dos_.ReadText(f_, 255), "");
    EXPECT_EQ(dos_.ReadChar(f_), 26);
    EXPECT_EQ(dos_.ReadInteger(f_), 0);
    EXPECT_EQ(dos_.IoResult(), 0);
    EXPECT_TRUE(dos_.Close(f_));
  }
}

TEST_F(DosText, CharactersIncludeLineEndsAndStopAtCtrlZ) {
  Open(
      "A\r\nB\x1a"
      "C");
  std::vector<int> got;
  // Six reads for four characters: the last two both give 26, so reading stays at the Ctrl-Z and
  // never reaches C.
  for (int i = 0; i < 6; ++i) got.push_back(dos_.ReadChar(f_));
  EXPECT_EQ(got, (std::vector<int>{'A', '\r', '\n', 'B', 26, 26}));
  EXPECT_EQ(dos_.IoResult(), 0);
}

TEST_F(DosText, ReadTextStopsAtTheLengthAndAtTheLineEnd) {
  Open("ABCDEF\r\nX\r\n");
  EXPECT_EQ(dos_.ReadText(f_, 3), "ABC");
  EXPECT_EQ(dos_.ReadText(f_, 10), "DEF");
  EXPECT_EQ(dos_.ReadText(f_, 10), "");  // still before the line end
  EXPECT_EQ(dos_.ReadLine(f_, 10), "");
  EXPECT_EQ(dos_.ReadLine(f_, 10), "X");
  EXPECT_TRUE(dos_.AtEof(f_));
}

TEST_F(DosText, LineEndSplitAcrossTheReadBuffer) {
  // Counted from 0, the CR is byte 4095 and the LF byte 4096, on either side of a 4096-byte
  // boundary. An LF parted from its CR would turn the second line into "\nb".
  std::string first(4095, 'a');
  Open(first + "\r\nb\r\n");
  EXPECT_EQ(dos_.ReadLine(f_, 5000), first);
  EXPECT_EQ(dos_.ReadLine(f_, 5000), "b");
  EXPECT_TRUE(dos_.AtEof(f_));
}

TEST_F(DosText, Numbers) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<long> numbers;
    int error;  // after the last number
  };
  // A bad character spoils the whole number: "12a" gives 0 and 106, not 12. 2147483647 is read,
  // but one more gives 106.
  const Case cases[] = {
      {"blanks and line ends between", " 12  -7\r\n+3\t0042\r\n", {12, -7, 3, 42, 0}, 0},
      {"decimal only: no $ hexadecimal", "$2", {0}, 106},
      {"decimal only: no hexadecimal digits", "1F", {0}, 106},
      {"limits", "2147483647 -2147483648", {2147483647, -2147483648L}, 0},
      {"a letter after digits", "12a 5", {0}, 106},
      {"a sign alone", "- 5", {0}, 106},
      {"too large", "2147483648", {0}, 106},
      {"file ends before the number", "  \r\n ", {0}, 0},
      {"Ctrl-Z ends the number",
       "42\x1a"
       "99",
       {42, 0},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.bytes);
    for (size_t i = 0; i < c.numbers.size(); ++i) {
      EXPECT_EQ(dos_.ReadInteger(f_), c.numbers[i]) << "number " << i;
      if (i + 1 < c.numbers.size()) {
        EXPECT_EQ(dos_.PeekIoResult(), 0);
      }
    }
    EXPECT_EQ(dos_.IoResult(), c.error);
    dos_.Close(f_);
  }
}

TEST_F(DosText, LinesAreWrittenWithCrLf) {
  ASSERT_TRUE(dos_.CreateText(f_, "out.txt"));
  EXPECT_TRUE(dos_.WriteText(f_, "A\nB"));
  EXPECT_TRUE(dos_.WriteLine(f_, " C"));
  EXPECT_TRUE(dos_.WriteLine(f_, ""));
  EXPECT_TRUE(dos_.Sync(f_));
  EXPECT_TRUE(dos_.Close(f_));
  // Only WriteLine adds CR LF; the LF inside "A\nB" is written as it is.
  EXPECT_EQ(ReadFile(dir_.File("out.txt")), "A\nB C\r\n\r\n");
}

TEST_F(DosText, WrongDirectionAndClosedFiles) {
  ASSERT_TRUE(dos_.CreateText(f_, "out.txt"));
  dos_.ReadLine(f_, 10);
  EXPECT_EQ(dos_.IoResult(), 104);
  dos_.Close(f_);
  Open("x");
  EXPECT_FALSE(dos_.WriteLine(f_, "y"));
  EXPECT_EQ(dos_.IoResult(), 105);
  EXPECT_TRUE(dos_.Close(f_));
  EXPECT_FALSE(dos_.Close(f_));
  EXPECT_EQ(dos_.IoResult(), 103);
}

}  // namespace
}  // namespace host
