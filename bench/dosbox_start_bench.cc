// From runqx's last answer to the DOS program's first instruction: runqx (piped) ends its last
// batch, starts QX.EXE through qx-dosbox, which starts DOSBox, which starts qxprobe; the clock
// stops when qxprobe's first act, creating TAIL.OUT, reaches the host. Beside it, in the same
// rounds: `dosbox -c exit` alone (the emulator's own start and end, its floor), and DOSBox
// started by hand on a configuration that runs qxprobe at once (the same road without runqx's
// end and qx-dosbox). The runner's own cost, the road less the direct start, must stay within
// 10% of the floor.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/dosbox_runs.h"
#include "bench/measures.h"
#include "formats/testing/job_builder.h"
#include "formats/testing/label_builder.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"
#include "tools/qx-dosbox/run_plan.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;

constexpr int kRounds = 11;
constexpr double kTarget = 0.10;

using host::testing::WriteFile;

// C: is dir/c; the job, its label and QX.EXE (qxprobe) in C:\JOBS; the data file C:\DATA\RUN.DAT.
void SetUpShop(const std::string& dir) {
  fs::create_directories(dir + "/c/JOBS");
  fs::create_directories(dir + "/c/DATA");
  WriteFile(dir + "/c/JOBS/BENCH.LBL", formats::testing::LabelBytes(formats::testing::MakeLabel(
                                           "C:\\DATA\\RUN.DAT", {{".10", "ACME TOOLS LTD"}})));
  WriteFile(dir + "/c/JOBS/BENCH.JOB", formats::testing::JobBytes("BENCH.LBL", {"", "Name:"}));
  fs::copy_file(harness::BinPath("qxprobe.exe"), dir + "/c/JOBS/QX.EXE");
}

std::vector<std::string> Environment(const std::string& dir) {
  std::vector<std::string> env = bench::EnvironmentWithout(
      {"DISPLAY", "WAYLAND_DISPLAY", "HOME", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"});
  env.push_back("QX_DRIVE_C=" + dir + "/c");
  env.push_back("QX_DOS_RUNNER=qx-dosbox");
  env.push_back("QX_DOSBOX_LOG=" + dir + "/dosbox.log");
  env.push_back("SDL_VIDEODRIVER=dummy");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("HOME=" + dir);  // a plain `dosbox` writes its configuration there
  return env;
}

// Reads from fd until text has arrived (or 30 s have gone by).
bool ReadUntil(int fd, const std::string& text, std::string& seen) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (seen.find(text) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// One run of the road: milliseconds from the last answer to TAIL.OUT's creation; -1 on failure.
double RunRoad(const std::string& dir, const std::vector<std::string>& env) {
  const std::string jobs = dir + "/c/JOBS";
  fs::remove(jobs + "/TAIL.OUT");
  fs::remove(jobs + "/COPY.OUT");
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  pid_t pid = bench::Spawn({harness::BinPath("runqx"), "BENCH.JOB"}, env, jobs, in[0], out[1]);
  close(in[0]);
  close(out[1]);
  std::string seen;
  // The field, the review, the quantity; then the last answer, once it is asked for.
  bool ok = write(in[1], "\r\r\r", 3) == 3 && ReadUntil(out[0], "Another batch", seen);
  const int watch = bench::WatchCreations(jobs);
  ok = ok && watch >= 0;
  const auto t0 = Clock::now();
  ok = ok && write(in[1], "n", 1) == 1;
  const double ms = ok ? bench::MsToTail(watch, t0) : -1;
  if (watch >= 0) close(watch);
  close(in[1]);
  char drain[4096];
  while (read(out[0], drain, sizeof drain) > 0) {
  }
  close(out[0]);
  const int code = bench::Wait(pid);
  return code == 0 && fs::exists(jobs + "/COPY.OUT") ? ms : -1;
}

// DOSBox on a configuration of our own that starts qxprobe straight away: to TAIL.OUT.
double RunDirect(const std::string& dosbox, const std::string& dir,
                 const std::vector<std::string>& env) {
  const std::string jobs = dir + "/c/JOBS";
  fs::remove(jobs + "/TAIL.OUT");
  // qx-dosbox's settings, so that only what it does differs.
  WriteFile(dir + "/direct.conf", std::string(dosbox::kFixedSettings) + "[autoexec]\nmount c " +
                                      dir + "/c\nc:\ncd \\JOBS\nQX.EXE BENCH.LBL\nexit\n");
  const int watch = bench::WatchCreations(jobs);
  if (watch < 0) return -1;
  const auto t0 = Clock::now();
  pid_t pid = bench::Spawn({dosbox, "-conf", dir + "/direct.conf"}, env, dir, -1, -1);
  const double ms = bench::MsToTail(watch, t0);
  close(watch);
  return bench::Wait(pid) == 0 ? ms : -1;
}

}  // namespace

int main() {
  const std::string dosbox = bench::DosboxOrSay();
  if (dosbox.empty()) return 1;
  const host::testing::ScratchDir scratch({.prefix = "dosbox-bench"});
  const std::string& dir = scratch.path();
  SetUpShop(dir);
  const std::vector<std::string> env = Environment(dir);
  std::vector<double> road, direct, floor;
  bool ok = true;
  for (int i = 0; i < kRounds && ok; ++i) {
    road.push_back(RunRoad(dir, env));
    direct.push_back(RunDirect(dosbox, dir, env));
    floor.push_back(bench::DosboxFloorMs(dosbox, dir));
    ok = road.back() > 0 && direct.back() > 0 && floor.back() > 0;
  }
  if (!ok) {
    std::printf("a run failed (road %.3f s, direct %.3f s, dosbox -c exit %.3f s)\n",
                road.back() / 1000, direct.back() / 1000, floor.back() / 1000);
    return 1;
  }
  const double r = bench::Median(road), d = bench::Median(direct), f = bench::Median(floor);
  std::vector<double> added;  // round by round
  for (size_t i = 0; i < road.size(); ++i) added.push_back(road[i] - direct[i]);
  const double cost = bench::Median(added);
  const double share = cost / f;
  std::printf("medians of %d rounds:\n", kRounds);
  std::printf("  runqx's last answer to the DOS program's first instruction  %4.0f ms\n", r);
  std::printf("  DOSBox started by hand to the same instruction              %4.0f ms\n", d);
  std::printf("  dosbox -c exit alone (the floor)                            %4.0f ms\n", f);
  std::printf(
      "runqx's end and qx-dosbox (paired median): %+.0f ms, %+.1f%% of the floor "
      "(target <= %.0f%%) %s\n",
      cost, share * 100, kTarget * 100, share <= kTarget ? "ok" : "MISSED");
  return share <= kTarget ? 0 : 1;
}
