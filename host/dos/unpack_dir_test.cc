/*
 * Runs whole unpackings against real scratch directories and compares the names and contents left
 * there. The tests take both ways of writing, unnamed and under the temporary name, by clearing
 * dir.unnamed after opening. Ordinary files go through begin, write and commit; others are
 * abandoned, or cut short in a child process ended by a signal. The rule behind them all is that a
 * file not committed leaves neither a trace of itself nor a change to what stood there.
 */
#include "host/dos/unpack_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/testing/scratch_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Gives bare names, directories included. Being a sorted set, it can be compared whatever order
// the directory is listed in.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// Writes name whole through dir; "" or what failed.
std::string Unpack(UnpackDir& dir, const std::string& name, const std::string& data) {
  UnpackFile file;
  std::string why;
  // The first step that fails ends the chain. A failure without a text becomes "failed", since ""
  // means success.
  if (!BeginFile(dir, file, why) || !WriteToFile(file, data.data(), data.size(), why) ||
      !CommitFile(dir, file, name, why))
    return why.empty() ? "failed" : why;
  return "";
}

TEST(UnpackDirTest, FilesReplaceWholeTheirNameInAnyCaseBothWaysOfWriting) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "under the temporary name");
    ScratchDir scratch{{.working_directory = true}};
    WriteFile(scratch.File("README.TXT"), "old readme");
    WriteFile(scratch.File("Fonts.Dat"), "old fonts");
    WriteFile(scratch.File("fonts.dat"), "old fonts too");
    fs::create_directory(scratch.File("sub"));
    WriteFile(scratch.File("moved.txt"), "listed as a file");
    UnpackDir dir;
    std::string why;
    ASSERT_TRUE(OpenUnpackDir(scratch.path(), dir, why)) << why;
    // The listing still holds moved.txt as a file, so CommitFile swaps the new file with what is
    // now a directory, cannot unlink that, and has to swap it back.
    fs::remove(scratch.File("moved.txt"));
    fs::create_directory(scratch.File("moved.txt"));
    // The flag is only ever cleared: where the file system has no unnamed files, both rounds use
    // the temporary name.
    if (!unnamed) dir.unnamed = false;
    ASSERT_NE(FilesNamedLike(dir, "readme.txt"), nullptr);
    EXPECT_FALSE(FilesNamedLike(dir, "readme.txt")->ours);
    EXPECT_EQ(FilesNamedLike(dir, "sub"), nullptr) << "directories are not files";
    EXPECT_EQ(Unpack(dir, "readme.txt", "new readme"), "");
    // Neither listed spelling equals FONTS.DAT, so the new file comes in under a free name and
    // both old ones are removed afterwards.
    EXPECT_EQ(Unpack(dir, "FONTS.DAT", "new fonts"), "");
    EXPECT_EQ(Unpack(dir, "new.txt", "first"), "");
    // The first commit entered new.txt in the group, which is how the second finds it and removes
    // it.
    EXPECT_EQ(Unpack(dir, "NEW.TXT", "second"), "");
    EXPECT_TRUE(FilesNamedLike(dir, "new.txt")->ours);
    // Directories are not listed, so the name counts as new; the final rename of a file over a
    // directory is what fails.
    EXPECT_NE(Unpack(dir, "sub", "data"), "") << "a directory is not replaced";
    EXPECT_NE(Unpack(dir, "moved.txt", "data"), "") << "nor one that took a file's place";
    CloseUnpackDir(dir);
    EXPECT_EQ(Names(scratch.path()),
              (std::set<std::string>{"FONTS.DAT", "NEW.TXT", "moved.txt", "readme.txt", "sub"}));
    EXPECT_EQ(ReadFile(scratch.File("readme.txt")), "new readme");
    EXPECT_EQ(ReadFile(scratch.File("FONTS.DAT")), "new fonts");
    EXPECT_EQ(ReadFile(scratch.File("NEW.TXT")), "second");
    EXPECT_TRUE(fs::is_directory(scratch.File("sub")));
    EXPECT_TRUE(fs::is_directory(scratch.File("moved.txt")));
  }
}

