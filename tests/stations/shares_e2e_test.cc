// A share whose locks reach no other machine: the test's own ssh server on 127.0.0.1, its
// directory mounted twice with sshfs (FUSE), as two machines would mount it. Each station's
// runqx says, when it opens the data file, that its locks keep no other machine out; a data file
// on a local disk gets no such line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/os/child.h"
#include "tests/stations/stations_support.h"

namespace stations {
namespace {

namespace fs = std::filesystem;
namespace key = harness::key;

// The test searches the screen text for this as one substring, so the file name, file system type
// and punctuation must match what runqx prints exactly.
constexpr char kNote[] = "Note: RUN.DAT is on fuse.sshfs, whose locks keep no other machine out.";

// A port on 127.0.0.1 that was free a moment ago (the kernel's choice for port 0).
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = -1;
  // The zeroed sin_port asks for port 0; getsockname then overwrites a with the port really bound.
  // If either call fails the result stays -1.
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  close(s);
  return port;
}

// A completed connect is the sign that the server is listening; the connection is dropped at once,
// with no ssh exchange.
bool Accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

class Sshfs : public ::testing::Test {
 protected:
  // Missing tools or FUSE skip the test, while a failure of ssh-keygen or the server fails it. The
  // order matters: the server needs the keys and its config, and the mounts need the running
  // server.
  void SetUp() override {
    for (const char* tool : {"sshfs", "ssh-keygen", "fusermount3"}) {
      if (host::FindOnPath(tool).empty()) GTEST_SKIP() << tool << " is not installed (make deps)";
    }
    if (!fs::exists("/usr/sbin/sshd")) GTEST_SKIP() << "sshd is not installed (make deps)";
    if (access("/dev/fuse", R_OK | W_OK) != 0)
      GTEST_SKIP() << "FUSE is not available: no /dev/fuse";
    // OpenSSH's server, run as root, wants its privilege separation directory.
    if (geteuid() == 0 && !fs::exists("/run/sshd")) fs::create_directories("/run/sshd");
    for (const char* d : {"share", "m1", "m2", "ssh"}) fs::create_directories(dir_.File(d));
    ASSERT_EQ(chmod(dir_.File("ssh").c_str(), 0700), 0);
    // ssh-keygen writes each private key under the given name and its public half beside it as
    // .pub. "host" identifies the server, "user" logs sshfs in.
    for (const char* k : {"host", "user"}) {
      harness::StreamResult r = harness::RunStream(
          host::FindOnPath("ssh-keygen"),
          {"-q", "-t", "ed25519", "-N", "", "-f", dir_.File(std::string("ssh/") + k)}, "");
      ASSERT_EQ(r.exit_code, 0) << r.output;
    }
    fs::copy_file(dir_.File("ssh/user.pub"), dir_.File("ssh/authorized_keys"));
    ASSERT_TRUE(StartServer()) << "the ssh server did not start: " << dir_.Read("ssh/sshd.log");
    // An accessible /dev/fuse does not prove that mounting is permitted, so a failed mount skips
    // the test too.
    for (const char* m : {"m1", "m2"}) {
      const std::string err = Mount(m);
      if (!err.empty()) GTEST_SKIP() << "FUSE is not available here (sshfs: " << err << ")";
    }
  }
  // googletest calls this even when SetUp skipped or failed, so it must cope with no mounts and no
  // server. The mounts go first, while the server they talk to still runs; -z detaches one that is
  // still in use.
  void TearDown() override {
    for (const std::string& m : mounted_) {
      harness::RunStream(host::FindOnPath("fusermount3"), {"-u", "-z", m}, "");
    }
    // The guard matters: kill with pid -1 would signal every process this user may signal.
    if (sshd_ > 0) {
      kill(sshd_, SIGTERM);
      waitpid(sshd_, nullptr, 0);
    }
  }

