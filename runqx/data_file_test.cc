#include "runqx/data_file.h"

#include "runqx/testing.h"

namespace runqx {
namespace {

using formats::testing::LabelField;
using formats::testing::MakeLabel;
using testing::RunqxTest;

class AdvanceSerialTest : public RunqxTest {};

TEST_F(AdvanceSerialTest, AdvancesByQuantityDuplicatesAndStep) {
  struct Case {
    int64_t quantity, dupes, step;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {25, 1, 1, "LOT !0001!", "LOT !0026!"},
      {25, 2, 1, "LOT !0001!", "LOT !0013!"},  // 25 div 2 = 12
      {25, 1, 1, "!99!", "!124!"},
      {3, 1, 1, "!9!", "!12!"},     // the width grows
      {3, 1, 1, "!007!", "!010!"},  // and keeps at least its old width
      {1, 1, 1, "A!5!B!7!", "A!6!B!7!"},
      {10, 1, 3, "X!0!", "X!30!"},
      {1, 1, 5, "!-3!", "!02!"},
      {1, 1, 1, "! 12!", "!013!"},  // leading blanks skipped; the width kept with zeros
      {0, 1, 1, "!0001!", "!0001!"},
      // Unchanged: no marks, one mark, empty serial, not a number.
      {5, 1, 1, "PLAIN", "PLAIN"},
      {5, 1, 1, "!12", "!12"},
      {5, 1, 1, "A!!B", "A!!B"},
      {5, 1, 1, "!12A!", "!12A!"},
      {5, 1, 1, "!12 !", "!12 !"},
      {5, 1, 1, "!-!", "!-!"},
      // No 16-bit arithmetic anywhere: 20000 labels at step 2 move the serial by 40000.
      {20000, 1, 2, "!00001!", "!40001!"},
      {32767, 1, 32767, "!0!", "!1073676289!"},
      {1000000, 3, 7, "!1!", "!2333332!"},
      // Serials past 32 bits advance too, instead of staying put and printing a number twice.
      {1, 1, 1, "!2147483646!", "!2147483647!"},  // up to 2^31 - 1
      {1, 1, 1, "!2147483647!", "!2147483648!"},  // across it
      {1, 1, 1, "!02147483647!", "!02147483648!"},
      {1, 1, 1, "!2147483648!", "!2147483649!"},  // from 2^31
      {1, 1, 1, "!4294967295!", "!4294967296!"},  // across 2^32
      {1, 1, 1, "!4294967296!", "!4294967297!"},
      {1, 1, 1, "!-2147483648!", "!-2147483647!"},
      {1, 1, 5, "!-2147483649!", "!-2147483644!"},   // below -2^31
      {3, 1, 1, "!99999999998!", "!100000000001!"},  // 11 digits, the most that advance
      {1, 1, 1, "!-9999999999!", "!-9999999998!"},
  };
  for (const Case& c : cases) {
    st_->Quantity = c.quantity;
    st_->IncDupes = c.dupes;
    st_->IncStep = c.step;
    EXPECT_EQ(AdvanceSerial(*st_, c.before), c.after)
        << c.before << " q" << c.quantity << " d" << c.dupes << " s" << c.step;
  }
  EXPECT_EQ(Transcript(), "");
}

TEST_F(AdvanceSerialTest, TwelveCharactersOrMoreAreLeftWithANotice) {
  st_->Quantity = 5;
  EXPECT_EQ(AdvanceSerial(*st_, "!123456789012!"), "!123456789012!");
  EXPECT_EQ(Transcript(), "[19]\r\n");
  ClearTranscript();
  EXPECT_EQ(AdvanceSerial(*st_, "!12345678901!"), "!12345678906!");
  EXPECT_EQ(Transcript(), "");
  // An 11-digit serial that grows to 12 digits is left from then on, with the notice.
  st_->Quantity = 1;
  std::string text = AdvanceSerial(*st_, "LOT !99999999999!");
  EXPECT_EQ(text, "LOT !100000000000!");
  EXPECT_EQ(Transcript(), "");
  EXPECT_EQ(AdvanceSerial(*st_, text), text);
  EXPECT_EQ(Transcript(), "[19]\r\n");
  ClearTranscript();
  EXPECT_EQ(AdvanceSerial(*st_, "!-99999999999!"), "!-99999999999!");  // 12 with the sign
  EXPECT_EQ(Transcript(), "[19]\r\n");
}

TEST(SerialIncrementTest, IsWideAndNeverDividesByZero) {
  EXPECT_EQ(SerialIncrement(20000, 1, 2), 40000);
  EXPECT_EQ(SerialIncrement(25, 2, 1), 12);
  EXPECT_EQ(SerialIncrement(INT64_MAX, 1, INT64_MAX), static_cast<__int128>(INT64_MAX) * INT64_MAX);
  EXPECT_EQ(SerialIncrement(5, 0, 1), 0);
}

TEST(ConvertNumberTest, SignDigitsAndRange) {
  EXPECT_EQ(ConvertNumber("12"), 12);
  EXPECT_EQ(ConvertNumber("  -7"), -7);
  EXPECT_EQ(ConvertNumber("+7"), 7);
  EXPECT_EQ(ConvertNumber("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(ConvertNumber("9223372036854775808"), std::nullopt);
  EXPECT_EQ(ConvertNumber("-9223372036854775808"), INT64_MIN);
  for (const char* bad : {"", " ", "-", "1-2", "12 ", "1@", "99999999999999999999"}) {
    EXPECT_EQ(ConvertNumber(bad), std::nullopt) << bad;
  }
}

// WriteBatch on an open data file, for a label of three fields: 1 ordinary, 2 serial, 3
// ordinary; field values set as the entry would have left them.
class WriteBatchTest : public RunqxTest {
 protected:
  void SetUp() override {
    st_->WorkLabel = MakeLabel("OUT.DAT", {{".10", ""}, {".10", ""}, {".10", ""}});
    st_->BaseLabel = MakeLabel("OUT.DAT", {{".10", "ACME"}, {".10", "LOT !0001!"}, {".10", "X"}});
    st_->job.PromptTable[1] = "Name:";
    st_->job.PromptTable[2] = "Lot:";
    st_->job.PromptTable[3] = "Size:";
    st_->data_file_name = "OUT.DAT";
    ASSERT_TRUE(dos().CreateText(st_->DataFile, "OUT.DAT"));
    SetValues("ACME", "LOT !0100!", "12\"X");
  }
  void SetValues(const std::string& a, const std::string& b, const std::string& c) {
    formats::SetDataText(st_->WorkLabel, 1, a);
    formats::SetDataText(st_->WorkLabel, 2, b);
    formats::SetDataText(st_->WorkLabel, 3, c);
  }
  // Runs WriteBatch on the typed keys; returns the bytes of the data file it left.
  std::string Batch(const std::string& typed, int expected_exit = -1) {
    EXPECT_EQ(Run(typed, WriteBatch), expected_exit);
    return Read("OUT.DAT");
  }
};

TEST_F(WriteBatchTest, TheExampleBlock) {
  st_->SerialPresent = true;
  st_->job.AskIncrements = 'Y';
  st_->FieldChanged[2] = true;
  EXPECT_EQ(Batch("25\r1\r\r"),
            "\"##25##\"\r\n:INCSTEP:1\r\n:INCDUPES:1\r\n:DATA:2:LOT !0100!\r\n"
            "\"ACME\"\r\n\"12\"\"X\"\r\n");
  EXPECT_EQ(st_->Quantity, 25);
  EXPECT_EQ(st_->IncStep, 1);
  EXPECT_EQ(st_->IncDupes, 1);
  EXPECT_EQ(Transcript(), "\r\n[27]25\r\n\r\n[35]1[36][37]\r\n");
}

TEST_F(WriteBatchTest, QuantityEntries) {
  struct Case {
    const char* typed;
    const char* lines;
    int64_t quantity;
  };
  const Case cases[] = {
      {"\r", "\"##1##\"\r\n", 1},
      {"10@3\r", "\"##10##\"\r\n\"@@3@@\"\r\n", 10},
      {"@\r", "\"##1##\"\r\n\"@@@@\"\r\n", 1},
      {"007\r", "\"##007##\"\r\n", 7},
      {"20000\r", "\"##20000##\"\r\n", 20000},
      {"2@@x\r", "\"##2##\"\r\n\"@@@@@\"\r\n", 2},  // x is not a count character
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(dos().CreateText(st_->DataFile, "OUT.DAT"));
    st_->Quantity = 99;
    std::string file = Batch(c.typed);
    EXPECT_EQ(file, std::string(c.lines) + "\"ACME\"\r\n\"12\"\"X\"\r\n") << c.typed;
    EXPECT_EQ(st_->Quantity, c.quantity) << c.typed;
    dos().Close(st_->DataFile);
  }
}

TEST_F(WriteBatchTest, NoIncrementQuestionsWithoutASerialNumberShown) {
  st_->job.AskIncrements = 'Y';
  st_->BaseLabel = MakeLabel("OUT.DAT", {{".10", "A"}, {".10", "B"}, {".10", "C"}});
  SetValues("A", "B", "C");
  EXPECT_EQ(Batch("3\r"), "\"##3##\"\r\n\"A\"\r\n\"B\"\r\n\"C\"\r\n");
  EXPECT_EQ(Transcript().find("[35]"), std::string::npos);
}

TEST_F(WriteBatchTest, UnchangedSerialWritesNoLineAndUnpromptedFieldsNone) {
  st_->SerialPresent = true;
  st_->job.PromptTable[3].clear();
  EXPECT_EQ(Batch("2\r"), "\"##2##\"\r\n\"ACME\"\r\n");
}

TEST_F(WriteBatchTest, CountsKeepTheirValueWhenTheEntryIsNoNumber) {
  st_->SerialPresent = true;
  st_->job.AskIncrements = 'Y';
  st_->IncStep = 4;
  st_->IncDupes = 6;
  EXPECT_EQ(Batch("5@\r1@2\r3@\r"),
            "\"##5##\"\r\n\"@@@@\"\r\n:INCSTEP:1@2\r\n:INCDUPES:3@\r\n\"ACME\"\r\n\"12\"\"X\"\r\n");
  EXPECT_EQ(st_->IncStep, 4);
  EXPECT_EQ(st_->IncDupes, 6);
  ASSERT_TRUE(dos().CreateText(st_->DataFile, "OUT.DAT"));
  Batch("5\r\r\r");
  EXPECT_EQ(st_->IncStep, 1);
  EXPECT_EQ(st_->IncDupes, 1);
}

TEST_F(WriteBatchTest, DuplicateCountZeroIsAskedAgain) {
  st_->SerialPresent = true;
  st_->job.AskIncrements = 'Y';
  EXPECT_EQ(Batch("40\r2\r0\r00\r4\r"),
            "\"##40##\"\r\n:INCSTEP:2\r\n:INCDUPES:4\r\n\"ACME\"\r\n\"12\"\"X\"\r\n");
  EXPECT_EQ(Transcript(), "\r\n[27]40\r\n\r\n[35]2[36]0\r\n[39][36]00\r\n[39][36]4[37]\r\n");
  EXPECT_EQ(st_->IncDupes, 4);
  st_->Quantity = 40;
  EXPECT_EQ(AdvanceSerial(*st_, "!0001!"), "!0021!");
}

// A site's own RUNQX.MSG of the older 38 lines has no line 39: the suite's wording answers a
// count of 0, not the catalogue's last line (the double-bar question).
TEST_F(WriteBatchTest, ASitesShorterCatalogueRefusesACountOfZeroInTheSuitesWords) {
  std::vector<std::string> site = testing::NumberedMessages();
  site.resize(38);
  console::SetMessages(st_->messages, site, console::kRunqxCatalogue);
  st_->SerialPresent = true;
  st_->job.AskIncrements = 'Y';
  Batch("40\r2\r0\r4\r");
  EXPECT_EQ(Transcript(),
            "\r\n[27]40\r\n\r\n[35]2[36]0\r\nThe count must be 1 or more.[36]4[37]\r\n");
}

TEST_F(WriteBatchTest, DoubleBarOnYesOnly) {
  st_->job.AskDoubleBar = 'Y';
  EXPECT_EQ(Batch("1\rxy"), "\"##1##\"\r\n\"ACME\"\r\n\"12\"\"X\"\r\n||\r\n");
  EXPECT_NE(Transcript().find("[38] "), std::string::npos);
  ASSERT_TRUE(dos().CreateText(st_->DataFile, "OUT.DAT"));
  EXPECT_EQ(Batch("1\rn"), "\"##1##\"\r\n\"ACME\"\r\n\"12\"\"X\"\r\n");
}

TEST_F(WriteBatchTest, ValuesAreWrittenAsEnteredWithQuotesDoubled) {
  SetValues("  two  blanks ", "", "\"\"");
  EXPECT_EQ(Batch("1\r"), "\"##1##\"\r\n\"  two  blanks \"\r\n\"\"\"\"\"\"\r\n");
}

TEST_F(WriteBatchTest, AWriteErrorStopsTheRunKeepingTheBlocksBefore) {
  // The first block goes through; the second block's write fails (short write or not) after
  // all its questions, or its push to the disk fails: the first block stays, and the error is
  // the data file's write error.
  const std::string first = "\"##3##\"\r\n\"ACME\"\r\n\"12\"\"X\"\r\n";
  const std::string second = "\"##4##\"\r\n\"ACME\"\r\n\"12\"\"X\"\r\n";
  struct Case {
    const char* what;
    long op;  // after the first block: 1 the write, 2 the push
    bool short_write;
    std::string left;
  };
  const Case cases[] = {
      {"write", 1, false, first},
      // What the system took of a failing write stays, as every written line did before.
      {"short write", 1, true, first + second.substr(0, second.size() / 2)},
      {"push to the disk", 2, false, first + second},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(dos().CreateText(st_->DataFile, "OUT.DAT"));
    ASSERT_EQ(Batch("3\r"), first);
    host::FaultPlan plan =
        host::FaultPlan::FailCall(dos().FileOperationCount() + c.op, host::kErrDiskFull);
    plan.short_write = c.short_write;
    dos().SetFaultPlan(plan);
    EXPECT_EQ(Batch("4\r", 0), c.left) << c.what;
    EXPECT_TRUE(Transcript().ends_with("[27]4\r\n[28]OUT.DAT[5]\r\n"))
        << c.what << ": " << Transcript();
    dos().SetFaultPlan({});
    dos().Close(st_->DataFile);
  }
}

TEST_F(WriteBatchTest, TheBlockIsOneWriteAndOnePush) {
  st_->SerialPresent = true;
  st_->job.AskIncrements = 'Y';
  st_->job.AskDoubleBar = 'Y';
  st_->FieldChanged[2] = true;
  const long before = dos().FileOperationCount(host::FileOp::kWrite);
  EXPECT_EQ(Batch("25@2\r1\r\ry"),
            "\"##25##\"\r\n\"@@2@@\"\r\n:INCSTEP:1\r\n:INCDUPES:1\r\n:DATA:2:LOT !0100!\r\n"
            "\"ACME\"\r\n\"12\"\"X\"\r\n||\r\n");
  EXPECT_EQ(dos().FileOperationCount(host::FileOp::kWrite) - before, 2);
}

}  // namespace
}  // namespace runqx
