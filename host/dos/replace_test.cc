// Replacing files whole, locks between stations, and names that are no regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/dos/dos.h"
#include "host/dos/file_locks.h"
#include "host/testing/held_run.h"
#include "host/testing/scratch_dir.h"
#include "host/testing/unprivileged.h"

namespace host {
namespace {

using testing::AsUnprivileged;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;
namespace fs = std::filesystem;

// What fn returns, run in a child process.
int InChild(const std::function<int()>& fn) {
  pid_t pid = fork();
  // _exit skips the exit handlers and stdio flushing that the child copied from the parent. Only
  // the low 8 bits of fn's result come through, so results must lie in 0..255; -1 stands for a
  // child that a signal ended.
  if (pid == 0) _exit(fn());
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Members are made in order of declaration, so the scratch directory is there before dos_ and is
// removed after it. The tests use names relative to it as well as full paths.
class DosReplace : public ::testing::Test {
 protected:
  // Names beginning with a dot are listed too, so a temporary left behind shows up. The iterator
  // gives no fixed order, hence the sort before comparing with a literal list.
  std::vector<std::string> Entries(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Follows links; 0 means that nothing could be looked up.
  ino_t Inode(const std::string& path) const {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  ScratchDir dir_{{.working_directory = true}};
  Dos dos_;
};

TEST_F(DosReplace, ANewFileBesideIsRenamedOverTheOldKeepingModeAndLinks) {
  WriteFile(dir_.File("target.txt"), "old");
  // 0640 differs from the 0600 that CreateTemporary opens with, so finding it afterwards shows
  // that WriteBeside copied the old file's mode.
  chmod((dir_.File("target.txt")).c_str(), 0640);
  WriteFile(dir_.File("real/target.txt"), "linked old");
  fs::create_symlink("real/target.txt", dir_.File("link.txt"));
  const ino_t before = Inode(dir_.File("target.txt"));

  EXPECT_EQ(dos_.ReplaceFile("TARGET.TXT", "new\r\n"), ReplaceResult::kReplaced);
  EXPECT_EQ(ReadFile(dir_.File("target.txt")), "new\r\n");
  // The temporary and the old file exist side by side until the rename, so their inode numbers
  // cannot be the same.
  EXPECT_NE(Inode(dir_.File("target.txt")), before) << "written beside and renamed over";
  struct stat st;
  ASSERT_EQ(stat((dir_.File("target.txt")).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // Through a link, the file it points to is replaced and the link stays.
  EXPECT_EQ(dos_.ReplaceFile("link.txt", "linked new"), ReplaceResult::kReplaced);
  EXPECT_TRUE(fs::is_symlink(dir_.File("link.txt")));
  EXPECT_EQ(ReadFile(dir_.File("real/target.txt")), "linked new");
  EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"link.txt", "real", "target.txt"}));
  // A missing directory gives error 3 (path not found), not the 2 of a missing file. ReplaceFile
  // likewise turns an ENOENT from making the temporary into ENOTDIR before reporting it.
  EXPECT_EQ(dos_.ReplaceFile("nodir/x.txt", "x"), ReplaceResult::kCreateFailed);
  EXPECT_EQ(dos_.IoResult(), 3);
}

TEST_F(DosReplace, AFileWithOtherNamesIsRewrittenInPlace) {
  WriteFile(dir_.File("JOB"), "a job of some length\r\n");
  // The second name raises st_nlink to 2, which makes ReplaceFile choose RewriteInPlace. A rename
  // would leave JOB.BAK with the old bytes.
  fs::create_hard_link(dir_.File("JOB"), dir_.File("JOB.BAK"));
  const ino_t before = Inode(dir_.File("JOB"));
  // Shorter, longer and empty. Going from 22 bytes to 7, the write alone would leave 15 old bytes
  // at the end, and for the empty text only ftruncate changes the file.
  for (const std::string bytes : {"short\r\n", "a longer job than the one before it\r\n", ""}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(dos_.ReplaceFile("job", bytes), ReplaceResult::kReplaced);
    EXPECT_EQ(ReadFile(dir_.File("JOB")), bytes);
    EXPECT_EQ(ReadFile(dir_.File("JOB.BAK")), bytes) << "the other name sees the new job";
    EXPECT_EQ(Inode(dir_.File("JOB")), before);
  }
  EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{"JOB", "JOB.BAK"}));
}

// Only the file's own permission counts, as on DOS: a file the user may write is rewritten in
// place in a directory they may not write; nothing can be created there.
TEST_F(DosReplace, InADirectoryTheUserMayNotWriteTheFileIsRewrittenInPlace) {
  WriteFile(dir_.File("ro/CONFIG"), "old config");
  WriteFile(dir_.File("ro/LOCKED"), "read-only");
  chmod((dir_.File("ro/CONFIG")).c_str(), 0666);
  chmod((dir_.File("ro/LOCKED")).c_str(), 0444);
  // Closed only after the files are in it. Permission bits do not hold root back, so the checks
  // below need an unprivileged user.
  chmod((dir_.File("ro")).c_str(), 0555);
  chmod(dir_.path().c_str(), 0755);
  // The result is the number of the first step that went wrong, 0 when all passed; -1 is kept
  // apart for a run that could not take place.
  const int failed = AsUnprivileged([&] {
    Dos dos;
    // CreateTemporary fails for want of write permission on the directory, NoRoomBeside accepts
    // that error, and the descriptor already open on CONFIG is rewritten.
    if (dos.ReplaceFile(dir_.File("ro/config"), "new config") != ReplaceResult::kReplaced) return 1;
    // With no old file there is no descriptor to fall back on, so the same error is reported
    // instead.
    if (dos.ReplaceFile(dir_.File("ro/NEW"), "x") != ReplaceResult::kCreateFailed) return 2;
    if (dos.IoResult() != kErrAccessDenied) return 3;
    // Mode 0444 has no write bit for anyone, so ReplaceFile refuses before it opens the file.
    if (dos.ReplaceFile(dir_.File("ro/LOCKED"), "x") != ReplaceResult::kCreateFailed) return 4;
    if (dos.IoResult() != kErrAccessDenied) return 5;
    return 0;
  });
  ASSERT_NE(failed, -1) << "cannot run as an unprivileged user";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadFile(dir_.File("ro/CONFIG")), "new config");
  EXPECT_EQ(ReadFile(dir_.File("ro/LOCKED")), "read-only");
  EXPECT_EQ(Entries(dir_.File("ro")), (std::vector<std::string>{"CONFIG", "LOCKED"}));
}

// Every operation of a rewrite in place failing once in turn: each failure is reported and
// leaves the old bytes, put back where the rewrite had begun.
TEST_F(DosReplace, AFailedRewriteInPlaceLeavesTheOldBytes) {
  // Longer than "new" on purpose: after the write and before the truncation the file reads "new
  // old file, longer than the new one", which must be undone.
  const std::string old_bytes = "the old file, longer than the new one";
  WriteFile(dir_.File("F"), old_bytes);
  fs::create_hard_link(dir_.File("F"), dir_.File("G"));
  // The run without faults measures how many operations one replacement takes, and so how far k
  // has to go.
  const long start = dos_.FileOperationCount();
  ASSERT_EQ(dos_.ReplaceFile("F", "new"), ReplaceResult::kReplaced);
  const long operations = dos_.FileOperationCount() - start;
  EXPECT_GE(operations, 5) << "open, lock, read, write, truncate, flush";
  for (long k = 1; k <= operations; ++k) {
    for (bool short_write : {false, true}) {
      SCOPED_TRACE("operation " + std::to_string(k) + (short_write ? ", short" : ""));
      WriteFile(dir_.File("F"), old_bytes);
      // A fresh Dos each time, so that no fault plan or pending error carries over from the case
      // before.
      Dos dos;
      FaultPlan plan = FaultPlan::FailCall(k, kErrWriteFault);
      plan.short_write = short_write;
      dos.SetFaultPlan(plan);
      EXPECT_NE(dos.ReplaceFile("F", "new"), ReplaceResult::kReplaced);
      // RewriteInPlace fetches the error before it puts the old bytes back and sets it again
      // afterwards, so the first failure is the one seen here.
      EXPECT_EQ(dos.IoResult(), kErrWriteFault);
      EXPECT_EQ(ReadFile(dir_.File("G")), old_bytes);
    }
  }
}

// A run killed at any step of a rewrite in place (every file operation from some point on
// failing leaves the disk as a kill there would) leaves a file that a reader of DOS text takes
// for whole old or whole new: a shorter new file ends in a Ctrl-Z until the old tail is cut.
TEST_F(DosReplace, ARewriteInPlaceKilledAtAnyStepReadsAsWholeOldOrWholeNew) {
  const std::string old_bytes = "1000000000\r\nan old second line\r\n";
  struct Case {
    const char* what;
    std::string new_bytes;
  };
  const Case cases[] = {{"shorter", "2000\r\n"}, {"longer", old_bytes + "and a third\r\n"}};
  for (const Case& c : cases) {
    WriteFile(dir_.File("M.SER"), old_bytes);
    fs::create_hard_link(dir_.File("M.SER"), dir_.File("LINK"));
    const long start = dos_.FileOperationCount();
    ASSERT_EQ(dos_.ReplaceFile("M.SER", c.new_bytes), ReplaceResult::kReplaced);
    const long operations = dos_.FileOperationCount() - start;
    for (long k = 1; k <= operations + 1; ++k) {
      SCOPED_TRACE(std::string(c.what) + ", killed at operation " + std::to_string(k));
      WriteFile(dir_.File("M.SER"), old_bytes);
      Dos dos;
      dos.SetFaultPlan(FaultPlan::FailFrom(k, kErrWriteFault));
      dos.ReplaceFile("M.SER", c.new_bytes);
      const std::string after = ReadFile(dir_.File("LINK"));
      const std::string read = after.substr(0, after.find('\x1a'));
      EXPECT_TRUE(read == old_bytes || read == c.new_bytes) << after;
    }
    fs::remove(dir_.File("LINK"));
  }
}

// Only the bytes a rewrite in place covers are held to put back: a failure past the first
// page of a long file still leaves it whole.
TEST_F(DosReplace, ALongFileRewrittenInPlaceIsPutBackWhole) {
  std::string old_bytes;
  for (int i = 0; old_bytes.size() < 300000; ++i) old_bytes += std::to_string(i) + "\r\n";
  WriteFile(dir_.File("BIG"), old_bytes);
  fs::create_hard_link(dir_.File("BIG"), dir_.File("BIG.LNK"));
  for (long k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    Dos dos;
    dos.SetFaultPlan(FaultPlan::FailCall(k, kErrWriteFault, FileOp::kWrite));
    EXPECT_EQ(dos.ReplaceFile("BIG", "7\r\n"), ReplaceResult::kWriteFailed);
    EXPECT_EQ(ReadFile(dir_.File("BIG.LNK")), old_bytes);
  }
  EXPECT_EQ(dos_.ReplaceFile("BIG", "7\r\n"), ReplaceResult::kReplaced);
  EXPECT_EQ(ReadFile(dir_.File("BIG.LNK")), "7\r\n");
}

// Another station's save of the same file (a lock held for milliseconds) is waited for; a
// program working on the file (the lock of a run) is refused at once.
TEST_F(DosReplace, AnotherStationsSaveIsWaitedForAndARunIsRefusedAtOnce) {
  WriteFile(dir_.File("JOB1"), "old job\r\n");
  Dos saver;
  FileLock saving;
  ASSERT_TRUE(saver.Lock("JOB1", saving));
  std::thread done_saving([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    saver.Unlock(saving);
  });
  FileLock mine;
  EXPECT_FALSE(dos_.Lock("JOB1", mine));
  EXPECT_EQ(dos_.IoResult(), kErrSharingViolation);
  EXPECT_EQ(dos_.ReplaceFile("JOB1", "my job\r\n"), ReplaceResult::kReplaced);
  done_saving.join();
  EXPECT_EQ(ReadFile(dir_.File("JOB1")), "my job\r\n");
  ASSERT_TRUE(saver.Lock("JOB1", saving));
  std::thread done_again([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    saver.Unlock(saving);
  });
  EXPECT_TRUE(dos_.Lock("JOB1", mine, LockWait::kSave));
  done_again.join();
}

// Two stations creating one new file at the same moment: the first, held between closing its
// temporary and renaming it, keeps it locked, so the second's clean-up leaves it alone and both
// saves succeed, the later rename winning.
TEST_F(DosReplace, ATemporaryStaysLockedUntilItIsRenamed) {
  ReplaceResult first_result = ReplaceResult::kCreateFailed;
  // Committing a replacement: flushed, closed, renamed; held before the rename.
  testing::HeldRun first(3, FileOp::kClose);
  first.Start([&] {
    Dos dos;
    dos.SetFaultPlan(first.plan());
    first_result = dos.ReplaceFile("NEW.SER", "1\r\n");
  });
  ASSERT_TRUE(first.Reached(10000)) << "the first never reached its rename";
  EXPECT_EQ(Entries(dir_.path()).size(), 1u) << "the first's temporary";
  EXPECT_EQ(dos_.ReplaceFile("NEW.SER", "2\r\n"), ReplaceResult::kReplaced);
  EXPECT_EQ(ReadFile(dir_.File("NEW.SER")), "2\r\n");
  ASSERT_TRUE(first.Release());
  EXPECT_EQ(first_result, ReplaceResult::kReplaced);
  EXPECT_EQ(ReadFile(dir_.File("NEW.SER")), "1\r\n");
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"NEW.SER"});
}

