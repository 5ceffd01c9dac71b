// The in-process fault sweeps again, on the built programs: each program's main road runs in
// stream mode once cleanly with the preload library counting its libc file calls in the run's
// directory, then again for every call k failing once, and from k on, in each of the ways a
// disk fails. Judged as the in-process sweeps judge: the explicit report (exit 0), the fatal
// report with its number, or a question asked again until the keys ran out (255); every file
// replaced is whole old or whole new; no temporary file is left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/faults/fault_sweep.h"
#include "tests/harness/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using faults::Tree;

struct ShimFault {
  const char* name;
  const char* error;
  bool short_write;
};
const ShimFault kShimFaults[] = {
    {"disk full", "ENOSPC", false},     {"I/O error", "EIO", false},
    {"short write", "ENOSPC", true},    {"read-only file system", "EROFS", false},
    {"access denied", "EACCES", false},
};

// Roads longer than this have every n-th call tried (always the first and the last few), so
// that the whole sweep stays short; the figures say so.
constexpr long kMostPoints = 60;

struct Road {
  std::string name;
  std::string program;  // in build/bin
  std::vector<std::string> args;
  std::string input;  // the keys, piped
  /// Fills a directory with the road's files (copied into each run's fresh directory).
  std::function<void(const std::string& dir)> prepare;
  /// Files the program replaces: each ends whole old (absent when it was) or whole new.
  std::vector<std::string> replaced;
  /// Files the program may leave part-written (a data file it creates anew, a name the script's
  /// later keys give when a name is asked again).
  std::vector<std::string> partial;
  /// Another state a file may end in, given its old and its new content ("" when absent).
  faults::AlsoWhole also_whole;
  /// Second names made for files of the model in each run's directory (name, other name).
  std::vector<std::pair<std::string, std::string>> hard_links;
  /// Files rewritten in place (they have other names): after failures from a call on, a mix of
  /// old and new bytes is what a disk failing part way leaves.
  std::vector<std::string> in_place;
  bool asks_again = false;  // a failure may ask again, until the keys run out (255)
  std::map<std::string, std::string> env;
  /// More checks for one run: "" or what is wrong.
  std::function<std::string(int exit_code, const std::string& output, const Tree& after)> judge;
};

struct Run {
  int exit_code = -1;
  std::string output;
  long operations = 0;
  std::set<std::string> refused_unlinks;  // names whose removal the shim refused
  std::string failed_call;                // the call that failed first, as the shim logged it
  long first_failed = 0;                  // its number
  int failed = 0;                         // calls the shim failed
  bool ok_after_failure = false;          // a call after the first failure went through
};

