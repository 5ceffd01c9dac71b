#include "prompts/designer_test_util.h"

namespace prompts {
namespace {

using formats::testing::MakeLabel;
using testing::DesignerTest;

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A job for a label of `count` fields: letters, reserved lines, launch options, prompts.
std::string JobBytes(const std::string& label, const std::string& count, char bar, char incr,
                     const std::vector<std::string>& prompts) {
  std::vector<std::string> lines = {label, count, std::string(1, bar), std::string(1, incr)};
  for (int i = 0; i < 8; ++i) lines.push_back(" ");
  lines.insert(lines.end(), prompts.begin(), prompts.end());
  return Lines(lines);
}

class JobLoadTest : public DesignerTest {};

TEST_F(JobLoadTest, NameFromTheCommandLineOrAsked) {
  WriteFile("J1", JobBytes("L1.LBL", "1", 'Y', 'N', {"", "Name"}));
  struct Case {
    std::vector<std::string> args;
    std::string typed;
    size_t asked;
  };
  const Case cases[] = {
      {{"/e"}, "T:J1\r", 1},          {{"/e", "T:J1"}, "", 0},     {{"T:J1", "/E"}, "", 0},
      {{"T:L", "T:J1", "/e"}, "", 0}, {{"/e", "/E"}, "T:J1\r", 1},  // the switch text itself is
                                                                    // tried as the name first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    Reset(c.args);
    d_->EditMode = true;
    EXPECT_EQ(Run(c.typed, LoadJobForEdit), -1);
    EXPECT_EQ(Count("{46}"), c.asked);
    EXPECT_EQ(d_->LabelFileName, "L1.LBL");
    EXPECT_EQ(d_->PromptTable[1], "Name");
  }
}

TEST_F(JobLoadTest, MissingFileAsksAgainAsOftenAsNeeded) {
  WriteFile("J1", JobBytes("L1.LBL", "2", 'y', 'Y', {"/Q", "One", "Two"}));
  EXPECT_EQ(Run("T:NONE\rT:NOPE\r\rT:J1\r", LoadJobForEdit), -1);
  EXPECT_EQ(Out(), "\r\n{46}T:NONE\r\n{8}{46}T:NOPE\r\n{8}{46}\r\n{46}T:J1\r\n");
  EXPECT_EQ(d_->LabelFileName, "L1.LBL");
  EXPECT_EQ(formats::FieldCount(d_->Label), 2);
  EXPECT_EQ(d_->AskDoubleBar, 'y');
  EXPECT_EQ(d_->AskIncrements, 'Y');
  EXPECT_EQ(d_->PromptTable[0], "/Q");
  EXPECT_EQ(d_->PromptTable[2], "Two");
  // Nothing else of the label is there in edit mode.
  formats::LabelRecord expected;
  formats::SetFieldCount(expected, 2);
  EXPECT_EQ(d_->Label.image, expected.image);
}

TEST_F(JobLoadTest, BadCountOffersAnotherName) {
  WriteFile("BAD", Lines({"L9.LBL", "12x", "Y", "Y"}));
  WriteFile("J1", JobBytes("L1.LBL", "1", 'N', 'N', {"", "Name"}));
  EXPECT_EQ(Run("T:BAD\rJT:J1\r", LoadJobForEdit), -1);
  EXPECT_TRUE(Shown("{46}T:BAD\r\n{38}T:BAD{4}\r\n{41}J\r\n{46}T:J1\r\n")) << Out();
  EXPECT_EQ(d_->LabelFileName, "L1.LBL");
  EXPECT_EQ(d_->PromptTable[1], "Name");
}

TEST_F(JobLoadTest, NoAfterAReadErrorGoesOnWithWhatWasRead) {
  WriteFile("BAD", Lines({"L9.LBL", "", "Y"}));  // the count runs into the letter line
  EXPECT_EQ(Run("T:BAD\rX", LoadJobForEdit), -1);
  EXPECT_TRUE(Out().ends_with("{38}T:BAD{4}\r\n{41}X\r\n")) << Out();
  EXPECT_EQ(d_->LabelFileName, "L9.LBL");
  EXPECT_EQ(formats::FieldCount(d_->Label), 0);
}

TEST_F(JobLoadTest, FileEndingAfterTheReservedLinesLoadsQuietly) {
  WriteFile("SHORT", JobBytes("L1.LBL", "3", 'N', 'N', {}));
  EXPECT_EQ(Run("T:SHORT\r", LoadJobForEdit), -1);
  EXPECT_FALSE(Shown("{38}"));
  EXPECT_EQ(formats::FieldCount(d_->Label), 3);
  for (const std::string& prompt : d_->PromptTable) EXPECT_EQ(prompt, "");
}

// The supervisor's road: one prompt of a serial job changed in edit mode keeps the operator's
// step and duplicate questions.
TEST_F(JobLoadTest, EditingAPromptKeepsTheJobsOptions) {
  WriteFile("J1", JobBytes("L1.LBL", "2", 'N', 'Y', {"/Q", "Lot:", "Part:"}));
  Reset({"/e", "T:J1"});
  EXPECT_EQ(RunAll("2\rPart number:\r\rnJ"), 0);
  EXPECT_EQ(ReadFile("J1"), JobBytes("L1.LBL", "2", 'N', 'Y', {"/Q", "Lot:", "Part number:"}));
}

class JobSaveTest : public DesignerTest {
 protected:
  void ThreeFieldJob() {
    d_->LabelFileName = "T:SHIP.LBL";
    d_->Label = MakeLabel("", {{"C39", "A"}, {"HED", "B"}, {"C39", "C"}});
    d_->PromptTable[0] = "/X";
    d_->PromptTable[1] = "Part";
    d_->PromptTable[3] = "Lot";
    d_->PromptTable[4] = "beyond the count, never written";
    d_->AskDoubleBar = 'Y';
    d_->AskIncrements = 'N';
  }
  const std::string kThreeFieldBytes =
      JobBytes("T:SHIP.LBL", "3", 'Y', 'N', {"/X", "Part", "", "Lot"});
};

TEST_F(JobSaveTest, WritesTheJobLinesExactly) {
  Reset({"T:SHIP.LBL", "T:JOB"});
  ThreeFieldJob();
  EXPECT_EQ(Run("", SaveJob), -1);
  EXPECT_EQ(ReadFile("JOB"), kThreeFieldBytes);
  EXPECT_EQ(Out(), "\r\n\r\n{39}T:JOB{40}\r\n");
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"JOB"});
}

