/*
 * Tests the field rules, the walk over a label and the editor of a single prompt. Two tests call
 * the rules directly on a label of one field; the others set st_->Label, run a function with
 * scripted keys through Run and check the transcript or job.PromptTable. A message shows in the
 * transcript as its number in brackets, so "[11]1[12]" is message 11, the field number and message
 * 12. Run gives -1 when the function simply returns.
 */
#include "prompts/field_walk.h"

#include "prompts/testing.h"

namespace prompts {
namespace {

using formats::testing::LabelField;
using formats::testing::MakeLabel;
using testing::PromptsTest;

// A scripted keyboard has every key waiting, so Esc stands alone only as the last key.
const std::string kEsc = "\x1b";

// The cases pin three grounds for a skip: an upper-case D or F anywhere in the options, a text
// that ends in @ and holds another @ before it, and certain codes in upper case. "x@y@" shows that
// the first @ need not open the text, "@NAME@ " that the second must close it.
TEST(SkipRulesTest, FieldsWithoutOperatorInputAndTheirNearMisses) {
  struct Case {
    LabelField field;
    bool skipped;
  };
  const Case cases[] = {
      {{"C39", "ABC"}, false},      {{"C39", "ABC", "D"}, true},  {{"C39", "ABC", "2F"}, true},
      {{"C39", "ABC", "d"}, false}, {{"C39", "ABC", "f"}, false}, {{"C39", "@NAME@"}, true},
      {{"C39", "x@y@"}, true},      {{"C39", "@@"}, true},        {{"C39", "@"}, false},
      {{"C39", "@NAME"}, false},    {{"C39", "NAME@"}, false},    {{"C39", "@NAME@ "}, false},
      {{"C39", ""}, false},         {{"HED", "Title"}, true},     {{"hed", "Title"}, false},
      {{"NOT", "note"}, true},      {{"HZL", ""}, true},          {{"VTL", ""}, true},
      {{"VT", ""}, false},          {{"E13", "123", "5"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.code + "/" + c.field.options + "/" + c.field.text);
    // Fields are numbered from 1, so the label's only field is field 1.
    EXPECT_EQ(SkippedField(MakeLabel("", {c.field}), 1), c.skipped);
  }
}

// The marks need nothing between or around them, so "!!" counts, while a single mark at either end
// does not.
TEST(SerialFieldTest, TwoMarksAnywhere) {
  const std::pair<std::string, bool> cases[] = {
      {"LOT !0001!", true}, {"!!", true}, {"A!B!C", true},  {"!12", false},
      {"12!", false},       {"", false},  {"a!b!c!", true},
  };
  for (const auto& [text, serial] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IsSerialField(MakeLabel("", {{"   ", text}}), 1), serial);
  }
}

class FieldWalkTest : public PromptsTest {};

// Field 2 is skipped for its code and field 4 for its text. Neither takes a key, so the second
// typed prompt goes to field 3. The table is indexed by field number and not packed: entry 2 stays
// empty.
TEST_F(FieldWalkTest, WalkShowsHeaderSkipLinesAndFieldLines) {
  st_->Label = MakeLabel("", {{"C39", "A1", "", 1.5, 0.25},
                              {"HED", "Title"},
                              {"E13", "123", "2", 12.75, -3.5},
                              {"C39", "@REF@"}});
  EXPECT_EQ(Run("Part\rSize\r", WalkFields), -1);
  EXPECT_EQ(Transcript(),
            "\r\n[23]65[24]\r\n\r\n[25]4[27]\r\n"
            "\r\n[11]1[12]C39[13]1.50[14]0.25[15]\r\n[20]\r\n>Part\r\n"
            "\r\n[11]2[28]\r\n"
            "\r\n[11]3[12]E13[13]12.75[14]-3.50[15]\r\n[20]\r\n>Size\r\n"
            "\r\n[11]4[28]\r\n");
  EXPECT_EQ(st_->job.PromptTable[1], "Part");
  EXPECT_EQ(st_->job.PromptTable[2], "");
  EXPECT_EQ(st_->job.PromptTable[3], "Size");
  EXPECT_FALSE(st_->SerialSeen);
}

// Label measures are often eighths of an inch: their halves round away from zero, as people
// round, and a value that rounds to nothing has no sign.
TEST_F(FieldWalkTest, MeasuresRoundHalvesAwayFromZero) {
  // 0.125, 0.625 and -3.125 are exact in binary and so true halves; rounding to even would give
  // 0.12, 0.62 and -3.12. 2.375 comes out as 2.38 either way.
  const std::pair<double, std::string> cases[] = {
      {0.125, "0.13"},  {0.625, "0.63"},   {2.375, "2.38"},     {-3.125, "-3.13"},
      {-0.001, "0.00"}, {1.0 / 3, "0.33"}, {1234.5, "1234.50"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    Restart();
    st_->Label = MakeLabel("", {{"C39", "A", "", value, value}});
    Run("x\r", [](PromptsState& st) { EditFieldPrompt(st, 1); });
    // The value was given as both measures, so one search checks both.
    EXPECT_TRUE(Shown("[13]" + text + "[14]" + text + "[15]")) << Transcript();
  }
}

// Message 26 follows a count of exactly one, message 27 a count of zero. The HZL field takes no
// input, so the walk ends without a key.
TEST_F(FieldWalkTest, HeaderCountsOneFieldAndNone) {
  st_->Label = MakeLabel("", {{"HZL"}});
  Run("", WalkFields);
  EXPECT_TRUE(Shown("[25]1[26]\r\n"));
  Restart();
  st_->Label = MakeLabel("", {});
  EXPECT_EQ(Run("", WalkFields), -1);
  EXPECT_EQ(Transcript(), "\r\n[23]65[24]\r\n\r\n[25]0[27]\r\n");
}

// Each of the two empty entries brings message 21 and another try; the third entry is taken.
// Message 22 belongs to serial fields and must not appear.
TEST_F(FieldWalkTest, PlainFieldCannotBeLeftWithoutAPrompt) {
  st_->Label = MakeLabel("", {{"C39", "A"}});
  EXPECT_EQ(Run("\r\rName\r", [](PromptsState& st) { EditFieldPrompt(st, 1); }), -1);
  EXPECT_EQ(Count("[21]\r\n"), 2u);
  EXPECT_FALSE(Shown("[22]"));
  EXPECT_EQ(st_->job.PromptTable[1], "Name");
}

TEST_F(FieldWalkTest, SerialFieldQuestionAndItsWaysOut) {
  struct Case {
    std::string typed;
    std::string prompt;
    std::string shown;
  };
  // "yX" passes over y and answers no with X. After J, Esc ends the entry with what was typed so
  // far: nothing, or "Lo". An empty Enter is refused with messages 21 and 22, after which Esc
  // still leaves.
  const Case cases[] = {
      // The catalogue's letters (J yes, X no) answer, in either case; Y and N are not letters here.
      {"yX", "", "[18]X\r\n"},
      {"nj"
       "Lot\r",
       "Lot", "[18]J\r\n[19]\r\n>Lot\r\n"},
      {"J" + kEsc, "", "[19]\r\n>\r\n"},
      {"J\r" + kEsc, "", "[21][22]\r\n>\r\n"},
      {"JLo" + kEsc, "Lo", ">Lo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Restart();
    st_->Label = MakeLabel("", {{"   ", "LOT !0001!"}});
    EXPECT_EQ(Run(c.typed, [](PromptsState& st) { EditFieldPrompt(st, 1); }), -1);
    // The flag is set even when the question is answered no; ReviewPrompts asks the increments
    // question because of it.
    EXPECT_TRUE(st_->SerialSeen);
    EXPECT_EQ(st_->job.PromptTable[1], c.prompt);
    // The three blanks after [12] are the field's code.
    EXPECT_TRUE(Shown("[11]1[12]   [13]0.00[14]0.00[15]\r\n[16]LOT !0001![17]\r\n"))
        << Transcript();
    EXPECT_TRUE(Shown(c.shown)) << Transcript();
  }
}

// The old prompt is offered as the default. A letter as first key replaces it whole, while a
// backspace edits it: "Keep" loses its p, and s makes it "Kees".
TEST_F(FieldWalkTest, ExistingPromptIsShownAndFirstKeyReplacesIt) {
  st_->Label = MakeLabel("", {{"C39", "A"}, {"C39", "B"}});
  st_->job.PromptTable[1] = "Old";
  st_->job.PromptTable[2] = "Keep";
  Run("New\r", [](PromptsState& st) { EditFieldPrompt(st, 1); });
  Run("\x08s\r", [](PromptsState& st) { EditFieldPrompt(st, 2); });
  EXPECT_EQ(st_->job.PromptTable[1], "New");
  EXPECT_EQ(st_->job.PromptTable[2], "Kees");
  EXPECT_TRUE(Shown(">Old"));
}

TEST_F(FieldWalkTest, PromptsHoldNoLineEndsAndAtMost65Characters) {
  st_->Label = MakeLabel("", {{"C39", "A"}});
  // Ctrl-P stands before CR, LF and Ctrl-Z, and none of them ends the entry or gets into the
  // prompt. ABC and 62 of the 70 x fill the 65 characters; the other 8 are dropped.
  std::string typed = "A\x10\rB\x10\nC\x10\x1a" + std::string(70, 'x') + "\r";
  Run(typed, [](PromptsState& st) { EditFieldPrompt(st, 1); });
  EXPECT_EQ(st_->job.PromptTable[1], "ABC" + std::string(62, 'x'));
}

// Unlike a plain field's prompt, an empty text is taken at the first Enter, without message 21.
TEST_F(FieldWalkTest, LaunchOptionsMayBeEmpty) {
  EXPECT_EQ(Run("\r", EnterLaunchOptions), -1);
  EXPECT_EQ(Transcript(), "\r\n[10]\r\n");
  EXPECT_EQ(st_->job.PromptTable[0], "");
  Run("/X /Y\r", EnterLaunchOptions);
  EXPECT_EQ(st_->job.PromptTable[0], "/X /Y");
}

}  // namespace
}  // namespace prompts
