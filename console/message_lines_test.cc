/*
 * Checks how a raw line becomes a message and how messages are numbered. The line cases call
 * MessageFromLine alone; the others fill a catalogue in memory with SetMessages and look texts up
 * with Msg, so no catalogue file is needed. The first line gives the yes and no letters, and the
 * last one doubles as the text for numbers that have none.
 */
#include <gtest/gtest.h>

#include "console/message_catalogue.h"

namespace console {
namespace {

TEST(MessageLinesTest, LineRules) {
  struct Case {
    std::string line, message;
  };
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
  EXPECT_EQ(Msg(cat, 4), "??");
  EXPECT_EQ(Msg(cat, 5), "??");
  EXPECT_EQ(Msg(cat, 100), "??");
  EXPECT_EQ(Msg(cat, 101), "??");
  EXPECT_EQ(Msg(cat, 0), "??");
  EXPECT_EQ(Msg(cat, -3), "??");
}

TEST(MessageLinesTest, EmptyLastLineIsTheTextForMissingMessages) {
  MessageCatalogue cat;
  // An empty last line still counts: it fills the missing numbers with an empty text, and Msg does
  // not fall back to "Ja".
  SetMessages(cat, {"JN", "Ja", ""}, kQxinstCatalogue);
  EXPECT_EQ(Msg(cat, 2), "Ja");
  EXPECT_EQ(Msg(cat, 1), "");
  EXPECT_EQ(Msg(cat, 20), "");
}

TEST(MessageLinesTest, ACatalogueOfExactlyTheLimitHasNoSpareSlot) {
  std::vector<std::string> lines = {"YN"};
  for (int n = 2; n <= 20; ++n) lines.push_back("m" + std::to_string(n));
  MessageCatalogue cat;
  SetMessages(cat, lines, kQxinstCatalogue);
  EXPECT_EQ(Msg(cat, 19), "m19");
  EXPECT_EQ(Msg(cat, 20), "m20");
  EXPECT_EQ(Msg(cat, 1), "m20");
}

TEST(MessageLinesTest, NothingLoadedGivesAnEmptyText) { EXPECT_EQ(Msg(MessageCatalogue{}, 5), ""); }

}  // namespace
}  // namespace console
