// What printing costs: a 64 KB print job by each route, from a DOS program of ours (prtest) run
// through qx-dosbox to a file or a listener of ours on 127.0.0.1, as throughput over the same
// run without the job; and what the printer resident adds to DOSBox's start, paired in the
// same rounds against DOSBox starting the same program without it.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/dosbox_runs.h"
#include "bench/measures.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"
#include "tools/qx-dosbox/print_io.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 5;
// Bytes in one job. Divided by 1024 this is 64, so the rates below come out in KB/s.
constexpr double kJob = 65536;

// A listener that reads and drops all it gets.
struct Sink {
  // The thread starts in the body, once every member is initialised, since its loop uses both fd
  // and stop. It serves one connection at a time.
  Sink() {
    fd = dosbox::ListenOnLoopback(port);
    thread = std::thread([this] {
      while (!stop) {
        const int c = accept(fd, nullptr, nullptr);
        // A failed accept is tried again after 5 ms. The loop tests stop only between connections,
        // so ending it relies on accept returning when no client is waiting.
        if (c < 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          continue;
        }
        char buf[65536];
        // Reads until the sender closes its end or the read fails; the bytes are never looked at.
        while (read(c, buf, sizeof buf) > 0) {
        }
        close(c);
      }
    });
  }
  // The order matters: the thread uses fd until it has been joined, so fd is closed last.
  ~Sink() {
    stop = true;
    thread.join();
    close(fd);
  }
  int fd = -1, port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;
};

// Wall-clock time of one call of f, on the steady clock.
double Seconds(const std::function<void()>& f) {
  const auto t0 = bench::Clock::now();
  f();
  return bench::MsSince(t0) / 1000;
}

}  // namespace

int main() {
  const std::string dosbox_program = bench::DosboxOrSay();
  if (dosbox_program.empty()) return 1;
  host::testing::ScratchDir dir;
  fs::create_directories(dir.File("c"));
  fs::copy_file(harness::BinPath("prtest.com"), dir.File("c/PR.COM"));
  Sink sink;
  const std::string tcp = "tcp:127.0.0.1:" + std::to_string(sink.port);
  // One run of PR.COM through qx-dosbox: tail reaches it in QX_DOS_TAIL, and port names the
  // variable that carries setting, so LPT1 sets QX_LPT1.
  auto run = [&](const std::string& tail, const std::string& port, const std::string& setting) {
    std::map<std::string, std::string> env = {{"QX_DRIVE_C", dir.File("c")},
                                              {"QX_DOSBOX_LOG", dir.File("dosbox.log")},
                                              {"DISPLAY", ""},
                                              {"WAYLAND_DISPLAY", ""},
                                              {"HOME", dir.path()},
                                              {"QX_DOS_TAIL", tail}};
    if (!port.empty()) env["QX_" + port] = setting;
    // Each run starts without the last one's output, so a job to a file never meets an earlier
    // job's bytes.
    fs::remove(dir.File("out.prn"));
    const harness::StreamResult r =
        harness::RunStream(harness::BinPath("qx-dosbox"), {"PR.COM"}, "", dir.File("c"), env);
    if (r.exit_code != 0) std::fprintf(stderr, "%s failed: %s\n", tail.c_str(), r.output.c_str());
  };
  struct Route {
    const char* what;
    const char* tail;
    const char* port;
    // A string of its own, since the file's path and the listener's port are known only at run
    // time.
    std::string setting;
  };
  const std::string file = "file:" + dir.File("out.prn");
  const std::vector<Route> routes = {
      {"LPT1, device writes (40h), to a file", " * O:PRN", "LPT1", file},
      {"LPT1, device writes (40h), to a TCP printer", " * O:PRN", "LPT1", tcp},
      {"LPT1, the printer handle 4, to a TCP printer", " * 4", "LPT1", tcp},
      {"LPT1, FCB writes of 256-byte records, to a file", " * F:PRN", "LPT1", file},
      {"LPT1, BIOS int 17h byte by byte, to a TCP printer", " * 7", "LPT1", tcp},
      {"LPT1, DOS 05h byte by byte, to a file", " * 5", "LPT1", file},
      {"COM1, device writes through the UART (115200 baud), to a TCP printer", " * O:COM1", "COM1",
       tcp},
      {"COM1, the UART itself (115200 baud), to a file", " * U", "COM1", file},
  };
  std::vector<bench::Measure> measures;
  for (const Route& r : routes) {
    std::vector<double> rates;
    for (int i = 0; i < kRounds; ++i) {
      // The same start with the same printer setting but a blank tail: subtracting it leaves the
      // time of the job itself.
      const double base = Seconds([&] { run(" ", r.port, r.setting); });
      const double job = Seconds([&] { run(r.tail, r.port, r.setting); });
      // With base 2.0 s and job 2.5 s this gives 64 / 0.5 = 128 KB/s. The floor of 1 ms keeps a
      // job that seems no slower than its base from giving a negative or infinite rate; it caps
      // the rate at 64000 KB/s.
      rates.push_back(kJob / 1024 / std::max(job - base, 1e-3));
    }
    // Limit -1: reported only.
    measures.push_back({std::string(r.what), bench::Median(rates), "KB/s", -1});
  }
  // The resident's part of a start: DOSBox on the same program, with and without it first.
  const std::string own = dir.File("own");
  fs::create_directories(own);
  // Starts DOSBox directly, without qx-dosbox. Both variants mount the same drives and run the
  // same program, so that the QXPRINT.COM line is their only difference.
  auto dosbox = [&](bool with) {
    host::testing::WriteFile(
        dir.File("run.conf"),
        "[sdl]\npriority=normal,normal\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[autoexec]\n"
        "@echo off\nmount c " +
            dir.File("c") + "\nmount y " + own + "\n" +
            std::string(with ? "y:\\QXPRINT.COM Y1\n" : "") + "c:\\PR.COM\nexit\n");
    harness::RunStream(
        dosbox_program, {"-conf", dir.File("run.conf")}, "", dir.path(),
        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", dir.path()}});
  };
  // The resident as qx-dosbox puts it on its drive (the build's copy).
  fs::copy_file(harness::BinPath("../tools/qx-dosbox/QXPRINT.COM"), own + "/QXPRINT.COM",
                fs::copy_options::overwrite_existing);
  // Kept round by round: the share is the median of the paired shares, not a ratio of two medians.
  // A round of 2.00 s without and 2.06 s with adds 60 ms, a share of 0.03.
  std::vector<double> shares, starts, added;
  for (int i = 0; i < 11; ++i) {
    const double without = Seconds([&] { dosbox(false); });
    const double with = Seconds([&] { dosbox(true); });
    starts.push_back(without);
    added.push_back((with - without) * 1000);
    shares.push_back((with - without) / without);
  }
  measures.push_back(
      {"DOSBox's start and end with a program (no resident)", bench::Median(starts), "s", -1});
  measures.push_back({"what the printer resident adds", bench::Median(added), "ms", -1});
  // The one measure here with a target, 5% of the start, so it alone decides the exit code.
  measures.push_back(
      {"what the printer resident adds, as a share of that", bench::Median(shares), "", 0.05});
  return bench::PrintMeasures("Printing: 64 KB print jobs, the resident's start", measures) ? 0 : 1;
}
