/*
 * Runs a scenario once undisturbed, then again with its file operations failing one by one in the
 * ways of kFaults, and judges the exit code, the screen and the files left behind. Sweep drives
 * this: the scenario prepares a fresh directory, Snapshot turns it into a map that can be
 * compared, and Judge holds the faulted run against the trees before and after the clean run. The
 * checks return an empty string when satisfied, otherwise the text of the first problem they meet.
 * Report prints the collected totals and problems.
 */
#include "tests/faults/fault_sweep.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/testing/scratch_dir.h"

namespace faults {
namespace fs = std::filesystem;

// Sweep tries each entry twice per operation, failing once and failing from there on, so six
// entries cost 12 runs for every file operation of the clean run. "short write" carries the same
// error as "disk full" and differs only in the flag.
const std::vector<Fault> kFaults = {
    {"disk full", host::kErrDiskFull, false},
    {"I/O error", host::kErrWriteFault, false},
    {"short write", host::kErrDiskFull, true},
    {"read-only file system", host::kErrWriteProtected, false},
    {"access denied", host::kErrAccessDenied, false},
    {"in use by another station", host::kErrSharingViolation, false},
};

// Directories and links get marker values, so a file replaced by either shows up as a difference.
// A root that cannot be opened gives an empty tree, not an exception.
Tree Snapshot(const std::string& root) {
  Tree tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string rel = fs::relative(it->path(), root).string();
    // Asked before is_directory, which follows links and would record a link to a directory as a
    // directory.
    if (it->is_symlink()) {
      tree[rel] = "<link>" + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[rel] = "<dir>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      tree[rel] = s.str();
    }
  }
  return tree;
}

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string ExitProblem(int exit_code, const std::string& screen, bool asks_again,
                        const std::vector<int>& other_exits) {
  bool own_exit = std::find(other_exits.begin(), other_exits.end(), exit_code) != other_exits.end();
  // A nonzero exit must explain itself on the screen: 101 needs "Runtime error 101 at " there.
  // Exempt are the scenario's own exit codes, and 255 when the scenario asks again.
  if (exit_code != 0 && !own_exit && !(exit_code == 255 && asks_again)) {
    std::string report = "Runtime error " + std::to_string(exit_code) + " at ";
    if (screen.find(report) == std::string::npos)
      return "exit " + std::to_string(exit_code) + " without \"" + report + "...\"";
  }
  return "";
}

// Compares byte by byte at equal offsets. With old "ABCD" and new "xy", "xyCD" passes and "xyzD"
// fails at offset 2. Content cut short, even to nothing, passes too, as only the bytes present are
// compared.
bool MixOfOldAndNew(const std::string& old_content, const std::string& new_content,
                    const std::string& content) {
  if (content.size() > std::max(old_content.size(), new_content.size())) return false;
  for (size_t i = 0; i < content.size(); ++i) {
    bool old_byte = i < old_content.size() && content[i] == old_content[i];
    bool new_byte = i < new_content.size() && content[i] == new_content[i];
    // A shorter new file ends in a Ctrl-Z until the old tail is cut.
    bool end_mark = i == new_content.size() && content[i] == '\x1a';
    if (!old_byte && !new_byte && !end_mark) return false;
  }
  return true;
}

std::string FilesProblem(const Tree& before, const Tree& clean, const Tree& after,
                         const std::vector<std::string>& replaced,
                         const std::vector<std::string>& partial, const AlsoWhole& also_whole,
                         const std::set<std::string>& stayed, bool* kept) {
  // First pass: names that neither tree knows. One listed in stayed is tolerated and reported
  // through kept, which may be null and is never reset to false here.
  for (const auto& [name, content] : after) {
    if (before.count(name) || clean.count(name) || Listed(partial, name)) continue;
    if (stayed.count(name)) {
      if (kept) *kept = true;
      continue;
    }
    return "left behind: " + name;
  }
  for (const auto& [name, content] : after) {
    if (Listed(partial, name) || stayed.count(name)) continue;
    auto old_it = before.find(name);
    auto new_it = clean.find(name);
    bool is_old = old_it != before.end() && old_it->second == content;
    bool is_new = new_it != clean.end() && new_it->second == content;
    // A name missing from a tree is passed as empty content, so the callback cannot tell a missing
    // file from an empty one.
    bool other = also_whole && also_whole(name, old_it == before.end() ? "" : old_it->second,
                                          new_it == clean.end() ? "" : new_it->second, content);
    if (!is_old && !is_new && !other) return name + " is neither the old nor the new file";
  }
  // The passes above walk only what is there afterwards, so a vanished file has to be looked for
  // by name.
  for (const std::string& name : replaced) {
    if (before.count(name) && !after.count(name)) return name + " was lost";
  }
  return "";
}

