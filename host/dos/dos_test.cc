/*
 * Runs the DOS file services against real files in a scratch directory and checks the error
 * numbers they leave and, where contents matter, the bytes on disk. Files are prepared with plain
 * host calls, acted on through Dos and read back with ReadFile. Taking the result with IoResult is
 * part of the sequence, because an untaken error makes the next operation fail without doing
 * anything. The fault tests build a Dos of their own where the operation count must start at zero,
 * and the last test follows a pending error into a console message and an exit code.
 */
#include "host/dos/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/dos/fatal.h"
#include "host/program_exit.h"
#include "host/terminal/console.h"
#include "host/testing/scratch_dir.h"
#include "host/testing/scripted_console.h"

namespace host {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

class DosFiles : public ::testing::Test {
 protected:
  // Must come before dos_: members are built in order, and Dos takes its current directory from
  // the process's working directory, so bare names land in the scratch directory.
  ScratchDir dir_{{.working_directory = true}};
  Dos dos_;
  File f_;
};

TEST_F(DosFiles, FailuresLeaveTheirDosErrorNumber) {
  WriteFile(dir_.File("ro.txt"), "x");
  // OpenFile judges by the mode bits, so the opens for writing below give 5 even for a user the
  // kernel would let write, such as root.
  chmod((dir_.File("ro.txt")).c_str(), 0444);
  WriteFile(dir_.File("sub/a.txt"), "a");
  // Links at the end of a name are followed: to what they lead is what counts.
  ASSERT_EQ(symlink("ro.txt", dir_.File("ro-link").c_str()), 0);
  ASSERT_EQ(symlink("sub", dir_.File("dir-link").c_str()), 0);
  ASSERT_EQ(symlink("gone", dir_.File("dangling").c_str()), 0);
  struct Case {
    const char* what;
    bool (*op)(Dos&, File&);
    int error;
  };
  // The cases are refused without changing the disk, so they can share one set of files. A missing
  // drive gives 3 inside a path but 15 when it is selected.
  const Case cases[] = {
      {"missing file", [](Dos& d, File& f) { return d.OpenText(f, "nofile.txt"); }, 2},
      {"missing file, binary",
       [](Dos& d, File& f) { return d.OpenBinary(f, "nofile.dat", Access::kRead); }, 2},
      {"empty name", [](Dos& d, File& f) { return d.OpenText(f, ""); }, 2},
      {"missing directory", [](Dos& d, File& f) { return d.OpenText(f, "nodir\\a.txt"); }, 3},
      {"create in a missing directory",
       [](Dos& d, File& f) { return d.CreateText(f, "nodir/new.txt"); }, 3},
      {"a file used as a directory",
       [](Dos& d, File& f) { return d.CreateText(f, "ro.txt\\new.txt"); }, 3},
      {"drive that does not exist", [](Dos& d, File& f) { return d.OpenText(f, "Q:X.TXT"); }, 3},
      {"read-only file for writing",
       [](Dos& d, File& f) { return d.OpenBinary(f, "ro.txt", Access::kReadWrite); }, 5},
      {"read-only file created anew", [](Dos& d, File& f) { return d.CreateText(f, "RO.TXT"); }, 5},
      {"directory opened as a file", [](Dos& d, File& f) { return d.OpenText(f, "sub"); }, 5},
      {"a link to a directory", [](Dos& d, File& f) { return d.OpenText(f, "DIR-LINK"); }, 5},
      {"a link to a read-only file for writing",
       [](Dos& d, File& f) { return d.OpenBinary(f, "ro-link", Access::kWrite); }, 5},
      {"a link that leads nowhere", [](Dos& d, File& f) { return d.OpenText(f, "dangling"); }, 2},
      {"replacing a read-only file",
       [](Dos& d, File&) { return d.ReplaceFile("ro.txt", "y") == ReplaceResult::kReplaced; }, 5},
      {"replacing a directory",
       [](Dos& d, File&) { return d.ReplaceFile("sub", "y") == ReplaceResult::kReplaced; }, 5},
      {"erase a missing file", [](Dos& d, File&) { return d.Erase("gone.txt"); }, 2},
      {"erase a directory", [](Dos& d, File&) { return d.Erase("sub"); }, 5},
      {"make an existing directory", [](Dos& d, File&) { return d.MkDir("SUB"); }, 5},
      {"make a directory in a missing one", [](Dos& d, File&) { return d.MkDir("no/new"); }, 3},
      {"change to a missing directory", [](Dos& d, File&) { return d.ChDir("nodir"); }, 3},
      {"change to a file", [](Dos& d, File&) { return d.ChDir("ro.txt"); }, 3},
      {"drive that does not exist", [](Dos& d, File&) { return d.SetCurrentDrive('Q'); }, 15},
      {"close a file never opened", [](Dos& d, File& f) { return d.Close(f); }, 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File f;
    EXPECT_FALSE(c.op(dos_, f));
    EXPECT_EQ(dos_.IoResult(), c.error);
    EXPECT_EQ(dos_.IoResult(), 0);  // taking the result clears it
  }
  // A link is followed for reading, and the x shows that the refused create and replace left the
  // file alone.
  File through_link;
  EXPECT_TRUE(dos_.OpenText(through_link, "RO-LINK"));
  EXPECT_EQ(dos_.ReadLine(through_link, 10), "x");
  dos_.Close(through_link);
  EXPECT_EQ(ReadFile(dir_.File("ro.txt")), "x");
}

TEST_F(DosFiles, APendingResultStopsEveryFurtherOperation) {
  WriteFile(dir_.File("a.txt"), "a");
  EXPECT_FALSE(dos_.OpenText(f_, "missing"));
  // This call and the next would succeed on their own; they fail only because 2 is pending, and
  // they must not replace it.
  EXPECT_FALSE(dos_.OpenText(f_, "a.txt"));
  EXPECT_FALSE(dos_.MkDir("new"));
  EXPECT_EQ(dos_.IoResult(), 2);
  EXPECT_TRUE(dos_.OpenText(f_, "a.txt"));
}

TEST_F(DosFiles, RecordsBlocksAndSeeking) {
  ASSERT_TRUE(dos_.CreateBinary(f_, "REC.DAT"));
  EXPECT_TRUE(dos_.BlockWrite(f_, "AAAABBBBCC", 10));
  EXPECT_EQ(dos_.FileSize(f_), 10);
  // The write left the position at 10; from 4 the record covers bytes 4 to 7.
  ASSERT_TRUE(dos_.Seek(f_, 4));
  char rec[4];
  ASSERT_TRUE(dos_.ReadRecord(f_, rec, 4));
  EXPECT_EQ(std::string(rec, 4), "BBBB");
  // A record cut short by the end of the file is error 100; a block read is only short.
  EXPECT_FALSE(dos_.ReadRecord(f_, rec, 4));
  // From position 8 only two bytes, CC, are left for a record of four.
  EXPECT_EQ(dos_.IoResult(), 100);
  ASSERT_TRUE(dos_.Seek(f_, 8));
  EXPECT_EQ(dos_.BlockRead(f_, rec, 4), 2u);
  EXPECT_EQ(dos_.IoResult(), 0);
  ASSERT_TRUE(dos_.Seek(f_, 2));
  EXPECT_TRUE(dos_.BlockWrite(f_, "xy", 2));
  EXPECT_TRUE(dos_.Close(f_));
  EXPECT_EQ(ReadFile(dir_.File("REC.DAT")), "AAxyBBBBCC");
  // Text operations on a binary file and the other way round.
  ASSERT_TRUE(dos_.OpenBinary(f_, "rec.dat", Access::kRead));
  // CheckWritable tests for writing before the kind of file, so a file opened for reading gives
  // 105.
  EXPECT_FALSE(dos_.BlockWrite(f_, "z", 1));
  EXPECT_EQ(dos_.IoResult(), 105);
  dos_.ReadLine(f_, 10);
  EXPECT_NE(dos_.IoResult(), 0);
  dos_.Close(f_);
  ASSERT_TRUE(dos_.OpenText(f_, "rec.dat"));
  EXPECT_FALSE(dos_.Seek(f_, 0));
  EXPECT_NE(dos_.IoResult(), 0);
}

TEST_F(DosFiles, CreateEmptiesAnExistingFile) {
  WriteFile(dir_.File("old.txt"), "old contents");
  // The name in the other letter case finds old.txt, so that file is emptied and no second one
  // appears.
  ASSERT_TRUE(dos_.CreateText(f_, "OLD.TXT"));
  EXPECT_TRUE(dos_.Close(f_));
  EXPECT_EQ(ReadFile(dir_.File("old.txt")), "");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("OLD.TXT")));
}