TEST_F(JobSaveTest, NoFieldsGivesThirteenLines) {
  Reset({"T:L", "T:JOB"});
  d_->LabelFileName = "T:L";
  d_->Label = MakeLabel("", {});
  d_->AskDoubleBar = 'N';
  d_->AskIncrements = 'N';
  Run("", SaveJob);
  EXPECT_EQ(ReadFile("JOB"), JobBytes("T:L", "0", 'N', 'N', {""}));
}

TEST_F(JobSaveTest, NameFromTheCommandLineOrAsked) {
  struct Case {
    std::vector<std::string> args;
    bool edit;
    bool asked;
  };
  const Case cases[] = {
      {{}, false, true},
      {{"T:L"}, false, true},
      {{"T:L", "T:JOB"}, false, false},
      {{"T:L", "T:JOB", "more"}, false, false},
      {{"/e"}, true, true},
      {{"/e", "T:JOB"}, true, false},
      {{"T:JOB", "/e"}, true, false},
      {{"/e", "/E"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.args.size()) + (c.edit ? " edit" : ""));
    std::filesystem::remove(HostPath("JOB"));
    Reset(c.args);
    ThreeFieldJob();
    d_->EditMode = c.edit;
    EXPECT_EQ(Run(c.asked ? "T:JOB\r" : "", SaveJob), -1);
    EXPECT_EQ(Shown("{34}"), c.asked);
    EXPECT_EQ(ReadFile("JOB"), kThreeFieldBytes);
  }
}

