/*
 * Checks the scripted machine by its visible effects: the working directory, the drive mapping,
 * the result of a run and what outlives a restart. The run test builds on one machine throughout,
 * so its order matters: each run starts with the keys, the transcript and the operation count the
 * earlier ones left. Small lambdas stand in for programs and end by returning, by a fatal error,
 * by EndProgram or by a break.
 */
#include "host/testing/machine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/dos/fatal.h"

namespace host::testing {
namespace {

std::string WorkingDirectory() { return std::filesystem::current_path().string(); }

TEST(Machine, DrivesLieBelowTheScratchDirectoryWhichIsTheWorkingDirectory) {
  // Read before the machine exists; the inner block ends its life, so the last check sees the
  // destructor's work.
  const std::string before = WorkingDirectory();
  {
    Machine m({.args = {"JOB"}, .drives = {{'A', "disk"}, {'T', ""}}});
    EXPECT_EQ(WorkingDirectory(), m.root());
    EXPECT_EQ(m.host().args, std::vector<std::string>{"JOB"});
    EXPECT_EQ(m.dos().DriveRoot('A'), m.File("disk"));
    EXPECT_EQ(m.dos().DriveRoot('T'), m.root());
    m.Write("disk/F.TXT", "on A:");
    std::string path;
    // The name is asked for in lower case, yet the path must carry the file's own spelling, F.TXT.
    ASSERT_TRUE(m.dos().Resolve("A:\\f.txt", path));
    EXPECT_EQ(path, m.File("disk/F.TXT"));
    // Mapping T: to "" makes no directory, and F.TXT lies inside disk, so one name stands at the
    // top.
    EXPECT_EQ(m.Names(), (std::vector<std::string>{"disk"}));
  }
  EXPECT_EQ(WorkingDirectory(), before);
}

TEST(Machine, ARunTellsHowItEndedWhatItWroteAndItsFileOperations) {
  Machine m;
  m.Write("IN.TXT", "first line\r\n");
  auto read_and_echo = [](Host& h) {
    File f;
    h.dos.OpenText(f, "IN.TXT");
    CheckFatal(h.console, h.dos, "Echo");
    h.console.WriteLine(h.dos.ReadLine(f, 80) + " / " + h.console.ReadLine());
    h.dos.Close(f);
    CheckFatal(h.console, h.dos, "Echo");
  };
  RunResult r = m.Run(read_and_echo, "typed\r");
  EXPECT_EQ(r.exit_code, kReturned);
  EXPECT_FALSE(r.ended);
  // The echo of the typed line comes first because ReadLine runs while WriteLine's argument is
  // being built; the joined line therefore lands on row 2.
  EXPECT_EQ(r.transcript, "typed\r\nfirst line / typed\r\n");
  EXPECT_EQ(r.Row(2), "first line / typed");
  EXPECT_GT(r.file_operations, 0);

  // The second run: only its own output and operations; its failing open ends it.
  const long operations = r.file_operations;
  // The plan counts calls over the machine's life, not per run: had the first run made 4, call 5
  // would be the second run's open.
  r = m.Run(read_and_echo, "again\r", FaultPlan::FailCall(operations + 1, kErrAccessDenied));
  EXPECT_EQ(r.exit_code, kErrAccessDenied);
  EXPECT_TRUE(r.ended);
  // The run ends before its ReadLine, so "again" is not echoed and stays queued.
  EXPECT_EQ(r.transcript, "Runtime error 5 at Echo.\r\n");
  EXPECT_EQ(r.file_operations, 1) << "the failing open is the run's one operation";

  // Keys a run left wait for the next; a program's main returns its exit code; the keys
  // running out are a Ctrl-Break.
  EXPECT_EQ(m.Run([](Host& h) { h.console.ReadLine(); }).transcript, "again\r\n");
  EXPECT_EQ(m.Run([](Host&) { return 1; }).exit_code, 1);
  EXPECT_FALSE(m.Run([](Host&) { return 0; }).ended);
  EXPECT_TRUE(m.Run([](Host&) { EndProgram(0); }).ended);
  // The queue is empty by now, as the ReadLine run above took "again" and its Enter.
  EXPECT_EQ(m.Run([](Host& h) { h.console.ReadKey(); }).exit_code, 255);
  EXPECT_EQ(m.Transcript().substr(m.Transcript().size() - 4), "^C\r\n");
}

TEST(Machine, ARestartKeepsTheFilesAndASecondMachineSharesThem) {
  Machine m({.args = {"ONE"}});
  m.Type("x");
  m.Write("SHARED", "bytes");
  m.Restart({.args = {"TWO"}, .video_mode = 7});
  EXPECT_EQ(m.host().args, std::vector<std::string>{"TWO"});
  EXPECT_EQ(m.console().VideoMode(), 7);
  EXPECT_FALSE(m.console().KeyPressed()) << "the keys went with the old console";
  EXPECT_EQ(m.Read("SHARED"), "bytes");

  // This machine has its own console and DOS services on the same root. Declared last, it is
  // destroyed first and returns to m's directory before m returns to the original one.
  Machine other(m.root(), {});
  EXPECT_EQ(other.Read("SHARED"), "bytes");
  EXPECT_EQ(WorkingDirectory(), m.root());
}

}  // namespace
}  // namespace host::testing