std::string Printable(std::string text) {
  // The cast keeps bytes from 128 up: as a signed char they would be negative and turn into dots.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = '.';
  return text.size() > 160 ? text.substr(text.size() - 160) : text;
}

namespace {

// Removes what an earlier run left under that name, since Sweep uses one directory name for all
// faulted runs.
std::string MakeDir(const std::string& parent, const std::string& name) {
  std::string dir = parent + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// What is wrong with one faulted run, or "".
std::string Judge(const Scenario& s, const Fault& fault, bool persistent, const Tree& before,
                  const Tree& clean, const RunResult& clean_run, const Tree& after,
                  const RunResult& run) {
  std::string problem = ExitProblem(run.exit_code, run.transcript, s.asks_again, s.other_exits);
  if (!problem.empty()) return problem;
  AlsoWhole also_whole = [&s, persistent](const std::string& name, const std::string& old_content,
                                          const std::string& new_content,
                                          const std::string& content) {
    if (s.also_whole && s.also_whole(name, content)) return true;
    // A file written in place may be part old, part new only if the fault persisted; after a
    // single failure it must be whole.
    return persistent && Listed(s.in_place, name) &&
           MixOfOldAndNew(old_content, new_content, content);
  };
  problem = FilesProblem(before, clean, after, s.replaced, s.partial, also_whole);
  if (!problem.empty()) return problem;
  // A run that ends as if all went well has written what the clean run wrote.
  if (run.exit_code == 0 && run.transcript == clean_run.transcript && after != clean) {
    return "reported success but the files differ from a clean run";
  }
  // The scenario's own check comes last, so it sees only runs that passed the general ones.
  if (s.judge) return s.judge(run, after, fault);
  return "";
}

}  // namespace

SweepResult Sweep(const Scenario& s) {
  SweepResult result;
  const host::testing::ScratchDir scratch_dir({.prefix = "qxfaults"});
  const std::string& scratch = scratch_dir.path();

  std::string clean_dir = MakeDir(scratch, "clean");
  s.prepare(clean_dir);
  Tree before = Snapshot(clean_dir);
  host::FaultPlan none;
  RunResult clean_run = s.run(clean_dir, none);
  Tree clean = Snapshot(clean_dir);
  result.clean_operations = clean_run.file_operations;

  // Operations count from 1, and the clean run sets the limit; a scenario without file operations
  // is not swept at all.
  for (long k = 1; k <= clean_run.file_operations; ++k) {
    for (bool persistent : {false, true}) {
      for (const Fault& fault : kFaults) {
        std::string dir = MakeDir(scratch, "run");
        s.prepare(dir);
        host::FaultPlan plan;
        plan.fail_at = k;
        plan.persistent = persistent;
        plan.error = fault.error;
        plan.short_write = fault.short_write;
        RunResult run = s.run(dir, plan);
        Tree after = Snapshot(dir);
        std::string problem = Judge(s, fault, persistent, before, clean, clean_run, after, run);
        ++result.tried;
        ++result.exit_codes[run.exit_code];
        if (problem.empty()) {
          ++result.survived;
        } else if (result.problems.size() < 20) {
          // Only the first 20 problems are kept as text; tried minus survived still gives the full
          // number.
          result.problems.push_back("operation " + std::to_string(k) +
                                    (persistent ? " and later" : " once") + ", " + fault.name +
                                    ": " + problem + " [exit " + std::to_string(run.exit_code) +
                                    "; screen ..." + Printable(run.transcript) + "]");
        }
      }
    }
  }
  return result;
}

void Report(const std::string& program, const SweepResult& r) {
  std::printf("%s: %ld file operations on the main road; %d failure points tried, %d survived;",
              program.c_str(), r.clean_operations, r.tried, r.survived);
  std::printf(" exits");
  // Prints code and count: "0 x12" means that 12 runs ended with exit code 0.
  for (const auto& [code, n] : r.exit_codes) std::printf(" %d x%d", code, n);
  std::printf("\n");
  for (const std::string& p : r.problems) std::printf("  %s\n", p.c_str());
}

}  // namespace faults