  // Another process can take the port between FreePort closing it and sshd binding it, so each of
  // the three attempts picks a new port and rewrites the config. On success sshd_ is the running
  // server; on failure it is -1 again.
  bool StartServer() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      port_ = FreePort();
      // StrictModes is off because sshd would otherwise check the owner and modes of the
      // directories above authorized_keys. Root may log in by key, since Mount logs in as whoever
      // runs the test.
      dir_.Write("ssh/sshd_config",
                 "ListenAddress 127.0.0.1:" + std::to_string(port_) + "\nHostKey " +
                     dir_.File("ssh/host") + "\nAuthorizedKeysFile " +
                     dir_.File("ssh/authorized_keys") +
                     "\nStrictModes no\nUsePAM no\nPermitRootLogin prohibit-password\n"
                     "PasswordAuthentication no\nSubsystem sftp internal-sftp\nPidFile none\n");
      sshd_ = fork();
      if (sshd_ == 0) {
        freopen(dir_.File("ssh/sshd.log").c_str(), "w", stderr);
        // With -D sshd stays in the foreground, so sshd_ remains the server's own pid; -e logs to
        // stderr, now sshd.log. If execl fails, _exit ends the child without running the test
        // program's exit handlers.
        execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-e", "-f",
              dir_.File("ssh/sshd_config").c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      // 200 polls 25 ms apart give the server about 5 seconds; a child that has already exited
      // ends the wait early.
      for (int i = 0; i < 200; ++i) {
        if (Accepts(port_)) return true;
        if (waitpid(sshd_, nullptr, WNOHANG) == sshd_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      kill(sshd_, SIGTERM);
      waitpid(sshd_, nullptr, 0);
      sshd_ = -1;
    }
    return false;
  }
  // Mounts the share at dir/point, as another machine would; "" or what sshfs said.
  std::string Mount(const std::string& point) {
    const passwd* pw = getpwuid(geteuid());
    const std::string user = pw != nullptr ? pw->pw_name : "root";
    // BatchMode makes ssh fail instead of asking a question nobody would answer. The host key is
    // new in each run, so it is neither checked nor remembered.
    harness::StreamResult r = harness::RunStream(
        host::FindOnPath("sshfs"),
        {"-p", std::to_string(port_), "-o", "IdentityFile=" + dir_.File("ssh/user"), "-o",
         "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o", "BatchMode=yes",
         "-o", "LogLevel=ERROR", user + "@127.0.0.1:" + dir_.File("share"), dir_.File(point)},
        "", "", {}, std::chrono::milliseconds(20000));
    // An empty string means success to SetUp, so a silent failure is reported as its exit code,
    // such as "exit 1".
    if (r.exit_code != 0)
      return r.output.empty() ? "exit " + std::to_string(r.exit_code) : r.output;
    mounted_.push_back(dir_.File(point));
    return "";
  }
  host::testing::ScratchDir dir_;
  int port_ = -1;
  pid_t sshd_ = -1;
  std::vector<std::string> mounted_;
};

// The files are written straight into share and reach both stations through their mounts. The
// second station gets to its prompt while the first still runs on the same RUN.DAT, which shows
// that the lock does not reach across.
TEST_F(Sshfs, EachStationIsToldItsLocksKeepNoOtherMachineOut) {
  MakeLabel(dir_.File("share/L.LBL"), "datafile RUN.DAT\nfield .10 text \"ABC\"\n");
  dir_.Write("share/JOB1", JobBytes("L.LBL", {"", "Name:"}));
  InstallStandIn(dir_.File("share"));
  auto a = StartStation(dir_.File("m1"));
  ASSERT_TRUE(a->WaitForText("Name: ABC")) << a->ScreenText();
  EXPECT_NE(a->ScreenText().find(kNote), std::string::npos) << a->ScreenText();
  auto b = StartStation(dir_.File("m2"));
  ASSERT_TRUE(b->WaitForText("Name: ABC")) << b->ScreenText();
  EXPECT_NE(b->ScreenText().find(kNote), std::string::npos) << b->ScreenText();
  for (auto* s : {a.get(), b.get()}) {
    s->Type(key::kCtrlC);
    EXPECT_EQ(s->WaitForExit(), 255);
  }
  // The same job on a local disk: nothing to say.
  auto local = StartStation(dir_.File("share"));
  ASSERT_TRUE(local->WaitForText("Name: ABC")) << local->ScreenText();
  // Searching for "Note:" rather than kNote catches a note naming any file system. The prompt is
  // awaited first because the mounted stations have their note on screen by then.
  EXPECT_EQ(local->ScreenText().find("Note:"), std::string::npos) << local->ScreenText();
  local->Type(key::kCtrlC);
  EXPECT_EQ(local->WaitForExit(), 255);
}

}  // namespace
}  // namespace stations
