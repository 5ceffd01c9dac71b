// runqx over long piped sessions, against a floor: the same batch's block written with one
// write and one fsync, the keys read as cat would. Two labels of 120 prompted fields: one of
// 10-character values, and the largest the layout holds (120 fields of 132 characters, prompts
// of 65). For each:
// - growth: the cost of a batch in a run of 10,000 batches within 1.2 x of its cost in a run
//   of 100 (the floor's own growth shown beside), and the peak memory within 1.05 x;
// - the floor: a batch of piped runqx within 1.5 x of the floor's batch, in runs of 100 and of
//   10,000 batches.
// Each round runs 1, 100 and 10,000 batches and the floor beside them; targets are on the
// median over the rounds of each round's ratio, so that the disk's and the machine's passing
// load hit both sides alike. The files are on a disk: a file system in memory (tmpfs), where
// fsync costs nothing, is refused, and the one used is named. Prints each measure with its
// target; exits 1 when one is missed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child.h"
#include "bench/measures.h"
#include "formats/testing/job_builder.h"
#include "formats/testing/label_builder.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace {

constexpr int kFields = 120;
constexpr int kLongestValue = 132;
constexpr int kLongestPrompt = 65;
constexpr int kShort = 100;
constexpr int kLong = 10000;
constexpr int kRounds = 5;
using Clock = std::chrono::steady_clock;

struct Run {
  double seconds = -1;
  long peak_kb = -1;
  int exit_code = -1;
};

using host::testing::ReadFile;
using host::testing::WriteFile;

// A label of kFields prompted fields, every third one Code 39, with values and prompts of the
// given lengths (0: as short as they come).
struct Label {
  const char* what;
  int value_length;
  int prompt_length;
};

std::string Padded(std::string text, int length) {
  while (static_cast<int>(text.size()) < length) text += " " + text;
  if (length > 0) text.resize(static_cast<size_t>(length));
  return text;
}

void SetUpJob(const std::string& dir, const Label& label) {
  std::vector<formats::testing::LabelField> fields;
  std::vector<std::string> prompts = {""};
  for (int i = 1; i <= kFields; ++i) {
    fields.push_back({i % 3 == 0 ? "C39" : ".10",
                      Padded("VALUE " + std::to_string(1000 + i), label.value_length)});
    prompts.push_back(Padded("Field " + std::to_string(i) + ":", label.prompt_length));
  }
  WriteFile(dir + "/BENCH.LBL",
            formats::testing::LabelBytes(formats::testing::MakeLabel("BENCH.DAT", fields)));
  WriteFile(dir + "/BENCH.JOB", formats::testing::JobBytes("BENCH.LBL", prompts));
}

// The file system holding path, as the mount table names it: type, device and mount point.
std::string FileSystemOf(const std::string& path) {
  FILE* f = std::fopen("/proc/self/mountinfo", "r");
  std::string best_point, best;
  char line[4096];
  while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
    // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER
    char point[1024], type[256], source[1024];
    const char* dash = std::strstr(line, " - ");
    if (dash == nullptr || std::sscanf(line, "%*s %*s %*s %*s %1023s", point) != 1 ||
        std::sscanf(dash + 3, "%255s %1023s", type, source) != 2)
      continue;
    const std::string p = point;
    const bool under = path == p || p == "/" || path.starts_with(p + "/");
    if (under && p.size() >= best_point.size()) {
      best_point = p;
      best = std::string(type) + " (" + source + " on " + p + ")";
    }
  }
  if (f != nullptr) std::fclose(f);
  return best.empty() ? "an unknown file system" : best;
}

bool InMemory(const std::string& dir) {
  constexpr long kTmpfs = 0x01021994, kRamfs = 0x858458f6;
  struct statfs st;
  return statfs(dir.c_str(), &st) == 0 && (st.f_type == kTmpfs || st.f_type == kRamfs);
}

