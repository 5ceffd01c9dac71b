// runqx over long piped sessions: 10 and 1,000 batches on a label of 120 prompted fields. The
// cost of a batch must not grow with the run's length (at 1,000 batches within 1.2 x of the
// cost at 10) and neither may the peak memory. Prints each measure with its target; exits 1
// when one is missed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/label_file.h"
#include "tests/harness/terminal_session.h"

namespace {

constexpr int kFields = 120;

struct Run {
  double seconds = -1;
  long peak_kb = -1;
  int exit_code = -1;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void SetUpJob(const std::string& dir) {
  formats::LabelRecord rec;
  formats::SetDataFileName(rec, "BENCH.DAT");
  formats::SetFieldCount(rec, kFields);
  std::string job = "BENCH.LBL\r\n" + std::to_string(kFields) + "\r\nN\r\nN\r\n";
  for (int i = 0; i < 8; ++i) job += " \r\n";
  job += "\r\n";
  for (int i = 1; i <= kFields; ++i) {
    formats::SetObjectCode(rec, i, i % 3 == 0 ? "C39" : ".10");
    formats::SetDataText(rec, i, "VALUE " + std::to_string(1000 + i));
    job += "Field " + std::to_string(i) + ":\r\n";
  }
  WriteFile(dir + "/BENCH.LBL", std::string(rec.image.begin(), rec.image.end()));
  WriteFile(dir + "/BENCH.JOB", job);
}

// Every field kept (Enter), the six review pages turned, one label, then another batch or not.
std::string Keys(int batches) {
  std::string one(kFields, '\r');
  one += std::string(kFields / 20, '\r');
  one += "1\r";
  std::string keys;
  for (int b = 1; b <= batches; ++b) keys += one + (b < batches ? "y" : "n");
  return keys;
}

Run RunPiped(const std::string& dir, int batches) {
  const std::string input = dir + "/keys.txt";
  WriteFile(input, Keys(batches));
  const std::string program = harness::BinPath("runqx");
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execl(program.c_str(), program.c_str(), "BENCH.JOB", static_cast<char*>(nullptr));
    _exit(127);
  }
  Run r;
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peak_kb = usage.ru_maxrss;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The fastest of several runs: the program's own cost, without the machine's passing load.
Run Best(const std::string& dir, int batches, int runs) {
  Run best;
  for (int i = 0; i < runs; ++i) {
    Run r = RunPiped(dir, batches);
    if (r.exit_code != 0) return r;
    if (best.seconds < 0 || r.seconds < best.seconds) best.seconds = r.seconds;
    best.peak_kb = std::max(best.peak_kb, r.peak_kb);
    best.exit_code = 0;
  }
  return best;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/runqx-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 2;
  const std::string dir = tmpl;
  SetUpJob(dir);
  // The fixed cost of a run (start, loading, the end) is taken out with a one-batch run.
  Run one = Best(dir, 1, 15);
  Run ten = Best(dir, 11, 15);
  Run thousand = Best(dir, 1001, 3);
  std::filesystem::remove_all(dir);
  if (one.exit_code != 0 || ten.exit_code != 0 || thousand.exit_code != 0) {
    std::printf("runqx did not complete the piped sessions (exit %d %d %d)\n", one.exit_code,
                ten.exit_code, thousand.exit_code);
    return 1;
  }
  const double per_batch_10 = (ten.seconds - one.seconds) / 10 * 1000;
  const double per_batch_1000 = (thousand.seconds - one.seconds) / 1000 * 1000;
  const double ratio = per_batch_1000 / per_batch_10;
  const double memory = static_cast<double>(thousand.peak_kb) / static_cast<double>(ten.peak_kb);
  bool ok = ratio <= 1.2 && memory <= 1.05;
  std::printf("batch of %d fields, 10 batches:    %.3f ms\n", kFields, per_batch_10);
  std::printf("batch of %d fields, 1000 batches:  %.3f ms  (x%.2f, target <= 1.2) %s\n", kFields,
              per_batch_1000, ratio, ratio <= 1.2 ? "ok" : "MISSED");
  std::printf("peak memory: %ld kB at 10 batches, %ld kB at 1000  (x%.2f, target <= 1.05) %s\n",
              ten.peak_kb, thousand.peak_kb, memory, memory <= 1.05 ? "ok" : "MISSED");
  return ok ? 0 : 1;
}