TEST_F(DosReplace, TemporariesThatAKilledRunLeftAreRemoved) {
  WriteFile(dir_.File("M.SER"), "1\r\n");
  // Fits the pattern: the prefix ".M.SER.qx", then 4242, 1 and 17. Nobody holds a lock on it, so
  // it counts as stale.
  WriteFile(dir_.File(".M.SER.qx4242-1-17"), "left by a killed run");
  WriteFile(dir_.File(".M.SER.qx4243-1-18"), "another station's, being written");
  // The prefix matches, but "notes" is not three numbers joined by dashes, so IsTemporaryFor turns
  // it down.
  WriteFile(dir_.File(".M.SER.qxnotes"), "not ours");
  WriteFile(dir_.File(".N.SER.qx4242-2-19"), "for another file");
  int live = open((dir_.File(".M.SER.qx4243-1-18")).c_str(), O_RDWR);
  ASSERT_GE(live, 0);
  // The lock has to hold against another descriptor of this same process, as ReplaceFile runs here
  // too. Closing live gives it up, so that waits until after the replacement.
  ASSERT_EQ(LockOpenFile(live), LockOutcome::kLocked);
  EXPECT_EQ(dos_.ReplaceFile("M.SER", "2\r\n"), ReplaceResult::kReplaced);
  close(live);
  EXPECT_EQ(Entries(dir_.path()), (std::vector<std::string>{".M.SER.qx4243-1-18", ".M.SER.qxnotes",
                                                            ".N.SER.qx4242-2-19", "M.SER"}));
}

