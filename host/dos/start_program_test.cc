/*
 * Runs shell scripts, system binaries and stub DOS files from a scratch directory and checks what
 * came back: the DOS error, the exit status, the console transcript and the files the children
 * wrote. A script records its arguments or environment in args.out or tail.out, which the test
 * reads once host::StartProgram has returned and the child has therefore ended. The program file's
 * first bytes and the variables set in this process decide the path taken, so the fixture clears
 * QX_DOS_RUNNER around its tests. The last two tests start no child; they check file kinds and the
 * search order for data files.
 */
#include "host/dos/start_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/dos/data_files.h"
#include "host/dos/dos.h"
#include "host/terminal/console.h"
#include "host/testing/scoped_env.h"
#include "host/testing/scratch_dir.h"
#include "host/testing/scripted_console.h"

namespace host {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// A script that writes its arguments, one a line, to args.out.
const char kEchoArgs[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.out\n"
    "exit 7\n";

using host::testing::ScopedEnv;

// The mode is set by chmod after writing, so the umask has no say in it: a script needs its
// execute bits to be started directly or as a runner, and 0644 makes one that must be refused.
void WriteProgram(const std::string& path, const std::string& text, mode_t mode = 0755) {
  WriteFile(path, text);
  chmod(path.c_str(), mode);
}

// The fixture has the same name as the function under test and hides it inside the tests, which is
// why the calls are written host::StartProgram.
class StartProgram : public ::testing::Test {
 protected:
  // setenv changes the whole process, so a runner set by the caller or by an earlier test would
  // otherwise replace the default that DosRunnerCommand falls back to.
  void SetUp() override { unsetenv("QX_DOS_RUNNER"); }
  void TearDown() override { unsetenv("QX_DOS_RUNNER"); }
  ScratchDir dir_{{.working_directory = true}};
  Dos dos_;
  testing::ScriptedConsole script_;
  // Members are initialized in the order they are declared, so script_ has to stay above the
  // pointer taken from it.
  Console* con_ = &script_.console();
};

TEST_F(StartProgram, ScriptRunsDirectlyWithTheTailSplitAtBlanks) {
  WriteProgram(dir_.File("BIN/ECHO.SH"), kEchoArgs);
  int status = -1;
  // No shell: quotes, globs and semicolons reach the program as they stand.
  EXPECT_EQ(
      host::StartProgram(dos_, *con_, "bin\\echo.sh", " DEMO.LBL  /K\t'a b' *.* ;x $HOME", &status),
      0);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(ReadFile(dir_.File("args.out")), "DEMO.LBL\n/K\n'a\nb'\n*.*\n;x\n$HOME\n");
}

TEST_F(StartProgram, AtMost126CharactersOfTheTailReachTheProgram) {
  WriteProgram(dir_.File("echo.sh"), kEchoArgs);
  // One blank, 124 times 'a' and five letters make 130; the cut at 126 keeps the blank, the 'a's
  // and 'b', and "cdef" is lost.
  const std::string tail = " " + std::string(124, 'a') + "bcdef";  // 130 characters
  ASSERT_EQ(host::StartProgram(dos_, *con_, "echo.sh", tail), 0);
  EXPECT_EQ(ReadFile(dir_.File("args.out")), std::string(124, 'a') + "b\n");
}

TEST_F(StartProgram, HostExecutableRunsDirectly) {
  int status = -1;
  ASSERT_EQ(host::StartProgram(dos_, *con_, "/bin/false", " ignored", &status), 0);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(host::StartProgram(dos_, *con_, "/bin/true", "", &status), 0);
  EXPECT_EQ(status, 0);
}

TEST_F(StartProgram, AFileWithoutAHeaderIsADosMemoryImage) {
  // The file needs no execute bit: it has neither MZ, #! nor ELF at its start, so its .EXE name
  // alone sends it to the runner, which gets it as an argument.
  WriteFile(dir_.File("QX.EXE"), std::string("\xb4\x4c\xcd\x21", 4));  // mov ah,4Ch; int 21h
  WriteProgram(dir_.File("runner.sh"), kEchoArgs);
  setenv("QX_DOS_RUNNER", (dir_.File("runner.sh")).c_str(), 1);
  int status = -1;
  ASSERT_EQ(host::StartProgram(dos_, *con_, "QX.EXE", " DEMO.LBL", &status), 0);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(ReadFile(dir_.File("args.out")), (dir_.File("QX.EXE")) + "\nDEMO.LBL\n");
}

TEST_F(StartProgram, DosProgramsRunThroughTheRunner) {
  // The explicit length 4 keeps the zero byte, at which a plain C string would end.
  WriteFile(dir_.File("QX.EXE"), std::string("MZ\x90\x00", 4) + "rest of a DOS program");
  WriteProgram(dir_.File("runner.sh"), kEchoArgs);
  setenv("QX_DOS_RUNNER", (dir_.File("runner.sh")).c_str(), 1);
  int status = -1;
  ASSERT_EQ(host::StartProgram(dos_, *con_, "QX.EXE", " DEMO.LBL /K", &status), 0);
  EXPECT_EQ(status, 7);
  // The runner's arguments are the resolved full path of the program and then the words of the
  // tail.
  EXPECT_EQ(ReadFile(dir_.File("args.out")), (dir_.File("QX.EXE")) + "\nDEMO.LBL\n/K\n");
  // The runner may carry arguments of its own.
  setenv("QX_DOS_RUNNER", ((dir_.File("runner.sh")) + " -q  --exec").c_str(), 1);
  ASSERT_EQ(host::StartProgram(dos_, *con_, "QX.EXE", ""), 0);
  EXPECT_EQ(ReadFile(dir_.File("args.out")), "-q\n--exec\n" + (dir_.File("QX.EXE")) + "\n");
}

// A runner that keeps the tail it was given, and reports a start failure when told to.
const char kTailRunner[] =
    "#!/bin/sh\n"
    "printf '%s|%s' \"$QX_DOS_TAIL\" \"$QX_DOS_ERROR_FD\" > tail.out\n"
    "[ -z \"$FAIL_WITH\" ] || { printf '%s\\nno \\033emulator\\n' \"$FAIL_WITH\" >&3; exit 127; }\n"
    "exit 3\n";

TEST_F(StartProgram, TheRunnerGetsTheExactTailAndReportsStartFailures) {
  WriteFile(dir_.File("QX.EXE"), "MZ");
  WriteProgram(dir_.File("runner.sh"), kTailRunner);
  setenv("QX_DOS_RUNNER", (dir_.File("runner.sh")).c_str(), 1);
  // The part before the 'x's is 30 characters, so the whole is 140 and 96 of the 110 'x's survive
  // the cut. The double blanks show that the variable holds the tail unsplit.
  const std::string tail = " /X  DEMO.LBL %PATH% <a >b |c " + std::string(110, 'x');
  int status = -1;
  ASSERT_EQ(host::StartProgram(dos_, *con_, "QX.EXE", tail, &status), 0);
  EXPECT_EQ(status, 3);
  // The 3 after the bar is the descriptor number the runner was told to report on, the same one
  // the script writes to.
  EXPECT_EQ(ReadFile(dir_.File("tail.out")), tail.substr(0, 126) + "|3");
  // Its report is the start's outcome: no exit status then, and its line on the console.
  setenv("FAIL_WITH", "2", 1);
  status = -1;
  script_.ClearTranscript();
  EXPECT_EQ(host::StartProgram(dos_, *con_, "QX.EXE", " DEMO.LBL", &status), 2);
  EXPECT_EQ(status, -1);
  // The script sends the number, a line end, and "no", a blank, an escape character and
  // "emulator". ReadRunnerReport drops the empty rest of the number's line and the escape
  // character, and the line is shown with CR LF.
  EXPECT_EQ(script_.Transcript(), "no emulator\r\n");
  // A report that does not begin with a number counts as none, so this is a run that ended with
  // the script's own exit status, 127.
  setenv("FAIL_WITH", "junk", 1);
  EXPECT_EQ(host::StartProgram(dos_, *con_, "QX.EXE", " DEMO.LBL", &status), 0);
  EXPECT_EQ(status, 127);
  unsetenv("FAIL_WITH");
  // Other programs never see the runner's variables.
  WriteProgram(dir_.File("host.sh"), kTailRunner);
  // The stale value is in our own environment; ChildVariables must strip it before a directly
  // started program sees it, which leaves both sides of the bar empty.
  setenv("QX_DOS_TAIL", "stale", 1);
  ASSERT_EQ(host::StartProgram(dos_, *con_, "host.sh", " DEMO.LBL", &status), 0);
  EXPECT_EQ(ReadFile(dir_.File("tail.out")), "|");
  unsetenv("QX_DOS_TAIL");
}

TEST_F(StartProgram, WithoutARunnerTheEmulatorDecides) {
  WriteFile(dir_.File("QX.EXE"), "MZ");
  WriteProgram(dir_.File("emulator"), "#!/bin/sh\n");
  // QX_DOSBOX names a file that does not exist. The answer is 11 whether our runner is built and
  // reports it or is not built at all, when PlanProgram returns the same error.
  ScopedEnv emulator("QX_DOSBOX", (dir_.File("none")).c_str());
  // No emulator: ours says so, as a program DOS cannot run.
  EXPECT_EQ(host::StartProgram(dos_, *con_, "qx.exe", " DEMO.LBL"), 11);
  setenv("QX_DOSBOX", (dir_.File("emulator")).c_str(), 1);
  const std::string ours = FindSuiteProgram("qx-dosbox");
  if (ours.empty()) {
    EXPECT_TRUE(DosRunnerCommand().empty());  // not built beside us
  } else {
    EXPECT_EQ(DosRunnerCommand(), std::vector<std::string>{ours});
    // Named by its bare name, it is still ours rather than one on PATH.
    setenv("QX_DOS_RUNNER", "qx-dosbox --x", 1);
    EXPECT_EQ(DosRunnerCommand(), (std::vector<std::string>{ours, "--x"}));
  }
  // Without a slash the name is first looked for among the suite's programs; not found there, it
  // stays bare for the PATH lookup, whose ENOENT becomes error 2.
  setenv("QX_DOS_RUNNER", "no-such-runner", 1);
  EXPECT_EQ(DosRunnerCommand(), std::vector<std::string>{"no-such-runner"});
  EXPECT_EQ(host::StartProgram(dos_, *con_, "qx.exe", ""), 2);  // not on PATH either
}

TEST_F(StartProgram, ProgramsThatCannotStart) {
  WriteProgram(dir_.File("noexec.sh"), kEchoArgs, 0644);
  WriteProgram(dir_.File("text.bat"), "echo hello\r\n");
  WriteProgram(dir_.File("broken.sh"), "#!/no/such/interpreter\n");
  std::filesystem::create_directory(dir_.File("adir"));
  struct Case {
    const char* program;
    int error;
  };
  // The empty name is refused before it is resolved. noexec.sh is a host script without execute
  // bits and adir is no regular file, both 5; text.bat has no known header and no .EXE or .COM
  // name, 11. broken.sh passes the plan and fails at the exec with ENOENT, 2.
  const Case cases[] = {
      {"missing.exe", 2}, {"nodir\\qx.exe", 3}, {"", 2},          {"noexec.sh", 5},
      {"adir", 5},        {"text.bat", 11},     {"broken.sh", 2},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(host::StartProgram(dos_, *con_, c.program, "", &status), c.error) << c.program;
    EXPECT_EQ(status, -1) << c.program;
  }
  // noexec.sh is the one script here that would write args.out, so its absence shows that the
  // script was not run by some other way.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("args.out")));
}

TEST_F(StartProgram, PkunzipOnADiskIsOurExtractor) {
  // The MZ bytes would mean a DOS program, but PlanProgram compares the base name before it looks
  // at the contents.
  WriteFile(dir_.File("A/PKUNZIP.EXE"), std::string("MZ", 2));
  ProgramPlan plan;
  const std::string here = ExecutableDirectory();
  std::string extractor;
  for (std::string candidate : {here + "/qxunzip", here + "/../bin/qxunzip"}) {
    if (extractor.empty() && access(candidate.c_str(), X_OK) == 0) extractor = candidate;
  }
  const int error = PlanProgram(dos_, "a\\pkunzip.exe", " QXFONTS.ZIP *.* -o", plan);
  if (extractor.empty()) {
    EXPECT_EQ(error, 2);  // not built beside us
    return;
  }
  ASSERT_EQ(error, 0);
  EXPECT_EQ(plan.via, ProgramPlan::Via::kExtractor);
  EXPECT_EQ(plan.argv, (std::vector<std::string>{extractor, "QXFONTS.ZIP", "*.*", "-o"}));
}

TEST(ProgramKind, ByTheFirstBytes) {
  ScratchDir dir{{.working_directory = true}};
  WriteFile(dir.File("mz"), "MZxx");
  // The literal is in two pieces because a hex escape takes in every hex digit after it, and the E
  // of ELF is one.
  WriteFile(dir.File("elf"),
            "\x7f"
            "ELF....");
  WriteFile(dir.File("script"), "#!/bin/sh\n");
  WriteFile(dir.File("text"), "hello");
  WriteFile(dir.File("empty"), "");
  EXPECT_EQ(KindOfProgram(dir.File("mz")), ProgramKind::kDos);
  EXPECT_EQ(KindOfProgram(dir.File("elf")), ProgramKind::kHost);
  EXPECT_EQ(KindOfProgram(dir.File("script")), ProgramKind::kHost);
  EXPECT_EQ(KindOfProgram(dir.File("text")), ProgramKind::kUnknown);
  EXPECT_EQ(KindOfProgram(dir.File("empty")), ProgramKind::kUnknown);
  EXPECT_EQ(KindOfProgram(dir.File("none")), ProgramKind::kUnreadable);
  // A directory can be opened for reading, so it is the check for a regular file that turns it
  // away.
  EXPECT_EQ(KindOfProgram(dir.path()), ProgramKind::kUnreadable);
}

TEST(DataFiles, CurrentDirectoryFirstThenTheDataDirectories) {
  ScratchDir dir{{.working_directory = true}};
  WriteFile(dir.File("share/RUNQX.MSG"), "shipped");
  WriteFile(dir.File("other/QXINST.WIN"), "installed");
  WriteFile(dir.File("other/RUNQX.MSG"), "installed");
  Dos dos;
  const std::vector<std::string> dirs = {dir.File("share"), dir.File("other")};
  EXPECT_EQ(FindDataFileIn(dos, "RUNQX.MSG", dirs), dir.File("share/RUNQX.MSG"));
  // DOS names ignore case, and the result carries the name as it is on the disk.
  EXPECT_EQ(FindDataFileIn(dos, "runqx.msg", dirs), dir.File("share/RUNQX.MSG"));
  EXPECT_EQ(FindDataFileIn(dos, "QXINST.WIN", dirs), dir.File("other/QXINST.WIN"));
  EXPECT_EQ(FindDataFileIn(dos, "PROMPTS.MSG", dirs), "PROMPTS.MSG");  // nowhere: as given
  WriteFile(dir.File("RUNQX.MSG"), "edited here");
  // A file in the current directory wins over both data directories and comes back as the bare
  // name.
  EXPECT_EQ(FindDataFileIn(dos, "RUNQX.MSG", dirs), "RUNQX.MSG");
  // The misses on the way, PROMPTS.MSG among them, must leave no DOS error pending.
  EXPECT_EQ(dos.IoResult(), 0);
  // Beside the program first, then where the suite is installed.
  // From the program's directory in the installed layout (libexec/qx), in bin, and in the
  // build tree; then where the suite was to be installed.
  const std::vector<std::string> where = DataFileDirectories();
  const std::string here = ExecutableDirectory();
  EXPECT_EQ(where, (std::vector<std::string>{here + "/../../share/qx", here + "/../share/qx",
                                             QX_INSTALL_DATA_DIR}));
}

}  // namespace
}  // namespace host
