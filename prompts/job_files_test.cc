/*
 * Tests loading a job for editing and saving it, down to the bytes of the file, and what a failed
 * save leaves behind. Write and Read reach the files that the code under test names on drive T:,
 * so Write("J1") makes the file opened as T:J1. JobBytes builds a job file from the label name,
 * the prompts from entry 0 on and the two option letters; it is input for the load tests and the
 * expected result for the save tests. Restart begins a case afresh with its own arguments, so the
 * label and job are filled in after it.
 */
#include <filesystem>

#include "formats/testing/job_builder.h"
#include "prompts/job_load.h"
#include "prompts/job_save.h"
#include "prompts/program.h"
#include "prompts/testing.h"

namespace prompts {
namespace {

using formats::testing::MakeLabel;
using testing::PromptsTest;

using formats::testing::DosLines;
using formats::testing::JobBytes;

class JobLoadTest : public PromptsTest {};

TEST_F(JobLoadTest, NameFromTheCommandLineOrAsked) {
  Write("J1", JobBytes("L1.LBL", {"", "Name"}, 'Y', 'N'));
  struct Case {
    std::vector<std::string> args;
    std::string typed;
    size_t asked;
  };
  // With two or more arguments the second is the name, unless it is the switch; then the first is
  // taken. "/e" alone gives no name, so the question comes at once.
  const Case cases[] = {
      {{"/e"}, "T:J1\r", 1},          {{"/e", "T:J1"}, "", 0},     {{"T:J1", "/E"}, "", 0},
      {{"T:L", "T:J1", "/e"}, "", 0}, {{"/e", "/E"}, "T:J1\r", 1},  // the switch text itself is
                                                                    // tried as the name first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    Restart({.args = c.args});
    // LoadJobForEdit runs here without the start-up of DesignJob, so the test sets the flag
    // itself.
    st_->EditMode = true;
    EXPECT_EQ(Run(c.typed, LoadJobForEdit), -1);
    EXPECT_EQ(Count("[46]"), c.asked);
    EXPECT_EQ(st_->job.LabelFileName, "L1.LBL");
    EXPECT_EQ(st_->job.PromptTable[1], "Name");
  }
}

// Each of the two missing files brings message 8 before the next question. The empty answer does
// not: AskFileName asks again by itself, without a try at opening a file.
TEST_F(JobLoadTest, MissingFileAsksAgainAsOftenAsNeeded) {
  Write("J1", JobBytes("L1.LBL", {"/Q", "One", "Two"}, 'y', 'Y'));
  EXPECT_EQ(Run("T:NONE\rT:NOPE\r\rT:J1\r", LoadJobForEdit), -1);
  EXPECT_EQ(Transcript(), "\r\n[46]T:NONE\r\n[8][46]T:NOPE\r\n[8][46]\r\n[46]T:J1\r\n");
  EXPECT_EQ(st_->job.LabelFileName, "L1.LBL");
  EXPECT_EQ(formats::FieldCount(st_->Label), 2);
  // Loading keeps the letter as it stands in the file, lower case included.
  EXPECT_EQ(st_->job.AskDoubleBar, 'y');
  EXPECT_EQ(st_->job.AskIncrements, 'Y');
  EXPECT_EQ(st_->job.PromptTable[0], "/Q");
  EXPECT_EQ(st_->job.PromptTable[2], "Two");
  // Nothing else of the label is there in edit mode.
  formats::LabelRecord expected;
  // Comparing the whole image catches a change to any byte of the record other than the count.
  formats::SetFieldCount(expected, 2);
  EXPECT_EQ(st_->Label.image, expected.image);
}

// Letters after the digits or a dollar sign before them make the count unreadable. J leads back to
// the name question, and the second file replaces the label name that the first one left in the
// job.
TEST_F(JobLoadTest, BadCountOffersAnotherName) {
  for (const char* count : {"12x", "$2"}) {
    SCOPED_TRACE(count);
    Restart();
    Write("BAD", DosLines({"L9.LBL", count, "Y", "Y"}));
    Write("J1", JobBytes("L1.LBL", {"", "Name"}));
    EXPECT_EQ(Run("T:BAD\rJT:J1\r", LoadJobForEdit), -1);
    EXPECT_TRUE(Shown("[46]T:BAD\r\n[38]T:BAD[4]\r\n[41]J\r\n[46]T:J1\r\n")) << Transcript();
    EXPECT_EQ(st_->job.LabelFileName, "L1.LBL");
    EXPECT_EQ(st_->job.PromptTable[1], "Name");
  }
}

// X returns to the caller with a job read in part: the label name is there, and the count is 0. In
// DesignJob the review would follow.
TEST_F(JobLoadTest, NoAfterAReadErrorGoesOnWithWhatWasRead) {
  Write("BAD", DosLines({"L9.LBL", "", "Y"}));  // the count runs into the letter line
  EXPECT_EQ(Run("T:BAD\rX", LoadJobForEdit), -1);
  EXPECT_TRUE(Transcript().ends_with("[38]T:BAD[4]\r\n[41]X\r\n")) << Transcript();
  EXPECT_EQ(st_->job.LabelFileName, "L9.LBL");
  EXPECT_EQ(formats::FieldCount(st_->Label), 0);
}

TEST_F(JobLoadTest, FileEndingAfterTheReservedLinesLoadsQuietly) {
  // Four entries mean a field count of 3, since entry 0 holds the launch options. An empty entry
  // is just CR and LF, so 4 * 2 bytes cut off exactly the prompts. They then load as empty texts,
  // with no read error.
  const std::string whole = JobBytes("L1.LBL", {"", "", "", ""});
  Write("SHORT", whole.substr(0, whole.size() - 4 * 2));  // the four prompt lines cut off
  EXPECT_EQ(Run("T:SHORT\r", LoadJobForEdit), -1);
  EXPECT_FALSE(Shown("[38]"));
  EXPECT_EQ(formats::FieldCount(st_->Label), 3);
  for (const std::string& prompt : st_->job.PromptTable) EXPECT_EQ(prompt, "");
}

// The supervisor's road: one prompt of a serial job changed in edit mode keeps the operator's
// step and duplicate questions.
TEST_F(JobLoadTest, EditingAPromptKeepsTheJobsOptions) {
  Write("J1", JobBytes("L1.LBL", {"/Q", "Lot:", "Part:"}, 'N', 'Y'));
  Restart({.args = {"/e", "T:J1"}});
  // 2 picks the field and the new text replaces "Part:"; the empty Enter ends the review. n
  // answers the double-bar question with its fixed letters, and J, a catalogue letter, lets the
  // save replace J1.
  EXPECT_EQ(Run("2\rPart number:\r\rnJ", DesignJob), 0);
  EXPECT_EQ(Read("J1"), JobBytes("L1.LBL", {"/Q", "Lot:", "Part number:"}, 'N', 'Y'));
}

class JobSaveTest : public PromptsTest {
 protected:
  // Call it after Restart, which starts from a fresh state. job.FieldCount is not set here,
  // because SaveJob takes the count from the label.
  void ThreeFieldJob() {
    st_->job.LabelFileName = "T:SHIP.LBL";
    st_->Label = MakeLabel("", {{"C39", "A"}, {"HED", "B"}, {"C39", "C"}});
    st_->job.PromptTable[0] = "/X";
    st_->job.PromptTable[1] = "Part";
    st_->job.PromptTable[3] = "Lot";
    st_->job.PromptTable[4] = "beyond the count, never written";
    st_->job.AskDoubleBar = 'Y';
    st_->job.AskIncrements = 'N';
  }
  // The letters stand in the order AskDoubleBar, AskIncrements. Field 2 has no prompt but still
  // gets its empty line, so that Lot stays the entry of field 3.
  const std::string kThreeFieldBytes = JobBytes("T:SHIP.LBL", {"/X", "Part", "", "Lot"}, 'Y', 'N');
};

TEST_F(JobSaveTest, WritesTheJobLinesExactly) {
  Restart({.args = {"T:SHIP.LBL", "T:JOB"}});
  ThreeFieldJob();
  EXPECT_EQ(Run("", SaveJob), -1);
  EXPECT_EQ(Read("JOB"), kThreeFieldBytes);
  EXPECT_EQ(Transcript(), "\r\n\r\n[39]T:JOB[40]\r\n");
  // No other file may stay beside the job after a save.
  EXPECT_EQ(Names(), std::vector<std::string>{"JOB"});
}

// Even without fields the prompt line of entry 0 is written, which is the one empty text given to
// JobBytes.
TEST_F(JobSaveTest, NoFieldsGivesThirteenLines) {
  Restart({.args = {"T:L", "T:JOB"}});
  st_->job.LabelFileName = "T:L";
  st_->Label = MakeLabel("", {});
  st_->job.AskDoubleBar = 'N';
  st_->job.AskIncrements = 'N';
  Run("", SaveJob);
  EXPECT_EQ(Read("JOB"), JobBytes("T:L", {""}));
}

TEST_F(JobSaveTest, NameFromTheCommandLineOrAsked) {
  struct Case {
    std::vector<std::string> args;
    bool edit;
    bool asked;
  };
  // Outside edit mode the first argument is the label, so "T:L" alone still leaves the job's name
  // to be asked for. In edit mode the name may stand on either side of the switch, and two
  // switches give no name.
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
    // A job left by the case before would bring up the replace question, which would take the
    // typed keys.
    std::filesystem::remove(File("JOB"));
    Restart({.args = c.args});
    ThreeFieldJob();
    st_->EditMode = c.edit;
    EXPECT_EQ(Run(c.asked ? "T:JOB\r" : "", SaveJob), -1);
    EXPECT_EQ(Shown("[34]"), c.asked);
    EXPECT_EQ(Read("JOB"), kThreeFieldBytes);
  }
}

TEST_F(JobSaveTest, ExistingFileIsReplacedOnlyOnYes) {
  Write("JOB", "old job\r\n");
  Restart({.args = {"T:L", "T:JOB"}});
  ThreeFieldJob();
  // X at the replace question asks for another name and does not leave SaveJob. T:OTHER does not
  // exist yet, so it is written without a question.
  EXPECT_EQ(Run("XT:OTHER\r", SaveJob), -1);
  EXPECT_EQ(Transcript(), "\r\n\r\n[35]T:JOB[36]X\r\n[34]T:OTHER\r\n[39]T:OTHER[40]\r\n");
  EXPECT_EQ(Read("JOB"), "old job\r\n");
  EXPECT_EQ(Read("OTHER"), kThreeFieldBytes);

  Restart({.args = {"T:L", "T:JOB"}});
  ThreeFieldJob();
  EXPECT_EQ(Run("yj", SaveJob), -1);  // y is no answer with the letters J and X
  EXPECT_TRUE(Shown("[35]T:JOB[36]J\r\n[39]T:JOB[40]\r\n"));
  EXPECT_EQ(Read("JOB"), kThreeFieldBytes);
}

// The directory is missing, so the existence test finds no file and no replace question comes
// before message 37. J asks for a new name, while X ends the save without message 39.
TEST_F(JobSaveTest, CreateFailureOffersAnotherName) {
  Restart({.args = {"T:L", "T:NODIR\\JOB"}});
  ThreeFieldJob();
  EXPECT_EQ(Run("JT:JOB\r", SaveJob), -1);
  EXPECT_EQ(Transcript(), "\r\n\r\n[37]T:NODIR\\JOB[4]\r\n[41]J\r\n[34]T:JOB\r\n[39]T:JOB[40]\r\n");
  EXPECT_EQ(Read("JOB"), kThreeFieldBytes);

  Restart({.args = {"T:L", "T:NODIR\\JOB"}});
  ThreeFieldJob();
  EXPECT_EQ(Run("X", SaveJob), -1);
  EXPECT_TRUE(Transcript().ends_with("[41]X\r\n"));
  EXPECT_FALSE(Shown("[39]"));
}

// runqx empties the label's data file at every run: a job saved under that name (typed at the
// save, after the data file name was given) is one that cannot be created.
TEST_F(JobSaveTest, TheLabelsDataFileIsNoNameForTheJob) {
  Restart({.args = {"T:L"}});
  ThreeFieldJob();
  formats::SetDataFileName(st_->Label, "T:RUN.DAT");
  // The typed name differs from T:RUN.DAT in case and in its closing dot but means the same file,
  // which a plain comparison of the strings would miss.
  EXPECT_EQ(Run("t:run.dat.\rJT:JOB\r", SaveJob), -1);
  EXPECT_TRUE(Shown("[37]t:run.dat.[4]\r\n[41]J\r\n[34]T:JOB\r\n[39]T:JOB[40]\r\n"))
      << Transcript();
  EXPECT_EQ(Names(), std::vector<std::string>{"JOB"});
}

TEST_F(JobSaveTest, FailureAnywhereKeepsTheOldJobWhole) {
  Write("JOB", "old job\r\n");
  Restart({.args = {"T:L", "T:JOB"}});
  ThreeFieldJob();
  Run("J", SaveJob);
  // One undisturbed save gives the number of file operations; the loop then fails the first, the
  // second and so on to the last.
  const long operations = dos().FileOperationCount();
  // Let each file operation of the save fail in turn, a write after writing half its bytes.
  for (long n = 1; n <= operations; ++n) {
    SCOPED_TRACE(n);
    // An earlier round may have replaced the job, so the old one is put back each time.
    Write("JOB", "old job\r\n");
    Restart({.args = {"T:L", "T:JOB"}});
    ThreeFieldJob();
    host::FaultPlan plan;
    plan.fail_at = n;
    plan.short_write = true;
    dos().SetFaultPlan(plan);
    // J answers the replace question and X the question after a failure, so a failed save ends
    // without a second try.
    int exit = Run("JX", SaveJob);
    EXPECT_EQ(Names(), std::vector<std::string>{"JOB"});
    std::string job = Read("JOB");
    if (exit != -1) {
      // Closing the probed file is fatal, as every unhandled close.
      EXPECT_TRUE(Shown("Runtime error 101 at SaveJob."));
      EXPECT_EQ(job, "old job\r\n");
    } else if (Shown("[39]")) {
      // Only a failed existence test lets the save through, without the question.
      EXPECT_FALSE(Shown("[35]"));
      EXPECT_EQ(job, kThreeFieldBytes);
    } else {
      EXPECT_TRUE(Shown("[37]T:JOB[4]\r\n[41]X\r\n") || Shown("[38]T:JOB[4]\r\n[41]X\r\n"))
          << Transcript();
      // The old job, or the new one whole when only the sync after the rename failed.
      EXPECT_TRUE(job == "old job\r\n" || (n == operations && job == kThreeFieldBytes)) << job;
    }
  }
}

}  // namespace
}  // namespace prompts