// SIGTERM (a closed terminal's SIGHUP alike) while a file is being replaced ends the program
// only once the file is whole: no temporary stays behind and the file is old or new.
TEST_F(DosReplace, TheSignalsThatEndAProgramWaitForTheReplacement) {
  WriteFile(dir_.File("S.DAT"), std::string(4000, 'o'));
  const std::string new_bytes(4000, 'n');
  // Each run lets one more replacement finish before the signal: run 0 signals after the first,
  // run 9 after the tenth.
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE(run);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      // The default action is set explicitly, so that a handler or an ignored signal taken over
      // from the parent does not keep the child alive.
      signal(SIGTERM, SIG_DFL);
      Dos dos;
      for (long n = 0;; ++n) {
        if (dos.ReplaceFile("S.DAT", n % 2 ? new_bytes : std::string(4000, 'o')) !=
            ReplaceResult::kReplaced) {
          _exit(1);
        }
        // The loop goes on after reporting, so the signal can arrive at any point of a later
        // replacement.
        if (n == run) (void)!write(ready[1], "r", 1);
      }
    }
    // With the parent's writing end closed, a child that exits early makes the read return 0
    // instead of waiting forever.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // EndingSignalsHeld only delays the signal: it stays pending until the old mask is restored,
    // and then ends the child as usual.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"S.DAT"});
    std::string after = ReadFile(dir_.File("S.DAT"));
    EXPECT_TRUE(after == new_bytes || after == std::string(4000, 'o'));
  }
}