TEST_F(JobSaveTest, ExistingFileIsReplacedOnlyOnYes) {
  WriteFile("JOB", "old job\r\n");
  Reset({"T:L", "T:JOB"});
  ThreeFieldJob();
  EXPECT_EQ(Run("XT:OTHER\r", SaveJob), -1);
  EXPECT_EQ(Out(), "\r\n\r\n{35}T:JOB{36}X\r\n{34}T:OTHER\r\n{39}T:OTHER{40}\r\n");
  EXPECT_EQ(ReadFile("JOB"), "old job\r\n");
  EXPECT_EQ(ReadFile("OTHER"), kThreeFieldBytes);

  Reset({"T:L", "T:JOB"});
  ThreeFieldJob();
  EXPECT_EQ(Run("yj", SaveJob), -1);  // y is no answer with the letters J and X
  EXPECT_TRUE(Shown("{35}T:JOB{36}J\r\n{39}T:JOB{40}\r\n"));
  EXPECT_EQ(ReadFile("JOB"), kThreeFieldBytes);
}

TEST_F(JobSaveTest, CreateFailureOffersAnotherName) {
  Reset({"T:L", "T:NODIR\\JOB"});
  ThreeFieldJob();
  EXPECT_EQ(Run("JT:JOB\r", SaveJob), -1);
  EXPECT_EQ(Out(), "\r\n\r\n{37}T:NODIR\\JOB{4}\r\n{41}J\r\n{34}T:JOB\r\n{39}T:JOB{40}\r\n");
  EXPECT_EQ(ReadFile("JOB"), kThreeFieldBytes);

  Reset({"T:L", "T:NODIR\\JOB"});
  ThreeFieldJob();
  EXPECT_EQ(Run("X", SaveJob), -1);
  EXPECT_TRUE(Out().ends_with("{41}X\r\n"));
  EXPECT_FALSE(Shown("{39}"));
}

TEST_F(JobSaveTest, FailureAnywhereKeepsTheOldJobWhole) {
  WriteFile("JOB", "old job\r\n");
  Reset({"T:L", "T:JOB"});
  ThreeFieldJob();
  Run("J", SaveJob);
  const long operations = dos_->FileOperationCount();
  // Let each file operation of the save fail in turn, a write after writing half its bytes.
  for (long n = 1; n <= operations; ++n) {
    SCOPED_TRACE(n);
    WriteFile("JOB", "old job\r\n");
    Reset({"T:L", "T:JOB"});
    ThreeFieldJob();
    host::FaultPlan plan;
    plan.fail_at = n;
    plan.short_write = true;
    dos_->SetFaultPlan(plan);
    int exit = Run("JX", SaveJob);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"JOB"});
    std::string job = ReadFile("JOB");
    if (exit != -1) {
      // Closing the probed file is fatal, as every unhandled close.
      EXPECT_TRUE(Shown("Runtime error 101 at SaveJob."));
      EXPECT_EQ(job, "old job\r\n");
    } else if (Shown("{39}")) {
      // Only a failed existence test lets the save through, without the question.
      EXPECT_FALSE(Shown("{35}"));
      EXPECT_EQ(job, kThreeFieldBytes);
    } else {
      EXPECT_TRUE(Shown("{37}T:JOB{4}\r\n{41}X\r\n") || Shown("{38}T:JOB{4}\r\n{41}X\r\n"))
          << Out();
      // The old job, or the new one whole when only the sync after the rename failed.
      EXPECT_TRUE(job == "old job\r\n" || (n == operations && job == kThreeFieldBytes)) << job;
    }
  }
}

}  // namespace
}  // namespace prompts
