// Peak memory of serialed storing a new value into a long master serial file: rewritten in
// place (the file has a second name, a hard link) against replaced beside it (no other name).
// A rewrite in place holds only the old bytes it overwrites, so both peaks are alike whatever
// the file's length. Runs are paired, the target on the median of their ratios. Exits 1 when a
// target is missed.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child.h"
#include "bench/measures.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace {

constexpr int kRounds = 5;
constexpr size_t kFileBytes = size_t{64} << 20;
constexpr double kTarget = 1.25;

// serialed in stream mode on BIG.SER in dir; its peak resident memory in KiB, -1 on failure.
long StorePeakKb(const std::string& dir) {
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return -1;
  const pid_t pid = bench::Spawn({harness::BinPath("serialed")}, bench::OurEnvironment(), dir,
                                 in[0], bench::kNullStream, bench::kOurStream);
  close(in[0]);
  const char input[] = "BIG.SER\r7\r";
  (void)!write(in[1], input, sizeof input - 1);
  close(in[1]);
  rusage usage{};
  if (bench::Wait(pid, &usage) != 0) return -1;
  return usage.ru_maxrss;
}

void MakeBigFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "1000\r\n";
  const std::string line(1022, 'x');
  for (size_t n = 6; n < kFileBytes; n += 1024) out << line << "\r\n";
}

}  // namespace

int main() {
  host::testing::ScratchDir dir;
  std::vector<double> in_place_kb, beside_kb, ratios;
  for (int round = 0; round < kRounds; ++round) {
    MakeBigFile(dir.File("BIG.SER"));
    const long beside = StorePeakKb(dir.path());
    MakeBigFile(dir.File("BIG.SER"));
    std::filesystem::create_hard_link(dir.File("BIG.SER"), dir.File("BIG.LNK"));
    const long in_place = StorePeakKb(dir.path());
    std::filesystem::remove(dir.File("BIG.LNK"));
    if (beside < 0 || in_place < 0) {
      std::printf("serialed failed to store the value\n");
      return 1;
    }
    beside_kb.push_back(static_cast<double>(beside));
    in_place_kb.push_back(static_cast<double>(in_place));
    ratios.push_back(static_cast<double>(in_place) / static_cast<double>(beside));
  }
  const bool ok = bench::PrintMeasures(
      "serialed on a 64 MB master serial file",
      {{"peak memory, replaced beside it (median)", bench::Median(beside_kb) / 1024, "MB", -1},
       {"peak memory, rewritten in place (median)", bench::Median(in_place_kb) / 1024, "MB", -1},
       {"rewritten in place / replaced beside it (median of pairs)", bench::Median(ratios), "",
        kTarget}});
  return ok ? 0 : 1;
}