struct Figures {
  long operations = 0;
  long step = 1;  // every step-th call tried
  int tried = 0;
  int survived = 0;
  int kept_by_refused_unlink = 0;
  std::map<int, int> exits;
  std::vector<std::string> problems;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Run RunOnce(const Road& road, const std::string& dir, const std::string& side, long fail_at,
            bool from, const ShimFault& fault) {
  fs::remove(side + "/count");
  fs::remove(side + "/log");
  std::map<std::string, std::string> env = road.env;
  env["LD_PRELOAD"] = QX_PRELOAD_SHIM;
  env["QXFAULT_DIR"] = dir;
  env["QXFAULT_AT"] = std::to_string(fail_at);
  env["QXFAULT_MODE"] = from ? "from" : "once";
  env["QXFAULT_ERRNO"] = fault.error;
  env["QXFAULT_SHORT"] = fault.short_write ? "1" : "0";
  env["QXFAULT_COUNT_FILE"] = side + "/count";
  env["QXFAULT_LOG"] = side + "/log";
  harness::StreamResult r = harness::RunStream(harness::BinPath(road.program), road.args,
                                               road.input, dir, env, std::chrono::seconds(10));
  Run run;
  run.exit_code = r.exit_code;
  run.output = r.output;
  run.operations = std::strtol(ReadFile(side + "/count").c_str(), nullptr, 10);
  std::istringstream log(ReadFile(side + "/log"));
  std::string line;
  while (std::getline(log, line)) {
    // "number call name result"; the name may hold blanks.
    size_t a = line.find(' '), b = line.find(' ', a + 1), z = line.rfind(' ');
    if (a == std::string::npos || b == std::string::npos || z <= b) continue;
    std::string number = line.substr(0, a), call = line.substr(a + 1, b - a - 1);
    std::string name = line.substr(b + 1, z - b - 1), result = line.substr(z + 1);
    if (result == "ok") {
      if (run.first_failed > 0) run.ok_after_failure = true;
      continue;
    }
    ++run.failed;
    if (run.failed_call.empty()) {
      run.failed_call = call + " " + fs::path(name).filename().string();
      run.first_failed = std::strtol(number.c_str(), nullptr, 10);
    }
    if (call == "unlink" || call == "unlinkat") run.refused_unlinks.insert(name);
  }
  return run;
}

// What is wrong with one faulted run, or "". *kept: a temporary stayed only because the shim
// refused its removal.
std::string Judge(const Road& road, const std::string& dir, long fail_at, bool from,
                  const Tree& before, const Tree& clean, const Run& clean_run, const Tree& after,
                  const Run& run, bool* kept) {
  // The road is the same up to call k, so the shim must have failed exactly that call.
  if (run.first_failed != fail_at) return "the shim did not fail call " + std::to_string(fail_at);
  if (from ? run.ok_after_failure : run.failed != 1) return "the shim did not keep to its mode";
  if (run.exit_code < 0) return "did not end";
  std::string problem = faults::ExitProblem(run.exit_code, run.output, road.asks_again, {});
  if (!problem.empty()) return problem;
  std::set<std::string> stayed;  // in the run's directory
  for (const std::string& path : run.refused_unlinks) {
    if (path.rfind(dir + "/", 0) == 0) stayed.insert(path.substr(dir.size() + 1));
  }
  faults::AlsoWhole also_whole = [&](const std::string& name, const std::string& old_content,
                                     const std::string& new_content, const std::string& content) {
    if (road.also_whole && road.also_whole(name, old_content, new_content, content)) return true;
    return from &&
           std::find(road.in_place.begin(), road.in_place.end(), name) != road.in_place.end() &&
           faults::MixOfOldAndNew(old_content, new_content, content);
  };
  problem = faults::FilesProblem(before, clean, after, road.replaced, road.partial, also_whole,
                                 stayed, kept);
  if (!problem.empty()) return problem;
  if (run.exit_code == 0 && run.output == clean_run.output && after != clean)
    return "reported success but the files differ from a clean run";
  if (road.judge) return road.judge(run.exit_code, run.output, after);
  return "";
}

Figures Sweep(const Road& road) {
  Figures f;
  host::testing::ScratchDir scratch;
  std::string root = fs::canonical(scratch.path()).string();
  std::string model = root + "/model", side = root + "/side";
  fs::create_directories(model);
  fs::create_directories(side);
  road.prepare(model);
  // Each run starts from copies of the model's files; the stand-in label program, which nothing
  // writes, is shared by a hard link.
  auto fresh = [&](const std::string& name) {
    std::string dir = root + "/" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(model)) {
      std::string to = dir + "/" + entry.path().filename().string();
      std::error_code ec;
      if (entry.path().filename() == "QX.EXE") fs::create_hard_link(entry.path(), to, ec);
      if (!fs::exists(to)) fs::copy(entry.path(), to);
    }
    for (const auto& [name, other] : road.hard_links)
      fs::create_hard_link(dir + "/" + name, dir + "/" + other);
    return dir;
  };

  std::string clean_dir = fresh("clean");
  Tree before = faults::Snapshot(clean_dir);
  Run clean_run = RunOnce(road, clean_dir, side, 0, false, kShimFaults[0]);
  Tree clean = faults::Snapshot(clean_dir);
  f.operations = clean_run.operations;
  EXPECT_TRUE(clean_run.exit_code == 0)
      << road.name << ": the clean run ended with " << clean_run.exit_code << "\n"
      << clean_run.output;
  if (clean_run.exit_code != 0) return f;

  std::vector<long> points;
  f.step = f.operations > kMostPoints ? (f.operations + kMostPoints - 1) / kMostPoints : 1;
  for (long k = 1; k <= f.operations; ++k) {
    if ((k - 1) % f.step == 0 || k > f.operations - 3) points.push_back(k);
  }
  for (long k : points) {
    for (bool from : {false, true}) {
      for (const ShimFault& fault : kShimFaults) {
        std::string dir = fresh("run");
        Run run = RunOnce(road, dir, side, k, from, fault);
        Tree after = faults::Snapshot(dir);
        bool kept = false;
        std::string problem =
            Judge(road, dir, k, from, before, clean, clean_run, after, run, &kept);
        ++f.tried;
        ++f.exits[run.exit_code];
        if (kept) ++f.kept_by_refused_unlink;
        if (problem.empty()) {
          ++f.survived;
        } else if (f.problems.size() < 20) {
          f.problems.push_back("call " + std::to_string(k) + " (" + run.failed_call + ")" +
                               (from ? " and later" : " once") + ", " + fault.name + ": " +
                               problem + " [exit " + std::to_string(run.exit_code) +
                               "; output ..." + faults::Printable(run.output) + "]");
        }
      }
    }
  }
  return f;
}

