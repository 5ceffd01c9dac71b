/*
 * Runs the catalogue loader, the yes/no questions and FileCheck on a scripted machine and compares
 * exit codes, screen text and the loaded messages. Load writes a file under the program's
 * catalogue name and passes on to LoadFile, which runs LoadMessages inside the machine and fills
 * cat_; the tests then look up its contents with Msg. GoogleTest builds a new fixture for each
 * test, but the cases looped over within one test share it. Tests that compare the screen text of
 * several cases therefore clear the transcript or restart the machine before each one.
 */
#include "console/message_catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/testing/machine.h"

namespace console {
namespace {

// A program's host on the scripted machine.
class CatalogueTest : public ::testing::Test {
 protected:
  // Loads `bytes` as the catalogue; returns the exit code when the loader ended the program.
  std::optional<int> Load(const std::string& bytes, const ProgramCatalogue& program) {
    machine_.Write(program.file_name, bytes);
    return LoadFile(program);
  }
  // Called directly when no file is to be written first, as in the missing file test. nullopt
  // means that LoadMessages returned normally, so an exit code of 0 stays distinct from success.
  std::optional<int> LoadFile(const ProgramCatalogue& program) {
    const int code = machine_.Run([&](host::Host& h) { LoadMessages(h, cat_, program); }).exit_code;
    if (code == host::testing::kReturned) return std::nullopt;
    return code;
  }
  // Gives n lines in all, the letters included, so that message N reads "mN" for N from 2 to n.
  // Lines(3) is "YN", "m2", "m3".
  std::string Lines(int n) {
    std::string bytes = "YN\r\n";
    for (int i = 2; i <= n; ++i) bytes += "m" + std::to_string(i) + "\r\n";
    return bytes;
  }