// The fault plan: every operation that reaches the disk counts; operation k fails once or
// from then on, with the chosen error, and leaves the disk as it was.
TEST_F(DosFiles, FaultPlanFailsTheChosenOperation) {
  // Only the create is checked: after a failed write the later calls do nothing, so the result
  // taken at the end is still the first error.
  auto save = [](Dos& d) {
    File f;
    if (!d.CreateText(f, "out.txt")) return d.IoResult();  // operation 1
    d.WriteLine(f, "one");                                 // 2
    d.WriteLine(f, "two");                                 // 3
    d.Close(f);                                            // 4
    return d.IoResult();
  };
  EXPECT_EQ(save(dos_), 0);
  const long ops = dos_.FileOperationCount();
  EXPECT_EQ(ops, 4);
  EXPECT_EQ(dos_.FileOperationCount(FileOp::kWrite), 2);
  for (long k = 1; k <= ops; ++k) {
    SCOPED_TRACE(k);
    // A new Dos counts from zero. With k = 2 the create is 1 and the failed write 2, where the
    // first save stops; the second save runs from 3 to 6 and does not meet the plan again.
    Dos dos;
    dos.SetFaultPlan(FaultPlan::FailCall(k, 150));
    EXPECT_EQ(save(dos), 150);
    EXPECT_EQ(save(dos), 0) << "a plan that fails once fails only once";
  }
  Dos dos;
  // The create is operation 1 and passes; the first write is 2 and fails. Counted operations keep
  // failing from then on, so the second save already stops at its create.
  dos.SetFaultPlan(FaultPlan::FailFrom(2, 152));
  EXPECT_EQ(save(dos), 152);
  EXPECT_EQ(save(dos), 152);
  File f;
  EXPECT_FALSE(dos.OpenText(f, "out.txt"));
  EXPECT_EQ(dos.IoResult(), 152);
}