void Report(const Road& road, const Figures& f) {
  std::printf("preload, %s: %ld file calls on the main road", road.name.c_str(), f.operations);
  if (f.step > 1) std::printf(" (one call in %ld tried, and the last three)", f.step);
  std::printf("; %d failure points tried, %d survived; exits", f.tried, f.survived);
  for (const auto& [code, n] : f.exits) std::printf(" %d x%d", code, n);
  if (f.kept_by_refused_unlink > 0)
    std::printf("; %d runs kept a temporary file whose removal was refused",
                f.kept_by_refused_unlink);
  std::printf("\n");
  for (const std::string& p : f.problems) std::printf("  %s\n", p.c_str());
  std::fflush(stdout);
}

void Check(const Road& road) {
  Figures f = Sweep(road);
  Report(road, f);
  EXPECT_GT(f.operations, 0) << road.name;
  EXPECT_EQ(f.survived, f.tried) << road.name << ": " << (f.problems.empty() ? "" : f.problems[0]);
}

// Files made once per road with the built tools.
void MakeLabel(const std::string& description_file, const std::string& label) {
  harness::StreamResult r = harness::RunStream(harness::BinPath("qxtool"),
                                               {"label", "make", description_file, label}, "");
  ASSERT_EQ(r.exit_code, 0) << r.output;
}

// The demo's label, or the same without its data file name (which the road then asks for and
// writes back into the label).
void MakeDemoLabel(const std::string& dir, bool with_data_file) {
  std::string description = ReadFile(harness::SourcePath("demo/demo-label.txt"));
  if (!with_data_file) {
    std::istringstream in(description);
    std::string line, kept;
    while (std::getline(in, line))
      if (line.rfind("datafile", 0) != 0) kept += line + "\n";
    description = kept;
  }
  std::ofstream(dir + "/label.txt", std::ios::binary) << description;
  MakeLabel(dir + "/label.txt", dir + "/DEMO.LBL");
  fs::remove(dir + "/label.txt");
}

void MakeDemoJob(const std::string& dir) {
  std::ifstream in(harness::SourcePath("demo/demo-job.txt"), std::ios::binary);
  std::string line, dos;  // job files are DOS text files
  while (std::getline(in, line)) dos += line + "\r\n";
  std::ofstream(dir + "/DEMO.JOB", std::ios::binary) << dos;
}

// A label written back differs from the old one in its data file name only (offsets 9..75),
// whatever name the script's keys gave.
bool LabelWithOtherName(const std::string& old_content, const std::string& content) {
  if (old_content.size() != content.size() || content.size() < 76) return false;
  return old_content.compare(0, 9, content, 0, 9) == 0 &&
         old_content.compare(76, std::string::npos, content, 76, std::string::npos) == 0;
}

// A road that writes the data file name into DEMO.LBL may leave it renamed but whole.
bool DemoLabelRenamed(const std::string& name, const std::string& old_content, const std::string&,
                      const std::string& content) {
  return name == "DEMO.LBL" && LabelWithOtherName(old_content, content);
}

// The demo's label and job with the stand-in label program as QX.EXE, for the runqx roads.
void PrepareDemoRun(const std::string& dir, bool with_data_file) {
  MakeDemoLabel(dir, with_data_file);
  MakeDemoJob(dir);
  fs::copy_file(harness::BinPath("qxstandin"), dir + "/QX.EXE");
}

// Editing MASTER.SER, and the same with the file under a second name (rewritten in place).
TEST(PreloadSweep, SerialedEditsAnExistingMasterFile) {
  for (bool linked : {false, true}) {
    Road road;
    road.name =
        linked ? "serialed, editing MASTER.SER with another name" : "serialed, editing MASTER.SER";
    road.program = "serialed";
    road.input = "MASTER.SER\r000200\r";
    road.prepare = [](const std::string& dir) {
      std::ofstream(dir + "/MASTER.SER", std::ios::binary) << "000100\r\n";
    };
    road.replaced = {"MASTER.SER"};
    if (linked) {
      road.hard_links = {{"MASTER.SER", "MASTER.BAK"}};
      road.in_place = {"MASTER.SER", "MASTER.BAK"};
    }
    road.judge = [](int exit_code, const std::string&, const Tree& after) {
      auto it = after.find("MASTER.SER");
      if (exit_code == 0 && (it == after.end() || it->second != "000200\r\n"))
        return std::string("ended with 0 without storing the new value");
      return std::string();
    };
    Check(road);
  }
}

// runqx on the demo: one batch with the designed values, then the stand-in label program.
constexpr const char* kRunqxKeys = "\rn\r\r\r\r\r\rnn";