// Only the prefix with exactly six letters or digits counts as a temporary: "notes" has five,
// "ABCDEFG" seven, and "ab-12c" contains a hyphen.
TEST(UnpackDirTest, TemporariesOfOurNamingLeftBehindAreRemovedOnOpening) {
  ScratchDir scratch{{.working_directory = true}};
  for (const char* name : {".qxunzip-Ab12Cd", ".qxunzip-ZZZZZZ", ".qxunzip-notes",
                           ".qxunzip-ABCDEFG", ".qxunzip-ab-12c", "keep.txt"})
    WriteFile(scratch.File(name), "x");
  UnpackDir dir;
  std::string why;
  ASSERT_TRUE(OpenUnpackDir(scratch.path(), dir, why)) << why;
  CloseUnpackDir(dir);
  EXPECT_EQ(Names(scratch.path()), (std::set<std::string>{".qxunzip-ABCDEFG", ".qxunzip-ab-12c",
                                                          ".qxunzip-notes", "keep.txt"}));
}

// A child that starts a file in dir, reports it, and waits to be ended by signo.
void EndMidFile(const std::string& path, bool unnamed, int signo) {
  // The pipe makes the parent wait until the child has written its data, so the signal cannot
  // arrive before there is a file to break off.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child leaves only by _exit or a signal, so it never returns into the test or runs the
  // destructor that clears the parent's scratch directory.
  if (pid == 0) {
    close(ready[0]);
    UnpackDir dir;
    UnpackFile file;
    std::string why, data(1 << 20, 'd');
    if (!OpenUnpackDir(path, dir, why)) _exit(2);
    if (!unnamed) dir.unnamed = false;
    if (!BeginFile(dir, file, why) || !WriteToFile(file, data.data(), data.size(), why)) _exit(3);
    if (write(ready[1], "w", 1) != 1) _exit(4);
    for (;;) pause();
  }
  // With the parent's own writing end closed, a child that exits early makes the read below return
  // 0 instead of blocking.
  close(ready[1]);
  char c = 0;
  EXPECT_EQ(read(ready[0], &c, 1), 1) << "the child could not start its file";
  close(ready[0]);
  kill(pid, signo);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The handler raises the signal again after removing the temporary, so the child must be seen to
  // die of that signal, not to exit.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << "status " << status;
}

TEST(UnpackDirTest, AFileBrokenOffIsRemovedByTheSignalOrByTheNextOpening) {
  for (bool unnamed : {true, false}) {
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGKILL}) {
      SCOPED_TRACE(std::string(unnamed ? "unnamed, " : "named, ") + strsignal(signo));
      ScratchDir scratch{{.working_directory = true}};
      WriteFile(scratch.File("BIG.DAT"), "old");
      EndMidFile(scratch.path(), unnamed, signo);
      std::set<std::string> left = Names(scratch.path());
      // An unnamed file vanishes with its last descriptor, even on SIGKILL, which no handler can
      // catch; only a named one can stay behind.
      if (signo == SIGKILL && !unnamed) {
        // Nothing could run: the temporary stays until the next unpacking here.
        ASSERT_EQ(left.size(), 2u);
        // '.' sorts before 'B', so the temporary is the first of the two names.
        EXPECT_TRUE(left.begin()->starts_with(".qxunzip-")) << *left.begin();
        UnpackDir dir;
        std::string why;
        ASSERT_TRUE(OpenUnpackDir(scratch.path(), dir, why)) << why;
        CloseUnpackDir(dir);
        left = Names(scratch.path());
      }
      EXPECT_EQ(left, std::set<std::string>{"BIG.DAT"});
      EXPECT_EQ(ReadFile(scratch.File("BIG.DAT")), "old");
    }
  }
}

// An unnamed file goes when its descriptor is closed, a named one by unlinking. The empty
// directory also shows that the trial link made on opening was removed.
TEST(UnpackDirTest, AnAbandonedFileLeavesNothing) {
  for (bool unnamed : {true, false}) {
    ScratchDir scratch{{.working_directory = true}};
    UnpackDir dir;
    UnpackFile file;
    std::string why;
    ASSERT_TRUE(OpenUnpackDir(scratch.path(), dir, why)) << why;
    if (!unnamed) dir.unnamed = false;
    ASSERT_TRUE(BeginFile(dir, file, why)) << why;
    ASSERT_TRUE(WriteToFile(file, "abc", 3, why)) << why;
    AbandonFile(dir, file);
    CloseUnpackDir(dir);
    EXPECT_TRUE(Names(scratch.path()).empty()) << unnamed;
  }
}

}  // namespace
}  // namespace host
