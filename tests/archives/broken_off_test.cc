// qxunzip broken off in the middle of a big file, as install's Ctrl-C (SIGTERM), a closed
// terminal (SIGHUP), Ctrl-C at the terminal (SIGINT) or SIGKILL end it: no partial file is left
// in the directory, and the file being replaced keeps its old contents.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/archives/zero_source.h"
#include "tests/harness/child_process.h"
#include "tests/harness/terminal_session.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kBigBytes = uint64_t{512} << 20;

// A small file, then a big one of zeros (a small archive that takes a while to unpack).
void MakeArchive(const std::string& path) {
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  static const char kSmall[] = "small\r\n";
  zip_source_t* small = zip_source_buffer(za, kSmall, sizeof kSmall - 1, 0);
  ASSERT_GE(zip_file_add(za, "FIRST.TXT", small, 0), 0);
  static uint64_t left;
  left = kBigBytes;
  zip_source_t* zeros = zip_source_function(za, archives::Zeros, &left);
  zip_int64_t big = zip_file_add(za, "FONTS/BIG.DAT", zeros, 0);
  ASSERT_GE(big, 0);
  ASSERT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(big), ZIP_CM_DEFLATE, 1), 0);
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Whether process pid holds open a file of dir that is not yet in place: unnamed ("(deleted)")
// or under a temporary name.
bool WritingInto(pid_t pid, const std::string& dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::string target = fs::read_symlink(e.path(), ec).string();
    if (ec || !target.starts_with(dir + "/")) continue;
    std::string name = target.substr(dir.size() + 1);
    if (name.ends_with(" (deleted)") || name.starts_with(".qxunzip-")) return true;
  }
  return false;
}

TEST(BrokenOff, KilledMidFileLeavesNoPartialFile) {
  host::testing::ScratchDir root;
  const std::string archive = root.File("QXFONTS.ZIP");
  MakeArchive(archive);
  const std::string dir = fs::canonical(root.path()).string() + "/fonts";
  for (int signo : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signo));
    fs::remove_all(dir);
    fs::create_directories(dir);
    root.Write("fonts/BIG.DAT", "old fonts");
    harness::ExecPlan plan = harness::MakeExecPlan(
        {harness::BinPath("qxunzip"), archive, "*.*", "-o"}, harness::MakeChildEnv({}), dir);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDOUT_FILENO);
      harness::ExecChild(plan);
    }
    // Caught in the big file (the small one is in place by then): stopped there, so that the
    // signal surely comes mid-file.
    auto in_big_file = [&] { return WritingInto(pid, dir) && fs::exists(dir + "/FIRST.TXT"); };
    const auto deadline =
        std::chrono::steady_clock::now() + harness::Scaled(std::chrono::seconds(30));
    bool caught = false;
    while (!caught && std::chrono::steady_clock::now() < deadline) {
      if (!in_big_file()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a poll, not a wait
        continue;
      }
      kill(pid, SIGSTOP);
      caught = in_big_file();
      if (!caught) kill(pid, SIGCONT);
    }
    EXPECT_TRUE(caught) << "qxunzip was never seen writing the big file";
    kill(pid, signo);
    kill(pid, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << "status " << status;
    EXPECT_EQ(host::testing::NamesIn(dir), (std::vector<std::string>{"BIG.DAT", "FIRST.TXT"}));
    EXPECT_EQ(root.Read("fonts/BIG.DAT"), "old fonts");
    EXPECT_EQ(root.Read("fonts/FIRST.TXT"), "small\r\n");
  }
}

TEST(BrokenOff, ATemporaryLeftBehindGoesWithTheNextUnpacking) {
  host::testing::ScratchDir root;
  const std::string archive = root.File("QXSUPPL.ZIP");
  int error = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  ASSERT_GE(zip_file_add(za, "A.TXT", zip_source_buffer(za, "a", 1, 0), 0), 0);
  ASSERT_EQ(zip_close(za), 0);
  fs::create_directories(root.File("prog"));
  // SIGKILL or a power cut ended the unpacking that wrote it: its process is gone.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string left = ".qxunzip-" + std::to_string(gone) + "-Jq9Zk3Jq9Zk3Jq9Zk3Jq9Zk3";
  root.Write("prog/" + left, std::string(100000, '\0'));
  root.Write("prog/.qxunzip.notes", "not ours");
  root.Write("prog/.qxunzip-k3Jq9Z", "not ours either, though it looks so");
  harness::StreamResult r = harness::RunStream(harness::BinPath("qxunzip"), {archive, "*.*", "-o"},
                                               "", root.File("prog"));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(host::testing::NamesIn(root.File("prog")),
            (std::vector<std::string>{".qxunzip-k3Jq9Z", ".qxunzip.notes", "A.TXT"}));
}

}  // namespace