TEST(PreloadSweep, RunqxRunsTheDemoLabel) {
  Road road;
  road.name = "runqx, the demo label";
  road.program = "runqx";
  road.args = {"DEMO.JOB"};
  road.input = kRunqxKeys;
  road.prepare = [](const std::string& dir) { PrepareDemoRun(dir, true); };
  road.replaced = {"DEMO.LBL", "DEMO.JOB"};
  road.partial = {"DEMO.DAT"};  // created anew each run, holding the batches finished
  road.asks_again = true;
  Check(road);
}

TEST(PreloadSweep, RunqxWritesTheDataFileNameIntoTheLabel) {
  Road road;
  road.name = "runqx, the demo label without a data file name";
  road.program = "runqx";
  road.args = {"DEMO.JOB"};
  road.input = std::string("RUN.DAT\r") + kRunqxKeys;
  road.prepare = [](const std::string& dir) { PrepareDemoRun(dir, false); };
  road.replaced = {"DEMO.LBL", "DEMO.JOB"};
  // When RUN.DAT cannot be made the name is asked again and the script's next answers come:
  // the N of the serial question becomes the data file's name.
  road.partial = {"RUN.DAT", "n"};
  road.also_whole = DemoLabelRenamed;
  road.asks_again = true;
  Check(road);
}

TEST(PreloadSweep, PromptsBuildsANewJobOverALabel) {
  Road road;
  road.name = "prompts, a new job over the demo label without a data file name";
  road.program = "prompts";
  road.args = {"DEMO.LBL", "SUPER.JOB"};
  road.input = "SHIP.DAT\r/X\rCustomer:\ryLot:\rPart:\rArticle:\r\ryn";
  road.prepare = [](const std::string& dir) { MakeDemoLabel(dir, false); };
  road.replaced = {"DEMO.LBL", "SUPER.JOB"};
  road.also_whole = DemoLabelRenamed;
  road.asks_again = true;
  Check(road);
}

TEST(PreloadSweep, PromptsEditsAnExistingJob) {
  Road road;
  road.name = "prompts /e, editing a job";
  road.program = "prompts";
  road.args = {"/e", "DEMO.JOB"};
  // No Y or N in the typed prompt: after a read error the retry question takes the next
  // letter that answers it, and the user's answer is the script's next Y.
  road.input = "2\rLot code:\r\ryy";
  road.prepare = [](const std::string& dir) {
    MakeDemoLabel(dir, true);
    MakeDemoJob(dir);
  };
  road.replaced = {"DEMO.LBL", "DEMO.JOB"};
  road.asks_again = true;
  Check(road);
}

TEST(PreloadSweep, QxinstChangesAColourAndSavesQxconfig) {
  Road road;
  road.name = "qxinst, a colour changed and saved over QXCONFIG";
  road.program = "qxinst";
  // A colour, the scheme list (which creates QXINST.DAT), back, Esc, save.
  road.input = "\x1b[Cfi\x1by";
  road.env = {{"QX_DELAY_SCALE", "0"}};
  road.prepare = [](const std::string& dir) {
    harness::StreamResult r =
        harness::RunStream(harness::BinPath("qxinst"), {}, "\x1by", dir, {{"QX_DELAY_SCALE", "0"}});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(fs::exists(dir + "/QXCONFIG"));
  };
  road.replaced = {"QXCONFIG"};
  Check(road);
}

// The scheme list rewrites QXINST.DAT in place (bytes past the four schemes stay), so a write
// that stops part way leaves new bytes up to some point and old ones after it: that is what
// this road accepts for it, and nothing worse (a shorter file, other bytes).
TEST(PreloadSweep, QxinstRewritesStoredSchemes) {
  Road road;
  road.name = "qxinst, schemes 3 and 6 copied into an existing QXINST.DAT";
  road.program = "qxinst";
  // A colour, the scheme list, Down to slot 3, copy, Up three times to slot 6, copy, Esc, save.
  road.input = "\x1b[Cf\x1b[Bc\x1b[A\x1b[A\x1b[Ac\x1by";
  road.env = {{"QX_DELAY_SCALE", "0"}};
  road.prepare = [](const std::string& dir) {
    harness::StreamResult r = harness::RunStream(harness::BinPath("qxinst"), {}, "f\x1by", dir,
                                                 {{"QX_DELAY_SCALE", "0"}});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(fs::exists(dir + "/QXINST.DAT"));
  };
  road.replaced = {"QXCONFIG", "QXINST.DAT"};
  road.also_whole = [](const std::string& name, const std::string& old_content,
                       const std::string& new_dat, const std::string& content) {
    if (name != "QXINST.DAT" || content.size() != old_content.size()) return false;
    if (new_dat.size() != content.size()) return false;
    size_t n = 0;
    while (n < content.size() && content[n] == new_dat[n]) ++n;
    return content.compare(n, std::string::npos, old_content, n, std::string::npos) == 0;
  };
  Check(road);
}

}  // namespace
