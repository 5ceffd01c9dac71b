// Start-up of the five programs in a real terminal, each to its first prompt, against a C++
// hello world to its greeting. Every program run comes right after a hello world run, and the
// target is on the median of those pairs' ratios, so that the machine's passing load hits both
// alike. Prints each measure with its target; exits 1 when a target is missed.
//   startup_bench [PROGRAM...]   the named programs only (default: all five)
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/measures.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace {

using harness::TerminalSession;
using std::chrono::milliseconds;

constexpr int kRounds = 51;
constexpr double kTarget = 1.35;
// qxinst's first prompt comes with a whole screen of colours (about 5.6 KB at 256 colours, where
// the others show a line) that the terminal draws first.
constexpr double kQxinstTarget = 1.5;

struct Program {
  const char* name;
  const char* first_prompt;  // what shows once the program waits for its first answer
  double target;
  std::vector<double> ms;
  std::vector<double> ratios;
  long peak_kb = 0;
};

// Milliseconds from starting the program in an empty directory to `text` on the screen; -1
// when it does not show. `peak_kb` takes the program's peak memory by then.
// `exits`: the program ends by itself once it has shown the text (its peak is read then).
double StartToText(const std::string& path, const std::string& text, long* peak_kb,
                   bool exits = false) {
  host::testing::ScratchDir dir;
  harness::SessionOptions o;
  o.cwd = dir.path();
  const auto t0 = std::chrono::steady_clock::now();
  TerminalSession s(path, o);
  if (!s.WaitForText(text, milliseconds(5000))) return -1;
  const auto t1 = std::chrono::steady_clock::now();
  if (exits) s.WaitForExit();
  *peak_kb = std::max(*peak_kb, s.PeakRssKb());
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string hello = QX_HELLO_WORLD;
  std::vector<Program> all = {
      {"runqx", "Job file name:", kTarget, {}, {}},
      {"prompts", "Label file name:", kTarget, {}, {}},
      {"qxinst", "Esc menu", kQxinstTarget, {}, {}},
      {"install", "Enter 1,2,3 or 4:", kTarget, {}, {}},
      {"serialed", "Enter name of Master Serial File", kTarget, {}, {}},
  };
  std::vector<Program> programs;
  for (const Program& p : all) {
    bool chosen = argc < 2;
    for (int i = 1; i < argc; ++i) chosen = chosen || p.name == std::string(argv[i]);
    if (chosen) programs.push_back(p);
  }
  std::vector<double> hello_ms;
  long hello_kb = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (Program& p : programs) {
      const double h = StartToText(hello, "hello", &hello_kb, true);
      const double t = StartToText(harness::BinPath(p.name), p.first_prompt, &p.peak_kb);
      if (h < 0 || t < 0) {
        std::printf("%s did not show \"%s\"\n", h < 0 ? "hello world" : p.name,
                    h < 0 ? "hello" : p.first_prompt);
        return 1;
      }
      hello_ms.push_back(h);
      p.ms.push_back(t);
      p.ratios.push_back(t / h);
    }
  }

  std::vector<bench::Measure> m;
  m.push_back({"hello world to its greeting, median", bench::Median(hello_ms), "ms", -1});
  for (const Program& p : programs) {
    m.push_back(
        {std::string(p.name) + " to its first prompt, median", bench::Median(p.ms), "ms", -1});
    m.push_back({std::string("  ") + p.name + " / hello world, median of " +
                     std::to_string(p.ratios.size()) + " pairs",
                 bench::Median(p.ratios), "x", p.target});
  }
  m.push_back({"peak RSS, hello world", static_cast<double>(hello_kb), "KiB", -1});
  for (const Program& p : programs) {
    m.push_back({std::string("peak RSS at the first prompt, ") + p.name,
                 static_cast<double>(p.peak_kb), "KiB", -1});
  }
  return bench::PrintMeasures("start-up in an 80 x 25 terminal", m) ? 0 : 1;
}
