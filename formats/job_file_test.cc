/*
 * Checks the job file reader and writer on real files in a scratch directory. Head, Plus and
 * DosLines build the bytes of a job; Read stores them as JOB1, runs ReadJobFile over them and
 * hands back the pending I/O result. The writer is judged by comparing whole files, by reading its
 * output back, and by making its file operations fail one after the other. The files are made
 * through dir_ but opened by bare name, so the tests need the scratch directory to be the working
 * directory.
 */
#include "formats/job_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/testing/job_builder.h"
#include "host/testing/scratch_dir.h"

namespace formats {
namespace {

using host::testing::ReadFile;
using host::testing::ScratchDir;
using host::testing::WriteFile;

using formats::testing::DosLines;

// The first twelve lines of a job for `count` fields with the two letters.
std::vector<std::string> Head(const std::string& label, const std::string& count,
                              const std::string& double_bar = "Y",
                              const std::string& increments = "N") {
  // The count is passed as text so that a case can hold one the reader must refuse, such as "12X"
  // or "70000".
  std::vector<std::string> lines = {label, count, double_bar, increments};
  for (int i = 0; i < 8; ++i) lines.push_back(" ");
  return lines;
}

// Takes a by value: the caller's list stays as it was and the longer copy is returned.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// gtest builds a new fixture for each test, so a pending I/O result of one test cannot reach the
// next.
class JobFileTest : public ::testing::Test {
 protected:
  // Reads `bytes` as a job file; returns the pending result after the read (0: no error).
  int Read(const std::string& bytes, JobFile& job) {
    // Replaces JOB1 on each call, so one test can read many jobs in a row.
    WriteFile(dir_.File("JOB1"), bytes);
    host::File f;
    EXPECT_TRUE(dos_.OpenText(f, "JOB1"));
    // The returned bool is not looked at; the cases judge a read by the pending result and by what
    // job holds.
    ReadJobFile(dos_, f, job);
    // Taken before the close, so that the value returned tells of the read alone. The close must
    // succeed after a failed read too.
    int error = dos_.IoResult();
    EXPECT_TRUE(dos_.Close(f));
    return error;
  }
  // Declared before dos_, so the directory is there before the Dos is made and outlives it.
  ScratchDir dir_{{.working_directory = true}};
  host::Dos dos_;
};

// The defaults describe a read that runs into the end of the file without an error: both letters
// 26 and no prompts. A case that expects an error gives its values only up to the label, since
// nothing after it is compared.
struct ReadCase {
  const char* what;
  std::string bytes;
  int error = 0;
  std::string label;
  int16_t count = 0;
  char double_bar = 26, increments = 26;
  std::vector<std::string> prompts = {};  // entries 0, 1, ...; the rest must be empty
};

TEST_F(JobFileTest, ReaderCases) {
  // Longer than both limits, 66 for the label name and 65 for a prompt, so one text shows both
  // cuts.
  const std::string long70(70, 'p');
  const ReadCase cases[] = {
      {"the three-field example",
       DosLines(Plus(Head("SHIP.LBL", "3"), {"/S", "Lot?", "", "Qty?"})),
       0,
       "SHIP.LBL",
       3,
       'Y',
       'N',
       {"/S", "Lot?", "", "Qty?"}},
      {"count 0: the launch options only",
       DosLines(Plus(Head("A", "0"), {"/K"})),
       0,
       "A",
       0,
       'Y',
       'N',
       {"/K"}},
      {"long lines are cut",
       DosLines(Plus(Head(long70, "1"), {long70, long70})),
       0,
       long70.substr(0, 66),
       1,
       'Y',
       'N',
       {long70.substr(0, 65), long70.substr(0, 65)}},
      {"blanks around the count",
       DosLines(Plus(Head("A", " \t12  "), {"L", "F1"})),
       0,
       "A",
       12,
       'Y',
       'N',
       {"L", "F1"}},
      {"a letter after the count", DosLines(Head("A", "12X")), 106, "A"},
      {"a count in hexadecimal", DosLines(Head("A", "$2")), 106, "A"},
      {"a signed count",
       DosLines(Plus(Head("A", "+1"), {"L", "F1"})),
       0,
       "A",
       1,
       'Y',
       'N',
       {"L", "F1"}},
      {"a count that is no 16-bit number", DosLines(Head("A", "70000")), 106, "A"},
      {"an empty line 2 before Y", DosLines(Plus({"A", ""}, Head("Y", "N"))), 106, "A"},
      {"an empty line 2 shifts the lines after the count",
       DosLines({"A", "", "1", "Y", "y", " ", " ", " ", " ", " ", " ", " ", " ", "L", "F1"}),
       0,
       "A",
       1,
       'Y',
       'y',
       {"L", "F1"}},
      {"yes in lower case",
       DosLines(Plus(Head("A", "0", "yes", "no"), {"L"})),
       0,
       "A",
       0,
       'y',
       'n',
       {"L"}},
      {"an empty line 3 is off and keeps step",
       DosLines(Plus(Head("A", "0", "", "Y"), {"L"})),
       0,
       "A",
       0,
       '\r',
       'Y',
       {"L"}},
      {"the file ends after line 2", DosLines({"A", "2"}), 0, "A", 2},
      {"the file ends after line 12", DosLines(Head("A", "2")), 0, "A", 2, 'Y', 'N'},
      {"more fields than prompt lines",
       DosLines(Plus(Head("A", "5"), {"L", "F1"})),
       0,
       "A",
       5,
       'Y',
       'N',
       {"L", "F1"}},
      {"LF-only lines are one line", "JOB.LBL\n3\nY\nN\n \n \n \n \n \n \n \n \nL\nA\nB\nC\n", 0,
       std::string("JOB.LBL\n3\nY\nN\n \n \n \n \n \n \n \n \nL\nA\nB\nC\n").substr(0, 66)},
      {"Ctrl-Z ends the file",
       DosLines(Head("A", "2")) + "L\r\nF\x1a"
                                  "1\r\nF2\r\n",
       0,
       "A",
       2,
       'Y',
       'N',
       {"L", "F"}},
      {"a last line without its line end",
       DosLines(Head("A", "1")) + "L\r\nF1",
       0,
       "A",
       1,
       'Y',
       'N',
       {"L", "F1"}},
      {"a negative count reads no prompt line", DosLines(Plus(Head("A", "-1"), {"L"})), 0, "A", -1,
       'Y', 'N'},
      {"an empty file", "", 0, ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    JobFile job;
    EXPECT_EQ(Read(c.bytes, job), c.error);
    // Compared for failing cases too: the label was read before the count failed and must stay in
    // the job.
    EXPECT_EQ(job.LabelFileName, c.label);
    // The errors in the table arise at the count, where the reader returns before it sets any
    // later field.
    if (c.error != 0) continue;
    EXPECT_EQ(job.FieldCount, c.count);
    EXPECT_EQ(job.AskDoubleBar, c.double_bar);
    EXPECT_EQ(job.AskIncrements, c.increments);
    // Walks the whole table, so that a prompt stored past the expected ones is noticed as well.
    for (size_t i = 0; i < job.PromptTable.size(); ++i) {
      EXPECT_EQ(job.PromptTable[i], i < c.prompts.size() ? c.prompts[i] : "") << "entry " << i;
    }
  }
}

TEST_F(JobFileTest, ACountAbove120KeepsItsValueAndFillsTheTable) {
  std::vector<std::string> prompts;
  // Offers 131 prompt lines to a table of 121 entries: the reader stops at min(130, 120), so P120
  // is the last one stored and P121 to P130 stay unread.
  for (int i = 0; i <= 130; ++i) prompts.push_back("P" + std::to_string(i));
  JobFile job;
  ASSERT_EQ(Read(DosLines(Plus(Head("A", "130"), prompts)), job), 0);
  EXPECT_EQ(job.FieldCount, 130);
  EXPECT_EQ(job.PromptTable[120], "P120");
}

TEST(JobOptionTest, OnlyYTurnsAnOptionOn) {
  EXPECT_TRUE(JobOptionOn('Y'));
  EXPECT_TRUE(JobOptionOn('y'));
  // CR and 26 are what the reader gives for an empty line and for the end of the file; both must
  // count as off.
  for (char c : {'N', 'n', 'J', '\r', '\x1a', ' '}) EXPECT_FALSE(JobOptionOn(c)) << int(c);
}

TEST_F(JobFileTest, WriterLinesAndReadingThemBack) {
  JobFile job;
  job.LabelFileName = "C:\\LABELS\\SHIP.LBL";
  job.FieldCount = 3;
  job.AskDoubleBar = 'N';
  job.AskIncrements = 'Y';
  job.PromptTable[0] = "/S";
  job.PromptTable[1] = "Lot number?";
  job.PromptTable[3] = "Quantity?";
  // Entry 4 lies past the count of 3 and must not be written. Entry 2, left empty inside the
  // count, must still give a line, or "Quantity?" would be read back as entry 2.
  job.PromptTable[4] = "never written";
  ASSERT_EQ(WriteJobFile(dos_, "JOB1", job), host::ReplaceResult::kReplaced);
  // Four leading lines, eight reserved ones and entries 0 to 3 make 16 lines, each with its CR LF,
  // the last one included.
  EXPECT_EQ(ReadFile(dir_.File("JOB1")),
            "C:\\LABELS\\SHIP.LBL\r\n3\r\nN\r\nY\r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n"
            "/S\r\nLot number?\r\n\r\nQuantity?\r\n");

  JobFile back;
  ASSERT_EQ(Read(ReadFile(dir_.File("JOB1")), back), 0);
  // The entry that was not written cannot come back, so it is cleared before the whole tables are
  // compared.
  job.PromptTable[4].clear();
  EXPECT_EQ(back.LabelFileName, job.LabelFileName);
  EXPECT_EQ(back.FieldCount, job.FieldCount);
  EXPECT_EQ(back.AskDoubleBar, job.AskDoubleBar);
  EXPECT_EQ(back.AskIncrements, job.AskIncrements);
  EXPECT_EQ(back.PromptTable, job.PromptTable);

  // What was read writes back byte for byte.
  ASSERT_EQ(WriteJobFile(dos_, "JOB2", back), host::ReplaceResult::kReplaced);
  EXPECT_EQ(ReadFile(dir_.File("JOB2")), ReadFile(dir_.File("JOB1")));
}

TEST_F(JobFileTest, WriterCounts) {
  struct Case {
    int16_t count;
    size_t lines;
  };
  // Twelve fixed lines plus entries 0 to min(count, 120): 0 gives 13, -1 adds none and gives 12,
  // and both 120 and 200 give 12 + 121 = 133.
  for (Case c : {Case{0, 13}, Case{-1, 12}, Case{120, 133}, Case{200, 133}}) {
    JobFile job;
    job.FieldCount = c.count;
    ASSERT_EQ(WriteJobFile(dos_, "J", job), host::ReplaceResult::kReplaced);
    std::string bytes = ReadFile(dir_.File("J"));
    size_t line_ends = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
      ++line_ends;
    }
    EXPECT_EQ(line_ends, c.lines) << c.count;
    // The label name is empty, so the file starts with a bare line end and the count follows at
    // offset 2. It is written as it stands: 200 stays 200 although only 121 entries follow.
    EXPECT_EQ(bytes.substr(0, 2 + std::to_string(c.count).size() + 2),
              "\r\n" + std::to_string(c.count) + "\r\n");
  }
}

TEST_F(JobFileTest, AFailedSaveLeavesTheOldJobWhole) {
  const std::string old_job = DosLines(Plus(Head("OLD.LBL", "1"), {"", "old prompt"}));
  JobFile job;
  job.LabelFileName = "NEW.LBL";
  job.FieldCount = 2;
  job.PromptTable[1] = "new prompt";

  WriteFile(dir_.File("JOB1"), old_job);
  // A first save without faults shows how many file operations a save takes and leaves the bytes
  // of the new job for comparison.
  long before = dos_.FileOperationCount();
  ASSERT_EQ(WriteJobFile(dos_, "JOB1", job), host::ReplaceResult::kReplaced);
  long operations = dos_.FileOperationCount() - before;
  const std::string new_job = ReadFile(dir_.File("JOB1"));

  // Lets each operation of the save fail once, with the old job put back before each try.
  for (long op = 1; op <= operations; ++op) {
    SCOPED_TRACE("failing operation " + std::to_string(op));
    WriteFile(dir_.File("JOB1"), old_job);
    // A new Dos for each round, so that no state of the failure before it carries over.
    host::Dos dos;
    dos.SetFaultPlan({.fail_at = op, .error = 101, .persistent = false, .short_write = true});
    host::ReplaceResult result = WriteJobFile(dos, "JOB1", job);
    EXPECT_NE(result, host::ReplaceResult::kReplaced);
    // Opening and locking the old job and making the new one beside it come before any line.
    EXPECT_EQ(result == host::ReplaceResult::kCreateFailed, op <= 3);
    // The error set by the fault plan must still be pending, whatever was done to clean up after
    // it.
    EXPECT_EQ(dos.IoResult(), 101);
    std::string now = ReadFile(dir_.File("JOB1"));
    // The file must equal one of the two jobs byte for byte; a cut or mixed one equals neither.
    EXPECT_TRUE(now == old_job || now == new_job) << "a part of a job was left";
    // Only JOB1 may be left: the new file made beside it must be gone after a failure.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
  }
}

TEST_F(JobFileTest, SavingIntoAMissingDirectoryFailsToCreate) {
  JobFile job;
  EXPECT_EQ(WriteJobFile(dos_, "NODIR/JOB1", job), host::ReplaceResult::kCreateFailed);
  // 3 is the DOS error for a path that is not found.
  EXPECT_EQ(dos_.IoResult(), 3);
}

}  // namespace
}  // namespace formats