TEST_F(DosFiles, FaultPlanCountsOneKindAndCanWriteHalf) {
  Dos dos;
  // Only writes count towards the 2, so the create does not use up a call.
  FaultPlan plan = FaultPlan::FailCall(2, 101, FileOp::kWrite);
  plan.short_write = true;
  dos.SetFaultPlan(plan);
  ASSERT_TRUE(dos.CreateBinary(f_, "half.dat"));
  EXPECT_TRUE(dos.BlockWrite(f_, "1234", 4));
  // Half of the eight bytes, abcd, reaches the file before the failure is reported.
  EXPECT_FALSE(dos.BlockWrite(f_, "abcdefgh", 8));
  EXPECT_EQ(dos.IoResult(), 101);
  EXPECT_TRUE(dos.Close(f_));
  EXPECT_EQ(ReadFile(dir_.File("half.dat")), "1234abcd");
  EXPECT_EQ(dos.FileOperationCount(FileOp::kOpen), 1);
  EXPECT_EQ(dos.FileOperationCount(FileOp::kClose), 1);
}

TEST_F(DosFiles, FatalReport) {
  testing::ScriptedConsole script;
  Console& con = script.console();
  WriteFile(dir_.File("x"), "");
  CheckFatal(con, dos_, "Nowhere");  // nothing pending: goes on
  EXPECT_EQ(script.Transcript(), "");
  dos_.OpenText(f_, "missing.msg");
  try {
    CheckFatal(con, dos_, "LoadMessages");
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 2);
  }
  EXPECT_EQ(script.Transcript(), "Runtime error 2 at LoadMessages.\r\n");
  // CheckFatal must have taken the result, as nothing else here does.
  EXPECT_EQ(dos_.IoResult(), 0);
  try {
    // The number comes straight from the caller, so no pending Dos result is involved.
    FatalError(con, 106, "ReadNumber");
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 106);
  }
}

}  // namespace
}  // namespace host
