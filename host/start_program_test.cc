/*
 * Tests program start from the DOS name down to the child's exit status, and the helpers that need
 * no child. The StartProgram tests mostly write small scripts into a scratch directory, run them
 * through Dos::StartProgram and read back the args.out a script leaves there. They count on the
 * scratch directory being the current one, since programs are named relative to it and args.out is
 * written relative to it. The remaining tests call PlanProgram, KindOfProgram and the data file
 * lookup directly.
 */
#include "host/start_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/dos.h"
#include "host/dos_test_util.h"
#include "host/self_path.h"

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

// The mode is set by chmod after writing, so the umask has no say in it. The default passes the
// execute check in PlanProgram; 0644 makes a script that fails it.
void WriteProgram(const std::string& path, const std::string& text, mode_t mode = 0755) {
  WriteFile(path, text);
  chmod(path.c_str(), mode);
}

class StartProgram : public ::testing::Test {
 protected:
  // A runner set in the caller's environment would let MZ files start, and the test that expects
  // error 11 without one would fail.
  void SetUp() override { unsetenv("QX_DOS_RUNNER"); }
  void TearDown() override { unsetenv("QX_DOS_RUNNER"); }
  // Declared first, so the directory is made before dos_ and con_ and outlives them.
  ScratchDir dir_;
  Dos dos_;
  std::unique_ptr<Console> con_ = MakeScriptedConsole();
};

TEST_F(StartProgram, ScriptRunsDirectlyWithTheTailSplitAtBlanks) {
  // Upper case on disk but asked for in lower case with a backslash: Resolve has to find it by DOS
  // rules.
  WriteProgram(dir_ / "BIN/ECHO.SH", kEchoArgs);
  int status = -1;
  // No shell: quotes, globs and semicolons reach the program as they stand.
  EXPECT_EQ(dos_.StartProgram(*con_, "bin\\echo.sh", " DEMO.LBL  /K\t'a b' *.* ;x $HOME", &status),
            0);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(ReadFile(dir_ / "args.out"), "DEMO.LBL\n/K\n'a\nb'\n*.*\n;x\n$HOME\n");
}

TEST_F(StartProgram, AtMost126CharactersOfTheTailReachTheProgram) {
  WriteProgram(dir_ / "echo.sh", kEchoArgs);
  // 1 blank + 124 + 5 = 130. The leading blank counts towards the 126, so the cut keeps the blank,
  // the 124 a's and the b, and drops cdef.
  const std::string tail = " " + std::string(124, 'a') + "bcdef";  // 130 characters
  ASSERT_EQ(dos_.StartProgram(*con_, "echo.sh", tail), 0);
  EXPECT_EQ(ReadFile(dir_ / "args.out"), std::string(124, 'a') + "b\n");
}

TEST_F(StartProgram, HostExecutableRunsDirectly) {
  int status = -1;
  ASSERT_EQ(dos_.StartProgram(*con_, "/bin/false", " ignored", &status), 0);
  EXPECT_EQ(status, 1);
  // The same variable is used again: the 0 must replace the 1 left by the call before.
  ASSERT_EQ(dos_.StartProgram(*con_, "/bin/true", "", &status), 0);
  EXPECT_EQ(status, 0);
}

TEST_F(StartProgram, DosProgramsRunThroughTheRunner) {
  // The explicit length keeps the zero byte, at which a plain C string would end.
  WriteFile(dir_ / "QX.EXE", std::string("MZ\x90\x00", 4) + "rest of a DOS program");
  EXPECT_EQ(dos_.StartProgram(*con_, "qx.exe", " DEMO.LBL"), 11);  // no runner
  WriteProgram(dir_ / "runner.sh", kEchoArgs);
  setenv("QX_DOS_RUNNER", (dir_ / "runner.sh").c_str(), 1);
  int status = -1;
  ASSERT_EQ(dos_.StartProgram(*con_, "QX.EXE", " DEMO.LBL /K", &status), 0);
  EXPECT_EQ(status, 7);
  // The runner's words come first, then the program's path, then the tail. The script prints "$@",
  // which leaves out its own name, so the runner's path does not show.
  EXPECT_EQ(ReadFile(dir_ / "args.out"), (dir_ / "QX.EXE") + "\nDEMO.LBL\n/K\n");
  // The runner may carry arguments of its own.
  setenv("QX_DOS_RUNNER", ((dir_ / "runner.sh") + " -q  --exec").c_str(), 1);
  // The two blanks between -q and --exec must not yield an empty argument.
  ASSERT_EQ(dos_.StartProgram(*con_, "QX.EXE", ""), 0);
  EXPECT_EQ(ReadFile(dir_ / "args.out"), "-q\n--exec\n" + (dir_ / "QX.EXE") + "\n");
}

