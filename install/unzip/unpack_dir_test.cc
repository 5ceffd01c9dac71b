/*
 * Drives real unpackings into scratch directories and compares what stands there afterwards, by
 * name and by content. Both ways of writing are covered: a test opens the directory and then, for
 * the second way, clears dir.unnamed before BeginFile, so the file goes under the temporary name.
 * Broken-off runs are played by a forked child that stops halfway through a file and is ended by a
 * signal, while the parent looks at what is left. Leftover temporaries are also made by hand, to
 * pin down which names the next OpenUnpackDir may delete.
 */
#include "install/unzip/unpack_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/dos/file_locks.h"
#include "host/testing/scratch_dir.h"

namespace unzip {
namespace {

namespace fs = std::filesystem;
using host::testing::ReadFile;
using host::testing::ScratchDir;
using host::testing::WriteFile;

// Hidden names are listed too, since directory_iterator leaves out just "." and "..", so a
// forgotten temporary shows up in every comparison made with this set.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// Writes name whole through dir; "" or what failed.
std::string Unpack(UnpackDir& dir, const std::string& name, const std::string& data) {
  // The steps stop at the first failure. A failure that gives no reason still returns "failed",
  // because an empty result means success to the callers.
  UnpackFile file;
  std::string why;
  if (!BeginFile(dir, file, why) || !WriteToFile(file, data.data(), data.size(), why) ||
      !CommitFile(dir, file, name, why))
    return why.empty() ? "failed" : why;
  return "";
}

TEST(UnpackDirTest, FilesReplaceWholeTheirNameInAnyCaseBothWaysOfWriting) {
  // The true pass keeps whatever OpenUnpackDir chose for this file system; the false pass forces
  // the temporary name.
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
    // The swap comes after the directory was listed, so dir still holds moved.txt as a file while
    // a directory now stands there. CommitFile has to notice this from the disk, not from its
    // list.
    fs::remove(scratch.File("moved.txt"));
    fs::create_directory(scratch.File("moved.txt"));
    if (!unnamed) dir.unnamed = false;
    ASSERT_NE(FilesNamedLike(dir, "readme.txt"), nullptr);
    EXPECT_FALSE(FilesNamedLike(dir, "readme.txt")->ours);
    EXPECT_EQ(FilesNamedLike(dir, "sub"), nullptr) << "directories are not files";
    EXPECT_EQ(Unpack(dir, "readme.txt", "new readme"), "");
    // Two files match here, Fonts.Dat and fonts.dat, and neither has the exact case of the new
    // name. Both must be gone afterwards, leaving FONTS.DAT alone.
    EXPECT_EQ(Unpack(dir, "FONTS.DAT", "new fonts"), "");
    EXPECT_EQ(Unpack(dir, "new.txt", "first"), "");
    // The same rule holds for a file this unpacking wrote itself: NEW.TXT takes the place of
    // new.txt, and the group stays marked as ours.
    EXPECT_EQ(Unpack(dir, "NEW.TXT", "second"), "");
    EXPECT_TRUE(FilesNamedLike(dir, "new.txt")->ours);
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

// A child that starts a file in dir and waits, once it has begun writing it, to be ended.
pid_t StartMidFile(const std::string& path, bool unnamed) {
  // The pipe tells the parent when the child is truly in the middle of a file; a signal sent
  // earlier could arrive before there was anything to clean up.
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    UnpackDir dir;
    UnpackFile file;
    std::string why, data(1 << 20, 'd');
    // The child leaves by _exit, which skips the exit handlers and buffered output copied from the
    // test process. The codes 2, 3 and 4 tell which step failed.
    if (!OpenUnpackDir(path, dir, why)) _exit(2);
    if (!unnamed) dir.unnamed = false;
    if (!BeginFile(dir, file, why) || !WriteToFile(file, data.data(), data.size(), why)) _exit(3);
    if (write(ready[1], "w", 1) != 1) _exit(4);
    // pause returns after a handled signal, so the loop keeps the child waiting until a signal
    // really ends it.
    for (;;) pause();
  }
  // The parent's copy of the write end must be closed before the read. Otherwise a child that
  // exits early would leave the read waiting forever instead of returning 0.
  close(ready[1]);
  char c = 0;
  EXPECT_EQ(read(ready[0], &c, 1), 1) << "the child could not start its file";
  close(ready[0]);
  return pid;
}

void EndChild(pid_t pid, int signo) {
  // A failed fork gives -1, and kill with -1 would signal every process this user may signal.
  ASSERT_GT(pid, 0);
  kill(pid, signo);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The child must die of the signal itself: a handler that cleaned up and then called exit would
  // fail here.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << "status " << status;
}

void EndMidFile(const std::string& path, bool unnamed, int signo) {
  EndChild(StartMidFile(path, unnamed), signo);
}

// A process id that no process has now.
pid_t GonePid() {
  // Waiting for the child matters: until it is reaped, its process id still counts as existing.
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// A name of our temporaries' form, with `random` letters and digits after the process id.
std::string TemporaryOf(pid_t pid, size_t random = 24, char letter = 'x') {
  // The first three characters become "A9z", so capitals, digits and small letters all occur and
  // the length is unchanged: 24 gives "A9z" and 21 times the letter.
  return ".qxunzip-" + std::to_string(pid) + "-" + std::string(random, letter).replace(0, 3, "A9z");
}

TEST(UnpackDirTest, OnlyATemporaryOfOursWhoseUnpackingHasEndedIsRemoved) {
  ScratchDir scratch{{.working_directory = true}};
  const pid_t gone = GonePid();
  const std::string left = TemporaryOf(gone);
  struct Name {
    std::string name;
    bool removed;
  };
  const std::string locked = TemporaryOf(gone, 24, 'L');
  const std::string dir_like = TemporaryOf(gone, 24, 'D');
  const std::string link_like = TemporaryOf(gone, 24, 'S');
  // Each name to be kept misses one condition: the random part is too short or malformed, the
  // process id is absent or still running, or the lock is held.
  const Name names[] = {
      {left, true},
      {".qxunzip-Ab12Cd", false},  // a user's look-alikes
      {".qxunzip-ZZZZZZ", false},
      {".qxunzip-notes", false},
      {TemporaryOf(gone, 23), false},
      {".qxunzip--" + std::string(24, 'a'), false},
      {TemporaryOf(getpid()), false},  // its process is still there
      {locked, false},                 // someone holds its lock
      {"keep.txt", false},
  };
  for (const Name& n : names) WriteFile(scratch.File(n.name), "x");
  std::filesystem::create_directory(scratch.File(dir_like));
  WriteFile(scratch.File("target.txt"), "keep me");
  // The link has a temporary's name but is no regular file; both it and its target must survive.
  std::filesystem::create_symlink("target.txt", scratch.File(link_like));
  // The descriptor stays open until after OpenUnpackDir, so the lock alone protects this file, its
  // process being gone.
  const int holder = open(scratch.File(locked).c_str(), O_WRONLY);
  ASSERT_EQ(host::LockOpenFile(holder), host::LockOutcome::kLocked);

  UnpackDir dir;
  std::string why;
  ASSERT_TRUE(OpenUnpackDir(scratch.path(), dir, why)) << why;
  CloseUnpackDir(dir);
  close(holder);
  std::set<std::string> expected = {dir_like, link_like, "target.txt"};
  for (const Name& n : names)
    if (!n.removed) expected.insert(n.name);
  EXPECT_EQ(Names(scratch.path()), expected);
  EXPECT_EQ(ReadFile(scratch.File("target.txt")), "keep me");
}

TEST(UnpackDirTest, AnotherUnpackingsTemporaryStaysWhileItWrites) {
  ScratchDir scratch{{.working_directory = true}};
  // The temporary name is forced because an unnamed file would not appear in the directory
  // listing.
  const pid_t writer = StartMidFile(scratch.path(), /*unnamed=*/false);
  std::set<std::string> during = Names(scratch.path());
  ASSERT_EQ(during.size(), 1u);
  UnpackDir dir;
  std::string why;
  ASSERT_TRUE(OpenUnpackDir(scratch.path(), dir, why)) << why;
  CloseUnpackDir(dir);
  EXPECT_EQ(Names(scratch.path()), during) << "a live unpacking's file was taken for a leftover";
  // SIGKILL cannot be caught, so the temporary stays behind, and EndChild has reaped the writer
  // before the directory is opened again.
  EndChild(writer, SIGKILL);
  ASSERT_TRUE(OpenUnpackDir(scratch.path(), dir, why)) << why;
  CloseUnpackDir(dir);
  EXPECT_TRUE(Names(scratch.path()).empty());
}

TEST(UnpackDirTest, AFileBrokenOffIsRemovedByTheSignalOrByTheNextOpening) {
  for (bool unnamed : {true, false}) {
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGKILL}) {
      SCOPED_TRACE(std::string(unnamed ? "unnamed, " : "named, ") + strsignal(signo));
      ScratchDir scratch{{.working_directory = true}};
      WriteFile(scratch.File("BIG.DAT"), "old");
      EndMidFile(scratch.path(), unnamed, signo);
      std::set<std::string> left = Names(scratch.path());
      // An unnamed file needs no second opening, as the system frees it with its last descriptor.
      if (signo == SIGKILL && !unnamed) {
        // Nothing could run: the temporary stays until the next unpacking here.
        ASSERT_EQ(left.size(), 2u);
        // The set is sorted and "." comes before "B", so the first name is the temporary and the
        // second BIG.DAT.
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
    // The file is dropped while the directory is still open, since AbandonFile works through dir.
    AbandonFile(dir, file);
    CloseUnpackDir(dir);
    EXPECT_TRUE(Names(scratch.path()).empty()) << unnamed;
  }
}

}  // namespace
}  // namespace unzip