// Where the scratch directory goes: QX_BENCH_DIR when set (refused when in memory), else the
// first of $TMPDIR, /var/tmp and /tmp on a disk; "" with why when none is.
std::string DiskDirectory(std::string& why) {
  if (const char* chosen = std::getenv("QX_BENCH_DIR"); chosen != nullptr && *chosen != '\0') {
    if (!InMemory(chosen)) return chosen;
    why = std::string(chosen) +
          " (QX_BENCH_DIR) is a file system in memory, where fsync costs "
          "nothing";
    return "";
  }
  const char* tmpdir = std::getenv("TMPDIR");
  for (const char* dir : {tmpdir, "/var/tmp", "/tmp"}) {
    if (dir != nullptr && *dir != '\0' && access(dir, W_OK) == 0 && !InMemory(dir)) return dir;
  }
  why =
      "$TMPDIR, /var/tmp and /tmp are all in memory (tmpfs), where fsync costs nothing; name a "
      "directory on a disk in QX_BENCH_DIR";
  return "";
}

// One batch's keys: every field kept (Enter), the six review pages turned, one label.
std::string BatchKeys() {
  std::string one(kFields, '\r');
  one += std::string(kFields / 20, '\r');
  one += "1\r";
  return one;
}

// The keys of a run of `batches`, each but the last followed by "another batch: yes".
std::string Keys(int batches) {
  std::string keys;
  for (int b = 1; b <= batches; ++b) keys += BatchKeys() + (b < batches ? "y" : "n");
  return keys;
}

// The data files of earlier runs removed and the disk settled, so that no run pays for
// freeing what another wrote.
void FreshDisk(const std::string& dir) {
  std::filesystem::remove(dir + "/BENCH.DAT");
  std::filesystem::remove(dir + "/FLOOR.DAT");
  sync();
}