// Two stations: the second is refused with error 32 and the first's file is left as it is,
// also after the first has closed it (its lock lasts until Unlock).
TEST_F(DosReplace, AFileAnotherStationHoldsIsRefusedWith32AndLeftUntouched) {
  // Two Dos objects in one process play the two stations.
  Dos first, second;
  File f;
  FileLock lock;
  ASSERT_TRUE(first.CreateTextLocked(f, "RUN.DAT", lock));
  ASSERT_TRUE(first.WriteLine(f, "\"##5##\""));
  ASSERT_TRUE(first.Close(f));
  const std::string written = ReadFile(dir_.File("RUN.DAT"));

  File g;
  FileLock other;
  EXPECT_FALSE(second.CreateTextLocked(g, "run.dat", other));
  EXPECT_EQ(second.IoResult(), kErrSharingViolation);
  EXPECT_FALSE(second.Lock("RUN.DAT", other));
  EXPECT_EQ(second.IoResult(), kErrSharingViolation);
  // Without a held lock ReplaceFile takes one itself, and is refused before any temporary is made.
  EXPECT_EQ(second.ReplaceFile("RUN.DAT", "mine"), ReplaceResult::kCreateFailed);
  EXPECT_EQ(second.IoResult(), kErrSharingViolation);
  EXPECT_EQ(ReadFile(dir_.File("RUN.DAT")), written);
  // A refused attempt leaves no descriptor in the FileLock, so there is nothing to release.
  EXPECT_EQ(other.fd, -1);

  first.Unlock(lock);
  ASSERT_TRUE(second.CreateTextLocked(g, "RUN.DAT", other));
  EXPECT_EQ(ReadFile(dir_.File("RUN.DAT")), "") << "emptied once it is ours";
  EXPECT_TRUE(second.Close(g));
  // The holder of a lock replaces the file it holds.
  EXPECT_TRUE(second.Lock("RUN.DAT", other));
  // Passing the lock makes ReplaceFile open the file without locking it again; a second lock would
  // collide with the station's own.
  EXPECT_EQ(second.ReplaceFile("RUN.DAT", "held\r\n", &other), ReplaceResult::kReplaced);
  second.Unlock(other);
  EXPECT_EQ(ReadFile(dir_.File("RUN.DAT")), "held\r\n");
}

