// What a DOS program prints, through a real DOSBox (headless), to where QX_LPTn and QX_COMn
// lead: every route DOS has, every byte value, to files, to printers of the test's own (TCP
// listeners on 127.0.0.1) and to a real CUPS started here; kept jobs when a printer does not
// answer, and their resend; the end of a run by signal; the environment the program gets.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "host/os/child.h"
#include "tests/dosbox/dos_road.h"
#include "tools/qx-dosbox/emulator.h"
#include "tools/qx-dosbox/print_io.h"

namespace dosbox_e2e {
namespace {

using harness::TerminalSession;

// The 256 byte values in order, n times: what prtest prints by n routes.
std::string EveryByte(int n) {
  std::string one;
  for (int b = 0; b < 256; ++b) one += static_cast<char>(b);
  std::string out;
  for (int i = 0; i < n; ++i) out += one;
  return out;
}

// A raw printer port of the test's own on 127.0.0.1: it keeps all it is sent.
class TestPrinter {
 public:
  TestPrinter() {
    fd_ = dosbox::ListenOnLoopback(port_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TestPrinter() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  TestPrinter(const TestPrinter&) = delete;
  TestPrinter& operator=(const TestPrinter&) = delete;

  int port() const { return port_; }
  std::string Setting() const { return "tcp:127.0.0.1:" + std::to_string(port_); }
  std::string Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
  }
  /// All it was sent, once that many connections have come and been closed: the sender had
  /// delivered everything when it closed its end.
  std::string BytesOnceClosed(int connections = 1) {
    for (int i = 0; i < 500 && closed_ < connections; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Bytes();
  }

 private:
  void Serve() {
    std::vector<int> peers;
    while (!stop_) {
      std::vector<pollfd> p = {{fd_, POLLIN, 0}};
      for (int c : peers) p.push_back({c, POLLIN, 0});
      if (poll(p.data(), p.size(), 20) <= 0) continue;
      if (p[0].revents & POLLIN) {
        int c = accept(fd_, nullptr, nullptr);
        if (c >= 0) peers.push_back(c);
      }
      for (size_t i = 1; i < p.size(); ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        ssize_t n = read(p[i].fd, buf, sizeof buf);
        if (n > 0) {
          std::lock_guard<std::mutex> lock(mutex_);
          bytes_.append(buf, static_cast<size_t>(n));
        } else {
          close(p[i].fd);
          peers.erase(std::find(peers.begin(), peers.end(), p[i].fd));
          ++closed_;
        }
      }
    }
    for (int c : peers) close(c);
  }

  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> closed_{0};
  std::mutex mutex_;
  std::string bytes_;
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  int port = 0;
  const int fd = dosbox::ListenOnLoopback(port);
  close(fd);
  return port;
}

class Printing : public DosRoad {
 protected:
  void SetUp() override {
    DosRoad::SetUp();
    SetUpJob("JOBS");
    UsePrintTest();
  }
  /// prtest by the routes of tail, through qx-dosbox by hand.
  harness::StreamResult Print(const std::string& routes,
                              std::map<std::string, std::string> env = {}) {
    return RunRunner(job_, " " + routes, std::move(env));
  }
};

TEST_F(Printing, EveryLptRouteReachesItsPortByteForByte) {
  TestPrinter lpt2;
  const std::map<std::string, std::string> env = {{"QX_LPT1", "file:" + dir_.File("lpt1.prn")},
                                                  {"QX_LPT2", lpt2.Setting()},
                                                  {"QX_LPT3", "file:" + dir_.File("lpt3.prn")}};
  struct Route {
    const char* route;
    int lpt;
  };
  const Route routes[] = {// The device by name, in every spelling DOS takes.
                          {"O:PRN", 1},
                          {"O:lpt1", 1},
                          {"O:C:\\PRN", 1},
                          {"O:JOBS\\LPT1", 1},
                          {"O:LPT1.TXT", 1},
                          {"O:PRN:", 1},
                          {"O:LPT1:", 1},
                          {"O:\\DEV\\LPT1", 1},
                          {"O:LPT2", 2},
                          {"O:lpt2.txt", 2},
                          {"O:LPT3", 3},
                          // Created, created anew, opened the extended way, duplicated.
                          {"C:PRN", 1},
                          {"N:LPT2", 2},
                          {"X:LPT3", 3},
                          {"D:PRN", 1},
                          // The predefined handle, FCBs, function 05h, the BIOS.
                          {"4", 1},
                          {"F:PRN", 1},
                          {"R:LPT3", 3},
                          {"5", 1},
                          {"7", 1},
                          {"8", 2}};
  std::string tail;
  int per_port[4] = {};
  for (const Route& r : routes) {
    tail += std::string(tail.empty() ? "" : " ") + r.route;
    ++per_port[r.lpt];
  }
  // Two runs: one tail holds at most 126 characters.
  const size_t half = tail.find(" C:PRN");
  harness::StreamResult r = Print(tail.substr(0, half), env);
  ASSERT_EQ(r.exit_code, 0) << r.output << Log();
  r = Print(tail.substr(half + 1) + " Q", env);
  ASSERT_EQ(r.exit_code, 0) << r.output << Log();
  EXPECT_EQ(dir_.Read("lpt1.prn"), EveryByte(per_port[1]));
  EXPECT_EQ(lpt2.BytesOnceClosed(2), EveryByte(per_port[2]));
  EXPECT_EQ(dir_.Read("lpt3.prn"), EveryByte(per_port[3]));
  // The BIOS lists the three printers (int 11h, 40:08h), each ready.
  const std::string status = dir_.Read(job_ + "/STATUS.OUT");
  ASSERT_EQ(status.size(), 11u);
  EXPECT_EQ(static_cast<unsigned char>(status[1]) >> 6, 3);
  EXPECT_EQ(status.substr(2, 6), std::string("\x78\x03\x78\x02\xbc\x03", 6));
  EXPECT_EQ(status.substr(8), "\x90\x90\x90");
}

TEST_F(Printing, OnlyThePortsThatLeadSomewhereAreListed) {
  harness::StreamResult r = Print("Q O:PRN 5", {{"QX_LPT2", "file:" + dir_.File("lpt2.prn")}});
  ASSERT_EQ(r.exit_code, 0) << r.output << Log();
  const std::string status = dir_.Read(job_ + "/STATUS.OUT");
  ASSERT_EQ(status.size(), 11u);
  EXPECT_EQ(static_cast<unsigned char>(status[1]) >> 6, 1);
  EXPECT_EQ(status.substr(2, 6), std::string("\0\0\x78\x02\0\0", 6));
  EXPECT_EQ(status[9], '\x90');
  // An unset LPT1 prints nowhere, and no host file appears for it.
  EXPECT_FALSE(dir_.Exists("lpt2.prn"));
  for (const std::string& name : host::testing::NamesIn(dir_.File(job_))) {
    EXPECT_TRUE(name == "QX.EXE" || name == "SHIP.LBL" || name == "SHIP.JOB" ||
                name == "STATUS.OUT")
        << name;
  }
}

TEST_F(Printing, EveryComRouteReachesItsPortByteForByte) {
  TestPrinter com1;
  const char* routes[] = {"O:COM1", "O:aux", "O:COM1:", "O:\\DEV\\AUX", "X:COM1", "3",
                          "A",      "S",     "U"};
  std::string tail;
  for (const char* route : routes) tail += std::string(tail.empty() ? "" : " ") + route;
  harness::StreamResult r =
      Print(tail, {{"QX_COM1", com1.Setting()}, {"QX_COM2", "file:" + dir_.File("com2.prn")}});
  ASSERT_EQ(r.exit_code, 0) << r.output << Log();
  // Whole before qx-dosbox ended: the last bytes waited for the UART and the connection.
  EXPECT_EQ(com1.BytesOnceClosed(), EveryByte(std::size(routes)));
  EXPECT_FALSE(dir_.Exists("com2.prn"));  // nothing printed there
}

TEST_F(Printing, ASerialLineGetsTheBytesRaw) {
  // A pseudo-terminal stands in for the serial line: what its other end reads is what the
  // printer would, with no line end or control byte changed on the way.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string line = ptsname(master);
  const int held = open(line.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);  // the line stays up
  ASSERT_GE(held, 0);
  const harness::StreamResult r = Print("O:COM1 U 3", {{"QX_COM1", "serial:" + line}});
  EXPECT_EQ(r.exit_code, 0) << r.output << Log();
  std::string got;
  for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 1000) == 1;) {
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, EveryByte(3));
  close(held);
  close(master);
}

TEST_F(Printing, ALargeComJobArrivesWhole) {
  // 64 KB through DOSBox's serial emulation: at the 9600 baud DOSBox leaves its ports at, this
  // outlasts the run's time limit; the last bytes wait in the UART when the program ends.
  TestPrinter printer;
  struct Case {
    const char* routes;
    std::string setting;
  };
  const Case cases[] = {{"* O:COM1", printer.Setting()}, {"* U", "file:" + dir_.File("com1.prn")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routes);
    harness::StreamResult r = Print(c.routes, {{"QX_COM1", c.setting}});
    ASSERT_EQ(r.exit_code, 0) << r.output << Log();
  }
  EXPECT_EQ(printer.BytesOnceClosed(), EveryByte(256));
  EXPECT_EQ(dir_.Read("com1.prn"), EveryByte(256));
}

TEST_F(Printing, BytesReachThePrinterWhileTheProgramRuns) {
  TestPrinter lpt1;
  harness::SessionOptions o;
  o.args = {"QX.EXE"};
  o.cwd = dir_.File(job_);
  o.env = Env({{"QX_DOS_TAIL", " O:PRN P 5"}, {"QX_LPT1", lpt1.Setting()}});
  TerminalSession runner(harness::BinPath("qx-dosbox"), o);
  // The first 256 bytes arrive during the pause, the rest once it is over.
  ASSERT_TRUE(runner.WaitUntil([&] { return lpt1.Bytes().size() == 256; })) << Log();
  EXPECT_TRUE(runner.Running());
  EXPECT_EQ(runner.WaitForExit(), 0) << runner.ScreenText();
  EXPECT_EQ(lpt1.BytesOnceClosed(), EveryByte(2));
}

TEST_F(Printing, AnEndingSignalReachesDosboxAndThePrintedBytesStillArrive) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TestPrinter lpt1;
    harness::SessionOptions o;
    o.args = {"QX.EXE"};
    o.cwd = dir_.File(job_);
    o.env = Env({{"QX_DOS_TAIL", " O:PRN P P P"},
                 {"QX_LPT1", lpt1.Setting()},
                 {"TMPDIR", dir_.File("tmp")}});
    fs::create_directories(dir_.File("tmp"));
    TerminalSession runner(harness::BinPath("qx-dosbox"), o);
    ASSERT_TRUE(runner.WaitUntil([&] { return lpt1.Bytes().size() == 256; })) << Log();
    runner.Signal(sig);
    EXPECT_EQ(runner.WaitForExit(), 128 + sig);  // ended by it, as if it had not been caught
    // DOSBox went with it, and so did the run directory.
    EXPECT_TRUE(host::testing::NamesIn(dir_.File("tmp")).empty());
    const harness::StreamResult ps =
        harness::RunStream(host::FindOnPath("pgrep"), {"-f", dir_.File("tmp/qx-dosbox.")}, "");
    EXPECT_NE(ps.exit_code, 0) << ps.output;
    EXPECT_EQ(lpt1.BytesOnceClosed(), EveryByte(1));
  }
}