TEST_F(StartProgram, ProgramsThatCannotStart) {
  WriteProgram(dir_ / "noexec.sh", kEchoArgs, 0644);
  WriteProgram(dir_ / "text.bat", "echo hello\r\n");
  WriteProgram(dir_ / "broken.sh", "#!/no/such/interpreter\n");
  std::filesystem::create_directory(dir_ / "adir");
  struct Case {
    const char* program;
    int error;
  };
  // The errors arise at different steps. The empty name is refused before Resolve, and nodir fails
  // in it. noexec.sh has a #! but no execute permission, adir is no regular file, and text.bat has
  // no known first bytes. broken.sh passes PlanProgram and fails only in the spawn, where the
  // missing interpreter gives ENOENT, hence 2.
  const Case cases[] = {
      {"missing.exe", 2}, {"nodir\\qx.exe", 3}, {"", 2},          {"noexec.sh", 5},
      {"adir", 5},        {"text.bat", 11},     {"broken.sh", 2},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(dos_.StartProgram(*con_, c.program, "", &status), c.error) << c.program;
    // A failed start leaves the caller's exit status untouched.
    EXPECT_EQ(status, -1) << c.program;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "args.out"));
}

TEST_F(StartProgram, PkunzipOnADiskIsOurExtractor) {
  // The content does not matter here: PlanProgram compares the base name before it would look at
  // the first bytes.
  WriteFile(dir_ / "A/PKUNZIP.EXE", std::string("MZ", 2));
  std::vector<std::string> argv;
  const std::string here = ExecutableDirectory();
  std::string extractor;
  for (std::string candidate : {here + "/qxunzip", here + "/../bin/qxunzip"}) {
    // The first hit wins, in the order in which FindExtractor tries these two places.
    if (extractor.empty() && access(candidate.c_str(), X_OK) == 0) extractor = candidate;
  }
  const int error = PlanProgram(dos_, "a\\pkunzip.exe", " QXFONTS.ZIP *.* -o", argv);
  if (extractor.empty()) {
    EXPECT_EQ(error, 2);  // not built beside us
    return;
  }
  ASSERT_EQ(error, 0);
  // The path of PKUNZIP.EXE itself is not passed on, and *.* stays unexpanded.
  EXPECT_EQ(argv, (std::vector<std::string>{extractor, "QXFONTS.ZIP", "*.*", "-o"}));
}

TEST(ProgramKind, ByTheFirstBytes) {
  ScratchDir dir;
  WriteFile(dir / "mz", "MZxx");
  // Two literals, because E is a hex digit and would otherwise be read as part of the \x7f escape.
  WriteFile(dir / "elf",
            "\x7f"
            "ELF....");
  WriteFile(dir / "script", "#!/bin/sh\n");
  WriteFile(dir / "text", "hello");
  WriteFile(dir / "empty", "");
  EXPECT_EQ(KindOfProgram(dir / "mz"), ProgramKind::kDos);
  EXPECT_EQ(KindOfProgram(dir / "elf"), ProgramKind::kHost);
  EXPECT_EQ(KindOfProgram(dir / "script"), ProgramKind::kHost);
  EXPECT_EQ(KindOfProgram(dir / "text"), ProgramKind::kUnknown);
  // An empty file opens and reads 0 bytes, so it is unknown, not unreadable.
  EXPECT_EQ(KindOfProgram(dir / "empty"), ProgramKind::kUnknown);
  EXPECT_EQ(KindOfProgram(dir / "none"), ProgramKind::kUnreadable);
  // A directory can be opened for reading; the regular-file check is what turns it away.
  EXPECT_EQ(KindOfProgram(dir.path()), ProgramKind::kUnreadable);
}

TEST(DataFiles, CurrentDirectoryFirstThenTheDataDirectories) {
  ScratchDir dir;
  WriteFile(dir / "share/RUNQX.MSG", "shipped");
  WriteFile(dir / "other/QXINST.WIN", "installed");
  WriteFile(dir / "other/RUNQX.MSG", "installed");
  Dos dos;
  const std::vector<std::string> dirs = {dir / "share", dir / "other"};
  // Both directories hold this file, so the order of dirs decides.
  EXPECT_EQ(FindDataFileIn(dos, "RUNQX.MSG", dirs), dir / "share/RUNQX.MSG");
  EXPECT_EQ(FindDataFileIn(dos, "runqx.msg", dirs), dir / "share/RUNQX.MSG");
  EXPECT_EQ(FindDataFileIn(dos, "QXINST.WIN", dirs), dir / "other/QXINST.WIN");
  EXPECT_EQ(FindDataFileIn(dos, "PROMPTS.MSG", dirs), "PROMPTS.MSG");  // nowhere: as given
  WriteFile(dir / "RUNQX.MSG", "edited here");
  // The copy in the current directory now hides both others and is returned as the bare name.
  EXPECT_EQ(FindDataFileIn(dos, "RUNQX.MSG", dirs), "RUNQX.MSG");
  // The lookups that found nothing must not leave an error pending in dos.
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