Run RunPiped(const std::string& dir, const std::string& keys_file) {
  const std::string program = harness::BinPath("runqx");
  FreshDisk(dir);
  const std::vector<std::string> env = bench::OurEnvironment();
  Run r;
  const int in = open(keys_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return r;
  const auto t0 = Clock::now();
  const pid_t pid = bench::Spawn({program, "BENCH.JOB"}, env, dir, in, bench::kNullStream);
  close(in);
  if (pid < 0) return r;
  rusage usage{};
  r.exit_code = bench::Wait(pid, &usage);
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.peak_kb = usage.ru_maxrss;
  return r;
}

// The floor for `batches`: each batch's keys read from the key file, its block written to a
// new file with one write, then one fsync. Seconds per batch, -1 on a failure.
double FloorPerBatch(const std::string& dir, const std::string& block, int batches) {
  const std::string keys = BatchKeys() + "y";
  const std::string keys_file = dir + "/floor-keys";
  WriteFile(keys_file, Keys(batches));
  FreshDisk(dir);
  const int in = open(keys_file.c_str(), O_RDONLY);
  const int out = open((dir + "/FLOOR.DAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string buf(keys.size(), '\0');
  bool ok = in >= 0 && out >= 0;
  const auto t0 = Clock::now();
  for (int b = 0; ok && b < batches; ++b) {
    ok = read(in, buf.data(), buf.size()) > 0 &&
         write(out, block.data(), block.size()) == static_cast<ssize_t>(block.size()) &&
         fsync(out) == 0;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (in >= 0) close(in);
  if (out >= 0) close(out);
  return ok ? seconds / batches : -1;
}

// Runs the rounds on one label; false when a run failed or a target was missed.
bool Measure(const std::string& root, const Label& label) {
  const std::string dir = root + "/" + (label.value_length > 0 ? "largest" : "short");
  std::filesystem::create_directories(dir);
  SetUpJob(dir, label);
  for (int n : {1, kShort, kLong}) WriteFile(dir + "/keys-" + std::to_string(n), Keys(n));
  auto keys_of = [&](int n) { return dir + "/keys-" + std::to_string(n); };

  // One batch's block, as runqx writes it.
  Run one = RunPiped(dir, keys_of(1));
  const std::string block = ReadFile(dir + "/BENCH.DAT");
  if (one.exit_code != 0 || block.empty()) {
    std::printf("runqx did not complete a piped batch (exit %d)\n", one.exit_code);
    return false;
  }

  std::vector<double> short_ms, long_ms, floor_short_ms, floor_ms, growth, floor_growth, memory,
      over_short, over_long;
  for (int round = 0; round < kRounds; ++round) {
    Run r1 = RunPiped(dir, keys_of(1));
    Run rs = RunPiped(dir, keys_of(kShort));
    const double floor_short = FloorPerBatch(dir, block, kShort);
    Run rl = RunPiped(dir, keys_of(kLong));
    const double floor_long = FloorPerBatch(dir, block, kLong);
    if (r1.exit_code != 0 || rs.exit_code != 0 || rl.exit_code != 0 || floor_short < 0 ||
        floor_long < 0) {
      std::printf("a run failed (runqx exit %d %d %d, floor %s)\n", r1.exit_code, rs.exit_code,
                  rl.exit_code, floor_short < 0 || floor_long < 0 ? "failed" : "ok");
      return false;
    }
    // The fixed cost of a run (start, loading, the end) is taken out with the one-batch run.
    const double per_short = (rs.seconds - r1.seconds) / (kShort - 1);
    const double per_long = (rl.seconds - r1.seconds) / (kLong - 1);
    short_ms.push_back(per_short * 1000);
    long_ms.push_back(per_long * 1000);
    floor_short_ms.push_back(floor_short * 1000);
    floor_ms.push_back(floor_long * 1000);
    growth.push_back(per_long / per_short);
    floor_growth.push_back(floor_long / floor_short);
    memory.push_back(static_cast<double>(rl.peak_kb) / static_cast<double>(rs.peak_kb));
    over_short.push_back(per_short / floor_short);
    over_long.push_back(per_long / floor_long);
  }
  std::filesystem::remove_all(dir);

  const std::string batch = "a batch";
  std::vector<bench::Measure> m = {
      {batch + " in 100 batches, median", bench::Median(short_ms), "ms", -1},
      {batch + " in 10,000 batches, median", bench::Median(long_ms), "ms", -1},
      {"floor: its block with one write and one fsync, 100 blocks, median",
       bench::Median(floor_short_ms), "ms", -1},
      {"floor: the same, 10,000 blocks, median", bench::Median(floor_ms), "ms", -1},
      {"  10,000 against 100 batches, median of paired ratios", bench::Median(growth), "x", 1.2},
      {"  the floor's 10,000 against 100 blocks, median of paired ratios",
       bench::Median(floor_growth), "x", -1},
      {"  peak memory, 10,000 against 100 batches, median", bench::Median(memory), "x", 1.05},
      {"  piped runqx against the floor, 100 batches, median of paired ratios",
       bench::Median(over_short), "x", 1.5},
      {"  piped runqx against the floor, 10,000 batches, median of paired ratios",
       bench::Median(over_long), "x", 1.5},
  };
  std::printf("%d rounds; block of %zu bytes\n", kRounds, block.size());
  return bench::PrintMeasures("runqx piped, " + std::to_string(kFields) + " fields, " + label.what,
                              m);
}

}  // namespace

int main() {
  std::string why;
  const std::string parent = DiskDirectory(why);
  if (parent.empty()) {
    std::printf("refused: %s\n", why.c_str());
    return 1;
  }
  const host::testing::ScratchDir scratch({.prefix = "runqx-bench", .parent = parent});
  std::printf("files on %s\n", FileSystemOf(scratch.path()).c_str());
  const Label labels[] = {
      {"values of 10 characters", 0, 0},
      {"the largest label: values of 132 characters, prompts of 65", kLongestValue, kLongestPrompt},
  };
  bool all_ok = true;
  for (const Label& label : labels) {
    all_ok = Measure(scratch.path(), label) && all_ok;
    std::printf("\n");
  }
  return all_ok ? 0 : 1;
}