TEST_F(DosReplace, SameFileSeesThroughCaseLinksAndOtherNamesAndFilesNotThereYet) {
  WriteFile(dir_.File("L.LBL"), "label");
  WriteFile(dir_.File("sub/OTHER"), "other");
  fs::create_symlink("L.LBL", dir_.File("link"));
  fs::create_hard_link(dir_.File("L.LBL"), dir_.File("sub/HARD"));
  struct Case {
    const char* name;
    bool same;
  };
  const Case cases[] = {
      {"L.LBL", true},      {"l.lbl", true},        {"link", true},
      {"sub\\hard", true},  {"sub/../L.LBL", true}, {"C:L.LBL", true},
      {"sub/OTHER", false}, {"NONE", false},        {"", false},
      {"sub", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos_.SameFile(c.name, "L.LBL"), c.same);
  }
  // A file not there yet is the one the other name would make: by where it would be made.
  fs::create_symlink("NEW.JOB", dir_.File("pending"));
  const Case missing[] = {
      {"NEW.JOB", true},         {"new.job", true}, {"NEW.JOB.", true},
      {"sub/../NEW.JOB ", true}, {"pending", true}, {"sub/NEW.JOB", false},
      {"NEW.JO", false},         {"L.LBL", false},  {"none/NEW.JOB", false},
  };
  for (const Case& c : missing) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos_.SameFile(c.name, "new.JOB"), c.same);
  }
  EXPECT_EQ(dos_.PeekIoResult(), 0);
}

