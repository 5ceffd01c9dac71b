/*
 * Checks the line rules and the slot table in memory, without a program run or a catalogue loaded
 * through the host. MessageFromLine is tried on single lines, while the slot tests hand
 * SetMessages a ready list whose first entry is the letters and read the result back with Msg.
 * These lists bypass MessageFromLine, so their texts are stored as they stand; only the added
 * wordings pass through it. One test does read files: it compares the added wordings with the
 * catalogues in the source tree.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/message_catalogue.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace console {
namespace {

TEST(MessageLinesTest, LineRules) {
  struct Case {
    std::string line, message;
  };
  // Only a "_" at the very end becomes a blank, so "_x_" keeps its first one. In "end|_" the blank
  // follows the line break, as the "_" is replaced before "|" is expanded.
  const Case cases[] = {
      {"Enter the name:_", "Enter the name: "},
      {"snake_case", "snake_case"},
      {"_x_", "_x "},
      {"_", " "},
      {"one|two", "one\r\ntwo"},
      {"||", "\r\n\r\n"},
      {"end|_", "end\r\n "},
      {"", ""},
      {std::string(255, 'a'), std::string(255, 'a')},
      // Only 255 characters of a line are read: the "_" at 256 is never seen.
      {std::string(255, 'a') + "_", std::string(255, 'a')},
      {std::string(254, 'a') + "_", std::string(254, 'a') + " "},
      // The CR LF pairs push characters beyond 255, which are lost.
      {std::string(254, 'a') + "|", std::string(254, 'a') + "\r"},
      {"|" + std::string(254, 'b'), "\r\n" + std::string(253, 'b')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageFromLine(c.line), c.message) << c.line;
  }
}

TEST(MessageLinesTest, LastLineServesForMissingMessages) {
  MessageCatalogue cat;
  SetMessages(cat, {"YN", "first", "second", "??"}, kRunqxCatalogue);
  EXPECT_EQ(cat.YesLetter, 'Y');
  EXPECT_EQ(cat.NoLetter, 'N');
  EXPECT_EQ(Msg(cat, 1), "??");
  EXPECT_EQ(Msg(cat, 2), "first");
  EXPECT_EQ(Msg(cat, 3), "second");
  // Message 4 is the file's own last line, 5 and 100 are filled slots, and 101, 0 and -3 are out
  // of range and fall back to slot 1. All give the same text, so callers need no range check.
  EXPECT_EQ(Msg(cat, 4), "??");
  EXPECT_EQ(Msg(cat, 5), "??");
  EXPECT_EQ(Msg(cat, 100), "??");
  EXPECT_EQ(Msg(cat, 101), "??");
  EXPECT_EQ(Msg(cat, 0), "??");
  EXPECT_EQ(Msg(cat, -3), "??");
}

TEST(MessageLinesTest, EmptyLastLineIsTheTextForMissingMessages) {
  MessageCatalogue cat;
  // An empty last line is a message like any other, so the missing ones come out empty rather than
  // as "Ja".
  SetMessages(cat, {"JN", "Ja", ""}, kQxinstCatalogue);
  EXPECT_EQ(Msg(cat, 2), "Ja");
  EXPECT_EQ(Msg(cat, 1), "");
  EXPECT_EQ(Msg(cat, 20), "");
}

TEST(MessageLinesTest, ACatalogueOfExactlyTheLimitHasNoSpareSlot) {
  std::vector<std::string> lines = {"YN"};
  // With the letters this makes 20 lines, the limit of kQxinstCatalogue, so message 20 is a line
  // of its own and slot 1 alone repeats it.
  for (int n = 2; n <= 20; ++n) lines.push_back("m" + std::to_string(n));
  MessageCatalogue cat;
  SetMessages(cat, lines, kQxinstCatalogue);
  EXPECT_EQ(Msg(cat, 19), "m19");
  EXPECT_EQ(Msg(cat, 20), "m20");
  EXPECT_EQ(Msg(cat, 1), "m20");
}

// A site's own catalogue, written before the suite added a message, has no line for it: the
// suite's wording stands in, not its last line.
TEST(MessageLinesTest, AMessageTheSuiteAddedKeepsItsWordingWhereACatalogueLacksIt) {
  struct Case {
    const ProgramCatalogue& program;
    int lines;  // the catalogue's, the letters included
    int added;
    const char* wording;
  };
  // 38 and 46 lines stop just short of the added message; 20 shows that a larger gap makes no
  // difference.
  const Case cases[] = {
      {kRunqxCatalogue, 38, 39, "The count must be 1 or more."},
      {kRunqxCatalogue, 20, 39, "The count must be 1 or more."},
      {kPromptsCatalogue, 46, 47,
       "Refused: that name is the label, the job or a file of the suite."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.file_name) + ", " + std::to_string(c.lines) + " lines");
    std::vector<std::string> lines = {"YN"};
    for (int n = 2; n <= c.lines; ++n) lines.push_back("line " + std::to_string(n));
    MessageCatalogue cat;
    SetMessages(cat, lines, c.program);
    EXPECT_EQ(Msg(cat, c.added), c.wording);
    const std::string last = "line " + std::to_string(c.lines);
    EXPECT_EQ(Msg(cat, c.lines), last);
    // Messages 40 and 48 lie beyond the file and have no added wording, so they hold the last
    // line.
    EXPECT_EQ(Msg(cat, c.added + 1), last) << "the other missing messages";
    EXPECT_EQ(Msg(cat, 1), last);
    // A catalogue that has the line says it its own way.
    lines.resize(static_cast<size_t>(c.added), "spare");
    // The list now has exactly c.added lines, so its last entry is the added message itself.
    // Filling the same cat again also shows that SetMessages replaces the earlier wording.
    lines.back() = "own wording";
    SetMessages(cat, lines, c.program);
    EXPECT_EQ(Msg(cat, c.added), "own wording");
  }
}

// The wording kept in the programs is the shipped catalogues' own.
TEST(MessageLinesTest, TheAddedWordingIsTheShippedCatalogues) {
  for (const ProgramCatalogue& program : {kRunqxCatalogue, kPromptsCatalogue}) {
    SCOPED_TRACE(program.file_name);
    std::istringstream in(
        host::testing::ReadFile(harness::SourcePath(std::string("data/") + program.file_name)));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line, '\n');) {
      // getline splits at LF, so the CR of a CR LF pair is still there and would make every
      // comparison fail.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    // Without this the loop below would pass without comparing anything if a table were empty.
    ASSERT_FALSE(program.added.empty());
    for (const AddedMessage& m : program.added) {
      // Must be an ASSERT, which leaves the test, because the next line indexes lines with this
      // number.
      ASSERT_LE(m.number, static_cast<int>(lines.size()));
      EXPECT_EQ(lines[m.number - 1], m.line) << "message " << m.number;
    }
  }
}

TEST(MessageLinesTest, NothingLoadedGivesAnEmptyText) { EXPECT_EQ(Msg(MessageCatalogue{}, 5), ""); }

}  // namespace
}  // namespace console