TEST_F(Printing, TheOperatorsRoadEndsInThePrintedBytes) {
  // runqx, then qxprobe prints the data file it read on LPT1, in terminals of 24 and 25 rows.
  for (int rows : {24, 25}) {
    SCOPED_TRACE(rows);
    SetUpJob("JOBS");
    TestPrinter printer;
    RunOneBatch(Env({{"QX_LPT1", printer.Setting()}}), {"SHIP.JOB"}, rows);
    const std::string data = dir_.Read("c/DATA/RUN.DAT");
    EXPECT_NE(data.find("\"ACME & SONS\""), std::string::npos) << data;
    EXPECT_EQ(dir_.Read(job_ + "/COPY.OUT"), data);
    EXPECT_EQ(printer.BytesOnceClosed(), data);
    EXPECT_EQ(s_->Output().find("did not take what was printed"), std::string::npos);
  }
}

TEST_F(Printing, APrinterThatDoesNotAnswerKeepsTheJobForTheResend) {
  // The operator's road: runqx, then qxprobe prints the data file it read on LPT1.
  SetUpJob("JOBS");
  const std::string kept_dir = dir_.File("state");
  std::map<std::string, std::string> env =
      Env({{"QX_LPT1", "tcp:127.0.0.1:" + std::to_string(ClosedPort())},
           {"QX_DOSBOX_LOG", kept_dir + "/dosbox.log"}});
  RunOneBatch(env);
  const std::string data = dir_.Read("c/DATA/RUN.DAT");
  EXPECT_EQ(dir_.Read(job_ + "/COPY.OUT"), data);
  std::vector<std::string> kept = host::testing::NamesIn(kept_dir);
  kept.erase(std::remove(kept.begin(), kept.end(), "dosbox.log"), kept.end());
  ASSERT_EQ(kept.size(), 1u) << dir_.Read("state/dosbox.log");
  const std::string job = kept_dir + "/" + kept[0];
  EXPECT_EQ(kept[0].substr(0, 11), "print-LPT1-");
  EXPECT_EQ(dir_.Read("state/" + kept[0]), data);
  // Said on runqx's screen once QX.EXE ended, and in the log.
  const std::string line = "qx-dosbox: LPT1 (" + env["QX_LPT1"] + ") did not take what was printed";
  EXPECT_NE(ScreenInOneLine().find(line), std::string::npos) << s_->ScreenText();
  EXPECT_NE(ScreenInOneLine().find("kept in " + job), std::string::npos) << s_->ScreenText();
  EXPECT_NE(dir_.Read("state/dosbox.log").find("Shown: " + line), std::string::npos);
  // Listed, then sent again once the printer is there, and gone once delivered.
  TestPrinter printer;
  env["QX_LPT1"] = printer.Setting();
  harness::StreamResult r =
      harness::RunStream(harness::BinPath("qx-dosbox"), {"--print"}, "", dir_.path(), env);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find(job + "  LPT1, " + std::to_string(data.size()) + " bytes"),
            std::string::npos)
      << r.output;
  r = harness::RunStream(harness::BinPath("qx-dosbox"), {"--print", job}, "", dir_.path(), env);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printer.BytesOnceClosed(), data);
  EXPECT_FALSE(fs::exists(job));
}