// A FIFO, a device or a directory is no file: every open fails with error 5 at once.
TEST_F(DosReplace, NamesThatAreNoRegularFileFailWith5AndNeverBlock) {
  // A plain open of a FIFO for reading or writing alone waits for the other end, so an operation
  // that did so would hang here.
  ASSERT_EQ(mkfifo((dir_.File("PIPE")).c_str(), 0666), 0);
  fs::create_directory(dir_.File("SUB"));
  struct Op {
    const char* what;
    bool (*run)(Dos&, const std::string&);
  };
  const Op ops[] = {
      {"open text",
       [](Dos& d, const std::string& n) {
         File f;
         return d.OpenText(f, n);
       }},
      {"open binary",
       [](Dos& d, const std::string& n) {
         File f;
         return d.OpenBinary(f, n);
       }},
      {"open binary for reading",
       [](Dos& d, const std::string& n) {
         File f;
         return d.OpenBinary(f, n, Access::kRead);
       }},
      {"create text",
       [](Dos& d, const std::string& n) {
         File f;
         return d.CreateText(f, n);
       }},
      {"create binary",
       [](Dos& d, const std::string& n) {
         File f;
         return d.CreateBinary(f, n);
       }},
      {"create locked",
       [](Dos& d, const std::string& n) {
         File f;
         FileLock l;
         return d.CreateTextLocked(f, n, l);
       }},
      {"lock",
       [](Dos& d, const std::string& n) {
         FileLock l;
         return d.Lock(n, l);
       }},
      {"replace",
       [](Dos& d, const std::string& n) {
         return d.ReplaceFile(n, "x") == ReplaceResult::kReplaced;
       }},
  };
  for (const char* name : {"pipe", "PIPE", "/dev/null", "/dev/zero", "SUB"}) {
    for (const Op& op : ops) {
      SCOPED_TRACE(std::string(op.what) + " " + name);
      EXPECT_FALSE(op.run(dos_, name));
      // Fetching the error also clears it, so the next operation starts without one pending.
      EXPECT_EQ(dos_.IoResult(), kErrAccessDenied);
    }
  }
  struct stat st;
  // lstat shows that PIPE itself is still there and no regular file was renamed over it.
  ASSERT_EQ(lstat((dir_.File("PIPE")).c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A full disk, made by the file size limit (EFBIG) of a child process.
TEST_F(DosReplace, AFullDiskIsError101) {
  // The limit applies to the whole process and an ordinary user cannot raise the hard limit again,
  // so it is set in a child.
  const int result = InChild([] {
    // By default SIGXFSZ would kill the child; ignored, it lets the write fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    // Four bytes let empty files be created but are too few for either text written below.
    struct rlimit limit = {4, 4};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    Dos dos;
    File f;
    if (!dos.CreateText(f, "full.txt") || dos.WriteLine(f, "no room")) return 2;
    if (dos.IoResult() != kErrDiskFull) return 3;
    // The temporary can be made and only writing it fails, hence kWriteFailed and not
    // kCreateFailed.
    if (dos.ReplaceFile("full2.txt", "no room either") != ReplaceResult::kWriteFailed) return 4;
    return dos.IoResult() == kErrDiskFull ? 0 : 5;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace host
