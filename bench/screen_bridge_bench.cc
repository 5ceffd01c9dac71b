// QX.EXE's screen in the operator's terminal, with the real DOSBox headless: scrtest (a DOS
// program of ours) in a pseudo-terminal read through libvterm.
// - Key to screen: a key typed until the terminal shows what the program wrote for it (its
//   character in the top left cell), 200 keys; median and 95th percentile.
// - A full screen: a key after which the program fills all 2,000 cells, until the last one
//   shows; median of 15.
// - What the bridge adds to the start of a run: qx-dosbox on qxprobe in a pseudo-terminal (the
//   screen bridged) against the same run piped (nothing to show it on), until qxprobe's first
//   act (creating TAIL.OUT); the paired median difference against DOSBox's own start and end
//   (`dosbox -c exit`).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/dosbox_runs.h"
#include "bench/measures.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::MsSince;

constexpr int kKeys = 200;
constexpr int kFullScreens = 15;
constexpr int kStartRounds = 11;

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

std::map<std::string, std::string> SessionEnv(const std::string& dir) {
  return {{"QX_DRIVE_C", dir + "/c"},
          {"QX_DOSBOX_LOG", dir + "/dosbox.log"},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},
          {"HOME", dir}};
}

// scrtest with the tail in an 80 x 25 terminal, its screen there once the stop key's notice is.
std::unique_ptr<harness::TerminalSession> StartScrtest(const std::string& dir,
                                                       const std::string& tail) {
  harness::SessionOptions o;
  o.args = {"SCRTEST.EXE"};
  o.cwd = dir + "/c";
  o.env = SessionEnv(dir);
  o.env["QX_DOS_TAIL"] = " " + tail;
  auto s = std::make_unique<harness::TerminalSession>(harness::BinPath("qx-dosbox"), o);
  if (!s->WaitForText("stops SCRTEST.EXE", std::chrono::milliseconds(30000))) return nullptr;
  return s;
}

bool KeyToScreen(const std::string& dir, std::vector<double>& ms) {
  auto s = StartScrtest(dir, "E");
  if (!s) return false;
  for (int i = 0; i < kKeys; ++i) {
    const std::string k(1, static_cast<char>('a' + i % 26));
    const auto t0 = Clock::now();
    s->Type(k);
    if (!s->WaitUntil([&] { return s->Cell(1, 1).text == k; }, std::chrono::seconds(5))) {
      return false;
    }
    ms.push_back(MsSince(t0));
  }
  s->Type("\x1b");
  return s->WaitForExit() == 0;
}

bool FullScreens(const std::string& dir, std::vector<double>& ms) {
  auto s = StartScrtest(dir, "F");
  if (!s) return false;
  for (int i = 0; i < kFullScreens; ++i) {
    const std::string k(1, static_cast<char>('A' + i));
    const auto t0 = Clock::now();
    s->Type(k);
    if (!s->WaitUntil([&] { return s->Cell(80, 25).text == k && s->Cell(1, 1).text == k; },
                      std::chrono::seconds(10))) {
      return false;
    }
    ms.push_back(MsSince(t0));
  }
  s->Type("\x1b");
  return s->WaitForExit() == 0;
}

std::vector<std::string> Environment(const std::string& dir) {
  std::vector<std::string> env = bench::EnvironmentWithout(
      {"DISPLAY", "WAYLAND_DISPLAY", "TERM", "QX_DRIVE_C", "QX_DOSBOX_LOG", "HOME"});
  for (const auto& [name, value] : SessionEnv(dir)) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  env.push_back("TERM=xterm-256color");
  env.push_back("QX_DOS_TAIL= /E0");  // qxprobe ends right after writing TAIL.OUT
  return env;
}

struct Child {
  pid_t pid = -1;
  int out = -1;  // its terminal's master side, or its output pipe
};

// qx-dosbox on qxprobe, on a pseudo-terminal of its own or with its output into a pipe.
Child StartQxDosbox(const std::string& dir, const std::vector<std::string>& env, bool terminal) {
  const std::vector<std::string> argv = {harness::BinPath("qx-dosbox"), "QX.EXE"};
  const std::string cwd = dir + "/c/JOBS";
  Child c;
  if (!terminal) {
    int p[2];
    if (pipe(p) != 0) return c;
    c.pid = bench::Spawn(argv, env, cwd, bench::kNullStream, p[1], p[1]);
    close(p[1]);
    c.out = p[0];
    return c;
  }
  const bench::ExecArgs exec(argv, env);
  winsize ws{25, 80, 0, 0};
  c.pid = forkpty(&c.out, nullptr, nullptr, &ws);
  if (c.pid == 0) exec.Exec(cwd);
  return c;
}

int Finish(Child& c) {
  char buf[4096];
  while (read(c.out, buf, sizeof buf) > 0) {
  }
  close(c.out);
  return bench::Wait(c.pid);
}

double RunStart(const std::string& dir, const std::vector<std::string>& env, bool terminal) {
  const std::string jobs = dir + "/c/JOBS";
  fs::remove(jobs + "/TAIL.OUT");
  const int watch = bench::WatchCreations(jobs);
  if (watch < 0) return -1;
  const auto t0 = Clock::now();
  Child c = StartQxDosbox(dir, env, terminal);
  const double ms = c.pid > 0 ? bench::MsToTail(watch, t0, c.out) : -1;
  close(watch);
  return c.pid > 0 && Finish(c) == 0 ? ms : -1;
}

}  // namespace

int main() {
  const std::string dosbox = bench::DosboxOrSay();
  if (dosbox.empty()) return 1;
  const host::testing::ScratchDir scratch({.prefix = "screen-bench"});
  const std::string& dir = scratch.path();
  fs::create_directories(dir + "/c/JOBS");
  fs::copy_file(harness::BinPath("scrtest.exe"), dir + "/c/SCRTEST.EXE");
  fs::copy_file(harness::BinPath("qxprobe.exe"), dir + "/c/JOBS/QX.EXE");

  std::vector<double> keys, screens;
  if (!KeyToScreen(dir, keys) || !FullScreens(dir, screens)) {
    std::printf("a run of scrtest failed (%zu keys, %zu screens)\n", keys.size(), screens.size());
    return 1;
  }
  const std::vector<std::string> env = Environment(dir);
  std::vector<double> added, floor;
  for (int i = 0; i < kStartRounds; ++i) {
    const double bridged = RunStart(dir, env, true), plain = RunStart(dir, env, false);
    const double own = bench::DosboxFloorMs(dosbox, dir);
    if (bridged < 0 || plain < 0 || own < 0) {
      std::printf("a start failed (bridged %.0f ms, plain %.0f ms, dosbox -c exit %.0f ms)\n",
                  bridged, plain, own);
      return 1;
    }
    added.push_back(bridged - plain);
    floor.push_back(own);
  }
  const double share = bench::Median(added) / bench::Median(floor) * 100;
  const bool ok = bench::PrintMeasures(
      "QX.EXE's screen in the terminal (scrtest in DOSBox, headless)",
      {
          {"key to screen, median of " + std::to_string(kKeys), bench::Median(keys), "ms", 30},
          {"key to screen, 95th percentile", Percentile(keys, 0.95), "ms", 60},
          {"a full screen (2,000 cells), median of " + std::to_string(kFullScreens),
           bench::Median(screens) / 1000, "s", 0.4},
          {"start of a run: what the bridge adds (paired median)", bench::Median(added), "ms", -1},
          {"  as a share of DOSBox's own start and end (" +
               std::to_string(static_cast<int>(bench::Median(floor))) + " ms)",
           share, "%", 5},
      });
  return ok ? 0 : 1;
}