TEST_F(Printing, AJobThatCannotBeKeptIsSaidToBeLost) {
  // The log's directory is a file: neither the log nor the kept job can be written there.
  dir_.Write("state", "a file\n");
  const harness::StreamResult r =
      Print("O:PRN", {{"QX_LPT1", "tcp:127.0.0.1:" + std::to_string(ClosedPort())},
                      {"QX_DOSBOX_LOG", dir_.File("state/dosbox.log")}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("did not take what was printed: no answer on 127.0.0.1:"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("; 256 bytes are lost (" + dir_.File("state/print-LPT1-")),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("kept in"), std::string::npos) << r.output;
}

TEST_F(Printing, APrinterThatFailsIsSaidAtOnceOverTheProgramsScreen) {
  // In a terminal the program's screen is shown there, and the notice line over it says what
  // failed while the program still runs.
  harness::SessionOptions o;
  o.args = {"QX.EXE"};
  o.cwd = dir_.File(job_);
  o.env = Env({{"QX_DOS_TAIL", " O:PRN P P"},
               {"QX_LPT1", "tcp:127.0.0.1:" + std::to_string(ClosedPort())},
               {"QX_DOSBOX_LOG", dir_.File("state/dosbox.log")}});
  TerminalSession runner(harness::BinPath("qx-dosbox"), o);
  ASSERT_TRUE(runner.WaitForText("LPT1 did not print (job kept): no answer on 127.0.0.1:"))
      << runner.ScreenText() << dir_.Read("state/dosbox.log");
  EXPECT_TRUE(runner.Running());
  EXPECT_EQ(runner.WaitForExit(), 0);
  // Once it has ended, the whole line, with the file.
  EXPECT_NE(ScreenInOneLine(runner).find("are kept in " + dir_.File("state/print-LPT1-")),
            std::string::npos)
      << runner.ScreenText();
}

TEST_F(Printing, CheckSaysWhatEachDestinationAnswers) {
  TestPrinter printer;
  harness::StreamResult r =
      harness::RunStream(harness::BinPath("qx-dosbox"), {"--check"}, "", dir_.path(),
                         {{"QX_LPT1", printer.Setting()},
                          {"QX_LPT2", "tcp:127.0.0.1:" + std::to_string(ClosedPort())},
                          {"QX_LPT3", "file:" + dir_.File("nodir/x.prn")},
                          {"QX_COM1", "file:" + dir_.File("out.prn")},
                          {"QX_COM2", "serial:" + dir_.File("out.prn")},
                          {"QX_COM3", "serial:/dev/null"}});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("LPT1 (" + printer.Setting() + "): ready: answers on 127.0.0.1:"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("LPT2 (tcp:127.0.0.1:"), std::string::npos);
  EXPECT_NE(r.output.find("): NOT READY: no answer on 127.0.0.1:"), std::string::npos);
  EXPECT_NE(r.output.find("LPT3 (file:" + dir_.File("nodir/x.prn") + "): NOT READY:"),
            std::string::npos);
  EXPECT_NE(r.output.find("COM1 (file:" + dir_.File("out.prn") + "): ready"), std::string::npos);
  EXPECT_NE(r.output.find("COM3 (serial:/dev/null): NOT READY: /dev/null is no serial line"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("COM4: not set (QX_COM4): prints nowhere"), std::string::npos);
  // Nothing was made by looking.
  EXPECT_FALSE(dir_.Exists("out.prn"));
  EXPECT_FALSE(dir_.Exists("nodir"));
}

TEST_F(Printing, TheProgramGetsTheVariablesDosCanHold) {
  const harness::StreamResult r = Print("V", {{"SHOP_NAME", "ACME"},
                                              {"lower_case", "x y"},
                                              {"ACCENTED", "caf\xc3\xa9"},  // é is PC character 82h
                                              {"EURO", "\xe2\x82\xac"},     // the PC has no €
                                              {"QX_LPT1", "file:" + dir_.File("x.prn")}});
  ASSERT_EQ(r.exit_code, 0) << r.output << Log();
  std::string env = dir_.Read(job_ + "/ENV.OUT");
  std::vector<std::string> vars;
  for (size_t at = 0; at < env.size();) {
    const size_t end = env.find('\0', at);
    vars.push_back(env.substr(at, end - at));
    at = end + 1;
  }
  auto has = [&](const std::string& v) {
    return std::find(vars.begin(), vars.end(), v) != vars.end();
  };
  EXPECT_TRUE(has("SHOP_NAME=ACME")) << env;
  EXPECT_TRUE(has("LOWER_CASE=x y")) << env;
  EXPECT_TRUE(has("ACCENTED=caf\x82")) << env;
  EXPECT_TRUE(has("PATH=Z:\\")) << env;  // DOS's own
  for (const std::string& v : vars) {
    for (const char* host_own : {"EURO=", "HOME=", "TERM=", "QX_", "PATH=/"}) {
      EXPECT_NE(v.compare(0, strlen(host_own), host_own), 0) << v;
    }
  }
  EXPECT_NE(Log().find("EURO (not PC characters)"), std::string::npos) << Log();
  EXPECT_NE(Log().find("QX_LPT1 (this host's own)"), std::string::npos);
}

// A CUPS of the test's own: cupsd on a socket file in a scratch directory, with a raw queue
// that hands its jobs to a listener of ours.
class Cups {
 public:
  Cups(const std::string& dir, int printer_port) : dir_(dir) {
    for (const char* sub : {"spool", "cache", "state", "log", "conf", "tmp"}) {
      fs::create_directories(dir + "/" + sub);
    }
    fs::permissions(dir, fs::perms::all);
    fs::permissions(dir + "/spool", fs::perms::all);
    fs::permissions(dir + "/tmp", fs::perms::all);
    socket_ = dir + "/cups.sock";
    Write(dir + "/conf/cupsd.conf", "Listen " + socket_ +
                                        "\nLogLevel warn\nWebInterface No\n"
                                        "<Location />\nOrder allow,deny\nAllow all\n</Location>\n");
    Write(dir + "/conf/cups-files.conf",
          "User lp\nGroup lp\nServerRoot " + dir + "/conf\nRequestRoot " + dir +
              "/spool\nCacheDir " + dir + "/cache\nStateDir " + dir + "/state\nTempDir " + dir +
              "/tmp\nErrorLog " + dir + "/log/error_log\nAccessLog " + dir +
              "/log/access_log\nPageLog " + dir +
              "/log/page_log\nServerBin /usr/lib/cups\n"
              "DataDir /usr/share/cups\n");
    session_ = std::make_unique<TerminalSession>(
        "/usr/sbin/cupsd", harness::SessionOptions{.args = {"-f", "-c", dir + "/conf/cupsd.conf",
                                                            "-s", dir + "/conf/cups-files.conf"}});
    ready_ = session_->WaitUntil([&] { return fs::exists(socket_); });
    if (ready_) {
      harness::StreamResult r = harness::RunStream(
          "/usr/sbin/lpadmin",
          {"-p", "labels", "-v", "socket://127.0.0.1:" + std::to_string(printer_port), "-E", "-m",
           "raw"},
          "", "", Env());
      ready_ = r.exit_code == 0;
      why_ = r.output;
    }
  }
  ~Cups() {
    session_->Signal(SIGTERM);
    session_->WaitForExit();
  }
  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }
  std::map<std::string, std::string> Env() const { return {{"CUPS_SERVER", socket_}}; }

 private:
  static void Write(const std::string& path, const std::string& text) {
    host::testing::WriteFile(path, text);
  }
  std::string dir_, socket_, why_;
  bool ready_ = false;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(Printing, ToACupsQueueEachBatchIsARawJobAndARefusalIsKept) {
  for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin"}) {
    ASSERT_TRUE(fs::exists(tool)) << tool << " is not installed (make deps)";
  }
  TestPrinter printer;
  // CUPS's backends run as lp, and read the spooled job below the scratch directory.
  fs::permissions(dir_.path(), fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
  auto cups = std::make_unique<Cups>(dir_.File("cups"), printer.port());
  ASSERT_TRUE(cups->ready()) << cups->why() << dir_.Read("cups/log/error_log");
  std::map<std::string, std::string> env = cups->Env();
  env["QX_LPT1"] = "lp:labels";
  env["QX_DOSBOX_LOG"] = dir_.File("state/dosbox.log");
  harness::StreamResult r = Print("O:PRN 4 5", env);
  ASSERT_EQ(r.exit_code, 0) << r.output << Log();
  // CUPS prints after lp has handed the job over.
  for (int i = 0; i < 200 && printer.Bytes().size() < 3 * 256; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(printer.Bytes(), EveryByte(3));
  // A queue that is not there: the job is kept, and the line says so.
  env["QX_LPT1"] = "lp:nosuchqueue";
  r = Print("O:PRN", env);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("qx-dosbox: LPT1 (lp:nosuchqueue) did not take what was printed: lp "
                          "refused the job"),
            std::string::npos)
      << r.output;
  std::vector<std::string> kept = host::testing::NamesIn(dir_.File("state"));
  kept.erase(std::remove(kept.begin(), kept.end(), "dosbox.log"), kept.end());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(dir_.Read("state/" + kept[0]), EveryByte(1));
  // A program that prints several batches and stays open: each batch is a job of its own once
  // QX_PRINT_TIMEOUT seconds pass without output, printed while the program still runs.
  const size_t before = printer.Bytes().size();
  harness::SessionOptions o;
  o.args = {"QX.EXE"};
  o.cwd = dir_.File(job_);
  o.env = Env(env);
  o.env["QX_LPT1"] = "lp:labels";
  o.env["QX_PRINT_TIMEOUT"] = "1";
  o.env["QX_DOS_TAIL"] = " O:PRN P P P O:PRN";
  {
    TerminalSession runner(harness::BinPath("qx-dosbox"), o);
    ASSERT_TRUE(runner.WaitUntil([&] { return printer.Bytes().size() == before + 256; },
                                 std::chrono::milliseconds(20000)))
        << dir_.Read("state/dosbox.log");
    EXPECT_TRUE(runner.Running());
    EXPECT_EQ(runner.WaitForExit(std::chrono::milliseconds(30000)), 0);
  }
  for (int i = 0; i < 200 && printer.Bytes().size() < before + 512; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(printer.Bytes().substr(before), EveryByte(2));
  const std::string log = dir_.Read("state/dosbox.log");
  const size_t first = log.rfind("LPT1: 256 bytes to lp: request id is labels-");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.rfind("LPT1: 256 bytes to lp: request id is labels-", first - 1), std::string::npos)
      << log;
  // --check asks CUPS for each queue; without its scheduler, it says so rather than blame the
  // queue, and so does the line of a job that CUPS could not take.
  env["QX_LPT1"] = "lp:labels";
  env["QX_LPT2"] = "lp:nosuchqueue";
  r = harness::RunStream(harness::BinPath("qx-dosbox"), {"--check"}, "", dir_.path(), env);
  EXPECT_NE(r.output.find("LPT1 (lp:labels): ready: CUPS says: printer labels is idle\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("LPT2 (lp:nosuchqueue): NOT READY: CUPS has no queue nosuchqueue"),
            std::string::npos)
      << r.output;
  cups.reset();
  const std::string down =
      "the CUPS scheduler is not running at " + env["CUPS_SERVER"] + " (CUPS_SERVER)";
  r = harness::RunStream(harness::BinPath("qx-dosbox"), {"--check"}, "", dir_.path(), env);
  EXPECT_NE(r.output.find("LPT1 (lp:labels): NOT READY: " + down), std::string::npos) << r.output;
  r = Print("O:PRN", env);
  EXPECT_NE(r.output.find("qx-dosbox: LPT1 (lp:labels) did not take what was printed: " + down),
            std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace dosbox_e2e