  host::testing::Machine machine_;
  MessageCatalogue cat_;
};

TEST_F(CatalogueTest, MissingFileEndsTheProgramWithExitCodeZero) {
  ProgramCatalogue program{"NOSUCH.MSG", 100, 255};
  EXPECT_EQ(LoadFile(program), 0);
  EXPECT_EQ(machine_.Transcript(), "Missing file NOSUCH.MSG.  Job terminated.\r\n");
}

// Each program is tried with exactly its limit of lines and with one more, which pins the boundary
// from both sides.
TEST_F(CatalogueTest, TheLimitIsCheckedOnlyWhenAFurtherLineIsThere) {
  struct Case {
    ProgramCatalogue program;
    int lines;
    bool loads;
  };
  const Case cases[] = {
      {kRunqxCatalogue, 100, true},   {kRunqxCatalogue, 101, false},
      {kPromptsCatalogue, 100, true}, {kPromptsCatalogue, 101, false},
      {kQxinstCatalogue, 20, true},   {kQxinstCatalogue, 21, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.file_name) + " " + std::to_string(c.lines));
    machine_.ClearTranscript();
    std::optional<int> exit = Load(Lines(c.lines), c.program);
    if (c.loads) {
      EXPECT_EQ(exit, std::nullopt);
      EXPECT_EQ(machine_.Transcript(), "");
      // The limit in cat_ shows that the program's own settings were stored along with its
      // messages.
      EXPECT_EQ(cat_.program.limit, c.program.limit);
      EXPECT_EQ(Msg(cat_, c.lines), "m" + std::to_string(c.lines));
      EXPECT_EQ(Msg(cat_, 1), "m" + std::to_string(c.lines));
    } else {
      EXPECT_EQ(exit, 0);
      EXPECT_EQ(machine_.Transcript(), "Too many messages.  Job terminated.\r\n");
    }
  }
}

TEST_F(CatalogueTest, FileLinesFollowTheTextFileRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> messages;  // messages 2, 3, ... then the text for missing ones
  };
  // An empty line between two line ends is a message of its own, while the line end after the last
  // text adds none: "A\r\n\r\n" gives "A" and "", but "A\r\n" gives just "A". In the 255 case the
  // "_" lies beyond the cut, so no blank appears, and "Z" shows that the rest of the long line was
  // dropped.
  const Case cases[] = {
      {"last line without line end", "YN\r\nA\r\nB", {"A", "B", "B"}},
      {"empty last line", "YN\r\nA\r\n\r\n", {"A", "", ""}},
      {"Ctrl-Z ends the catalogue",
       "YN\r\nA\r\n\x1a"
       "B\r\n",
       {"A", "A"}},
      {"lone LF is a character", "YN\r\nA\nB\r\nC\r\n", {"A\nB", "C", "C"}},
      {"blank and line break marks",
       "YN\r\nName:_\r\none|two\r\n??\r\n",
       {"Name: ", "one\r\ntwo", "??", "??"}},
      {"long line cut at 255",
       "YN\r\n" + std::string(300, 'x') + "_\r\nZ\r\n",
       {std::string(255, 'x'), "Z", "Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Load(c.bytes, kRunqxCatalogue), std::nullopt);
    // Index 0 stands for message 2, the first one after the letters. The last entry of each case
    // lies one past the file's own lines and so checks the filler text.
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(Msg(cat_, static_cast<int>(i) + 2), c.messages[i]) << "message " << i + 2;
    }
    EXPECT_EQ(Msg(cat_, 1), c.messages.back());
    // Slot 100 is the highest of this program and none of these files reaches it, so it must hold
    // the last message too.
    EXPECT_EQ(Msg(cat_, 100), c.messages.back());
  }
}

TEST_F(CatalogueTest, AReadErrorInTheMiddleIsFatal) {
  // Enough lines for a second read from the disk, which then fails as an unreadable disk would.
  std::string bytes = "YN\r\n";
  // 89 lines of 62 bytes and the 4 bytes of the first line make 5522 bytes.
  for (int i = 2; i <= 90; ++i) bytes += std::string(60, 'm') + "\r\n";
  machine_.dos().SetFaultPlan(
      {.fail_at = 3, .error = 154, .persistent = false, .short_write = false});
  // The error number becomes the exit code and also appears in the message, next to the place name
  // that LoadMessages gives to CheckFatal.
  EXPECT_EQ(Load(bytes, kRunqxCatalogue), 154);
  EXPECT_EQ(machine_.Transcript(), "Runtime error 154 at LoadMessages.\r\n");
}

TEST_F(CatalogueTest, LettersComeFromLineOne) {
  ASSERT_EQ(Load("JN\r\nFrage\r\n??\r\n", kPromptsCatalogue), std::nullopt);
  EXPECT_EQ(cat_.YesLetter, 'J');
  EXPECT_EQ(cat_.NoLetter, 'N');
  EXPECT_EQ(Msg(cat_, 1), "??");
  // The 132 comes from kPromptsCatalogue, not from the file.
  EXPECT_EQ(cat_.program.file_check_kept, 132u);
}

TEST_F(CatalogueTest, ACatalogueWithoutTwoLettersIsRefused) {
  // In turn: an empty file, a single letter, an empty first line, and a Ctrl-Z in front of the
  // letters, which hides them and leaves no line at all.
  for (const char* bytes : {"", "Y\r\nmessage\r\n", "\r\nmessage\r\n",
                            "\x1a"
                            "YN\r\n"}) {
    SCOPED_TRACE(bytes);
    machine_.ClearTranscript();
    EXPECT_EQ(Load(bytes, kQxinstCatalogue), 0);
    EXPECT_EQ(machine_.Transcript(), "Unusable file QXINST.MSG.  Job terminated.\r\n");
  }
}

TEST_F(CatalogueTest, AskYesNoTakesLettersInUpperCase) {
  struct Case {
    char yes, no;
    std::vector<int> keys;
    char answer;
  };
  // Keys that match neither letter are passed over: 'x' and '1' are dropped before 'y' answers
  // 'Y'. With 'j' stored, both 'j' and 'J' arrive as 'J' and miss, so the answer comes from 'n'.
  const Case cases[] = {
      {'Y', 'N', {'x', '1', 'y'}, 'Y'},
      {'Y', 'N', {'N'}, 'N'},
      {'A', 'B', {'a'}, 'A'},
      {'A', 'B', {'A'}, 'A'},
      // A letter stored in lower case can never be matched.
      {'j', 'N', {'j', 'J', 'n'}, 'N'},
      // Shift-F6 (scan code 59h, "Y") is not the letter Y; Up (48h) not "H".
      {'Y', 'N', {0, 0x59, 0, 0x48, 'n'}, 'N'},
      {'H', 'N', {0, 0x48, 'h'}, 'H'},
      // Codes above 127 are compared unchanged.
      {'\x8e', 'N', {0x84, 0x8e}, '\x8e'},
  };
  for (const Case& c : cases) {
    machine_.Restart({});
    machine_.Keys(c.keys);
    MessageCatalogue cat;
    // The letters are set by hand because AskYesNo uses nothing else of the catalogue, so no file
    // has to be loaded.
    cat.YesLetter = c.yes;
    cat.NoLetter = c.no;
    EXPECT_EQ(AskYesNo(machine_.console(), cat), c.answer);
    EXPECT_FALSE(machine_.console().KeyPressed()) << "every key up to the answer is read";
    EXPECT_EQ(machine_.Transcript(), "") << "no echo";
  }
}

TEST_F(CatalogueTest, AskYesNoEchoedWritesTheLetterNotTheKeyTyped) {
  MessageCatalogue cat;
  cat.YesLetter = 'J';
  cat.NoLetter = 'X';
  // In "qj" the q is passed over without an echo and j is answered and written as "J".
  for (const auto& [typed, answer] : {std::pair{"qj", 'J'}, std::pair{"x", 'X'}}) {
    machine_.Restart({});
    machine_.Type(typed);
    EXPECT_EQ(AskYesNoEchoed(machine_.console(), cat), answer);
    EXPECT_EQ(machine_.Transcript(), std::string(1, answer) + "\r\n");
  }
}

TEST_F(CatalogueTest, FileCheckReportsAndClearsThePendingResult) {
  // Loading comes first because FileCheck cuts its text to the length stored in cat_; 255 here,
  // enough for the whole of the short texts below.
  ASSERT_EQ(Load(Lines(3), kRunqxCatalogue), std::nullopt);
  EXPECT_FALSE(FileCheck(machine_.host(), cat_, "nothing to say"));
  EXPECT_EQ(machine_.Transcript(), "");
  EXPECT_EQ(machine_.dos().PeekIoResult(), 0);

  // Plants a pending error as a failed file operation would leave it. PeekIoResult looks at the
  // result without taking it, so the check for 0 below proves that FileCheck did the clearing.
  machine_.dos().SetIoResult(2);
  EXPECT_TRUE(FileCheck(machine_.host(), cat_, "Cannot open JOB1."));
  EXPECT_EQ(machine_.Transcript(), "Cannot open JOB1.\r\n");
  EXPECT_EQ(machine_.dos().PeekIoResult(), 0);

  // Each program's catalogue, once loaded, keeps that program's length of the text.
  std::string text = std::string(140, 'a') + std::string(140, 'b');
  // The text of 280 characters is longer than both lengths: 255 keeps the 140 a's and 115 b's, 132
  // keeps only a's. The QXINST catalogue is left out, as it keeps 0 characters.
  for (const ProgramCatalogue& program : {kRunqxCatalogue, kPromptsCatalogue}) {
    ASSERT_EQ(Load(Lines(3), program), std::nullopt);
    machine_.ClearTranscript();
    // Set again in each round, since FileCheck took the result of the round before.
    machine_.dos().SetIoResult(101);
    EXPECT_TRUE(FileCheck(machine_.host(), cat_, text));
    EXPECT_EQ(machine_.Transcript(), text.substr(0, program.file_check_kept) + "\r\n");
  }
}

}  // namespace
}  // namespace console
