// "Fail at call k" sweeps: a program's scripted main road is run once cleanly to count its file
// operations, then again for every k with operation k failing (once, or from then on) in each
// of the ways a disk fails. After every run the outcome is judged against the clean run.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/dos/dos.h"
#include "host/testing/machine.h"

namespace faults {

/// A directory tree: relative path -> content ("<dir>" for a directory, "<link>target" for a link).
using Tree = std::map<std::string, std::string>;
Tree Snapshot(const std::string& root);

/// The ways a file operation fails.
struct Fault {
  const char* name;
  int error;
  bool short_write;
};
extern const std::vector<Fault> kFaults;

using host::testing::RunResult;

struct Scenario {
  /// Fills a fresh directory with the run's files.
  std::function<void(const std::string& root)> prepare;
  /// Runs the main road on a machine in root with the plan (a plan with fail_at -1 fails
  /// nothing).
  std::function<RunResult(const std::string& root, const host::FaultPlan& plan)> run;
  /// Files the program replaces: each must end whole old (or absent when it was) or whole new.
  std::vector<std::string> replaced;
  /// Files the program may leave part-written after a failure (a data file it creates anew,
  /// also under the name typed next when its name is asked for again).
  std::vector<std::string> partial;
  /// Another whole state a replaced file may end in (when a question asked again took the
  /// script's next answer), or null.
  std::function<bool(const std::string& name, const std::string& content)> also_whole;
  /// Files the program rewrites in place (they have other hard links): after a failure that
  /// lasts (a disk failing from then on) such a file may hold some new bytes and old ones
  /// elsewhere, never any other byte; after a single failure it must be whole.
  std::vector<std::string> in_place;
  /// Whether an explicit report may be followed by the same question again (the script then
  /// runs out of keys, which ends the program as a break, 255).
  bool asks_again = false;
  /// Exit codes of the program's own (besides 0) that end a run after a report.
  std::vector<int> other_exits;
  /// More checks for one run; returns "" or what is wrong.
  std::function<std::string(const RunResult& run, const Tree& after, const Fault& fault)> judge;
};

struct SweepResult {
  long clean_operations = 0;
  int tried = 0;
  int survived = 0;
  std::vector<std::string> problems;  // one line per run that did not survive (first 20)
  std::map<int, int> exit_codes;      // exit code -> runs
};

// The judging both sweeps share: that of the in-process runs here, and that of the built
// programs under the preload library.

/// What is wrong with how a faulted run ended, or "": the explicit report (0), one of the
/// program's other_exits, a question asked again until the keys ran out (255, when asks_again),
/// or a fatal report whose number the screen shows ("Runtime error N at ").
std::string ExitProblem(int exit_code, const std::string& screen, bool asks_again,
                        const std::vector<int>& other_exits);

/// Another whole state a file may end in, given its old and its new content ("" when absent).
using AlsoWhole = std::function<bool(const std::string& name, const std::string& old_content,
                                     const std::string& new_content, const std::string& content)>;

/// Whether content is what a rewrite in place of old_content by new_content may leave when the
/// disk fails part way: at every offset a byte of the old or of the new file, or the Ctrl-Z
/// that ends a shorter new file until the old tail is cut; no other byte.
bool MixOfOldAndNew(const std::string& old_content, const std::string& new_content,
                    const std::string& content);

/// What is wrong with the files a faulted run left, or "", against the tree before the run and
/// after a clean run: no file that neither holds (a temporary left behind), every file whole
/// old or whole new (or in a state also_whole accepts), no replaced file lost. Partial files may
/// hold anything. Files in stayed (a removal the run was refused) are passed over; *kept is set
/// when one of them was left behind.
std::string FilesProblem(const Tree& before, const Tree& clean, const Tree& after,
                         const std::vector<std::string>& replaced,
                         const std::vector<std::string>& partial, const AlsoWhole& also_whole,
                         const std::set<std::string>& stayed = {}, bool* kept = nullptr);

/// The last 160 characters of a run's screen, control characters as dots (for a problem line).
std::string Printable(std::string text);

/// Runs the sweep in fresh directories under a scratch directory.
SweepResult Sweep(const Scenario& s);

/// Prints the figures of a sweep (kept in the test log, for the release notes).
void Report(const std::string& program, const SweepResult& r);

}  // namespace faults
