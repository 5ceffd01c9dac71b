#include "runqx/field_entry.h"

#include "runqx/loading.h"
#include "runqx/testing.h"

namespace runqx {
namespace {

using formats::testing::LabelField;
using formats::testing::MakeLabel;
using testing::RunqxTest;

// In the line editor this key empties the line.
constexpr char kCtrlY[] = "\x19";

class FieldEntryTest : public RunqxTest {
 protected:
  // Loads a label of these fields, every field prompted as "Pi:" unless its prompt is "-".
  void Load(const std::vector<LabelField>& fields,
            const std::vector<std::string>& unprompted = {}) {
    Write("L.LBL", formats::testing::LabelBytes(MakeLabel("L.DAT", fields)));
    st_->job.LabelFileName = "L.LBL";
    for (size_t i = 1; i <= fields.size(); ++i)
      st_->job.PromptTable[i] = "P" + std::to_string(i) + ":";
    for (const std::string& n : unprompted) st_->job.PromptTable[std::stoi(n)].clear();
    ASSERT_EQ(Run("", LoadLabel), -1);
    ClearTranscript();
  }
  std::string Value(int i) const { return formats::DataText(st_->WorkLabel, i); }
  std::string Base(int i) const { return formats::DataText(st_->BaseLabel, i); }
  int Enter(const std::string& typed, int i) {
    return Run(typed, [i](RunqxState& st) { EnterField(st, i); });
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(FieldEntryTest, SerialFieldAnsweredNoKeepsItsText) {
  Load({{".10", "!0001!"}});
  // The x is no answer and is not echoed; the question waits on until the n.
  EXPECT_EQ(Enter("xn", 1), -1);
  EXPECT_EQ(Value(1), "!0001!");
  EXPECT_FALSE(st_->FieldChanged[1]);
  EXPECT_TRUE(st_->SerialPresent);
  EXPECT_EQ(Transcript(), "!0001!\r\n[34]\r\n");
}

TEST_F(FieldEntryTest, SerialEntriesAreMarkedAndPadded) {
  struct Case {
    const char* designed;
    const char* typed;
    const char* result;
  };
  // Padding counts the marks and any text around them: 5 becomes !5!, three characters, and gets
  // three zeros to reach the six of !0001!.
  const Case cases[] = {
      {"!0001!", "5", "!0005!"},        {"LOT !0001!", "LOT !77!", "LOT !0077!"},
      {"!0001!", "123456", "!123456!"},  // neither cut nor refused
      {"!0001!", "!42", "!0042!"},      {"!0001!", "42!", "!0042!"},
      {"AB!01!", "x!7!y", "x!07!y"},
  };
  for (const Case& c : cases) {
    Load({{"C39", c.designed}});
    EXPECT_EQ(Enter(std::string("y") + c.typed + "\r", 1), -1) << c.typed;
    EXPECT_EQ(Value(1), c.result) << c.typed;
    EXPECT_EQ(Base(1), c.result) << c.typed;  // the new start of the later batches
    EXPECT_TRUE(st_->FieldChanged[1]);
  }
  // An empty entry becomes one mark that serves as both ends, then five zeros fill it up to 6.
  EXPECT_EQ(MarkSerialEntry("", 6), "!00000");
  EXPECT_EQ(MarkSerialEntry("!", 3), "!00");
}

TEST_F(FieldEntryTest, SerialQuestionShowsTheDefaultThenTheEntry) {
  Load({{".10", "!0001!"}});
  Enter("y9\r", 1);
  // The default is shown at once and the first typed character replaces it.
  EXPECT_EQ(Transcript(), "!0001!\r\n[34]\r\nP1: !0001!\b \b\b \b\b \b\b \b\b \b\b \b9\r\n");
}

TEST_F(FieldEntryTest, OrdinaryFieldDefaultsFollowTheBatches) {
  Load({{".10", "ACME"}});
  // LoadLabel emptied the WorkLabel text, so the first default comes from BaseLabel.
  EXPECT_EQ(Enter("\r", 1), -1);
  EXPECT_EQ(Value(1), "ACME");
  EXPECT_EQ(Enter("BOLT\r", 1), -1);
  EXPECT_EQ(Value(1), "BOLT");
  EXPECT_EQ(Enter("\r", 1), -1);  // the previous batch's value
  EXPECT_EQ(Value(1), "BOLT");
  EXPECT_EQ(Enter(std::string(kCtrlY) + "\r", 1), -1);
  EXPECT_EQ(Value(1), "");
  EXPECT_EQ(Enter("\r", 1), -1);  // an emptied value brings the designed text back
  EXPECT_EQ(Value(1), "ACME");
}

TEST_F(FieldEntryTest, EntryIsLimitedToTheFieldSize) {
  Load({{".10", "ABCDE"}});
  EXPECT_EQ(st_->FieldSizes[1], 5);
  EXPECT_EQ(Enter("ABCDEFGH\r", 1), -1);
  EXPECT_EQ(Value(1), "ABCDE");
}

TEST_F(FieldEntryTest, RefusedValuesAreAskedAgainWithTheRefusedValueAsDefault) {
  Load({{"UPA", "0123456789012", "2"}});
  // The second Enter sends the refused ten digits again unchanged, so the error shows twice before
  // the thirteen digits pass.
  EXPECT_EQ(Enter("0123456789\r\r0123456789012\r", 1), -1);
  EXPECT_EQ(Value(1), "0123456789012");
  EXPECT_EQ(Count(Transcript(), "[14]UPA+2[16]13[17]\r\n"), 2u);
  // The third prompt offers the refused value.
  EXPECT_NE(Transcript().find("[17]\r\nP1: 0123456789\b"), std::string::npos) << Transcript();
}

TEST_F(FieldEntryTest, LineEndsAndCtrlZCannotBeEnteredEvenLiterally) {
  // Size 4 leaves room after the X, so a CR or LF let in would show up in the value.
  Load({{"PIC", "ABCD"}});
  // Ctrl-P takes the next key literally: CR, LF and Ctrl-Z are still left out, Ctrl-A not.
  EXPECT_EQ(Enter("X\x10\r\x10\n\x10\x1a\x10\x01\r", 1), -1);
  EXPECT_EQ(Value(1), "X\x01");
}

class ReviewTest : public FieldEntryTest {
 protected:
  void LoadMany(int n) {
    std::vector<LabelField> fields;
    for (int i = 1; i <= n; ++i) fields.emplace_back("PIC", "DESIGN");
    Load(fields);
    // Values unlike the designed text show that the review reads WorkLabel, which LoadLabel left
    // empty.
    for (int i = 1; i <= n; ++i) formats::SetDataText(st_->WorkLabel, i, "V" + std::to_string(i));
  }
  int Review(const std::string& typed) { return Run(typed, ReviewFields); }
};

TEST_F(ReviewTest, TwentyFieldsToAPage) {
  LoadMany(25);
  EXPECT_EQ(Review("\r\r"), -1);
  const std::string& t = Transcript();
  EXPECT_EQ(Count(t, "[25]"), 2u);
  size_t second_page = t.find("[25]");
  EXPECT_EQ(Count(t.substr(0, second_page), "[22]"), 20u);
  EXPECT_EQ(Count(t.substr(second_page), "[22]"), 5u);
  EXPECT_NE(t.find("[22] 1[23]V1[24]\r\n"), std::string::npos);
  EXPECT_NE(t.find("[22]25[23]V25[24]\r\n"), std::string::npos);
  // 21 is the length of the last row and the blank line before [25], so the prompt follows field
  // 20 directly.
  EXPECT_EQ(t.find("[22]20[23]V20[24]\r\n\r\n[25]") + 21, second_page);
}

TEST_F(ReviewTest, UnpromptedSkippedAndTheSamePageAgainAfterAnyNumber) {
  LoadMany(8);
  st_->job.PromptTable[7].clear();
  // 7: unprompted, 99 and -1: no field; each shows the page again without asking anything.
  EXPECT_EQ(Review("7\r99\r-1\r\r"), -1);
  EXPECT_EQ(Count(Transcript(), "[25]"), 4u);
  EXPECT_EQ(Count(Transcript(), "[22]"), 4u * 7u);
  EXPECT_EQ(Transcript().find("P7:"), std::string::npos);
  EXPECT_EQ(Transcript().find("[22] 7"), std::string::npos);
}

TEST_F(ReviewTest, ANumberEntersThatFieldAgain) {
  LoadMany(3);
  // The 2 picks the field, NEW is its entry, and the last Enter leaves the single page.
  EXPECT_EQ(Review("2\rNEW\r\r"), -1);
  EXPECT_EQ(Value(2), "NEW");
  EXPECT_NE(Transcript().find("[22] 2[23]NEW[24]"), std::string::npos);
}

TEST_F(ReviewTest, EscTurnsThePageWhateverWasTyped) {
  LoadMany(3);
  EXPECT_EQ(Review("2\x1b"), -1);
  EXPECT_EQ(Count(Transcript(), "[25]"), 1u);
  EXPECT_EQ(Transcript().find("P2:"), std::string::npos);
}

TEST_F(ReviewTest, ALabelWithoutFieldsStillAsksOnce) {
  Load({});
  // The 5 names no field; the page loop ends after one pass because field 1 is already past the
  // count of 0.
  EXPECT_EQ(Review("5\r"), -1);
  EXPECT_EQ(Transcript(), "\r\n\r\n[25]5\r\n");
}

}  // namespace
}  // namespace runqx
