// Every file operation of serialed's main road failing in turn: the master serial file is the
// whole old one or the whole new one, and a run that ends with 0 has stored the new value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/host.h"
#include "serialed/program.h"
#include "tests/faults/fault_sweep.h"

namespace {

namespace fs = std::filesystem;

faults::RunResult RunSerialed(const std::string& root, const host::FaultPlan& plan) {
  host::testing::Machine machine(root, {});
  return machine.Run(serialed::Main, "MASTER.SER\r000200\r", plan);
}

TEST(SerialedFaults, MasterFileIsWholeOldOrWholeNewAtEveryFailurePoint) {
  struct Case {
    const char* name;
    const char* old_content;  // nullptr: no file yet
    bool linked;              // the file has another name (rewritten in place)
  };
  for (const Case& c : {Case{"editing", "000100\r\n", false}, Case{"creating", nullptr, false},
                        Case{"editing a file with another name", "000100\r\n", true}}) {
    faults::Scenario s;
    s.prepare = [&](const std::string& root) {
      if (c.old_content) std::ofstream(root + "/MASTER.SER", std::ios::binary) << c.old_content;
      if (c.linked) fs::create_hard_link(root + "/MASTER.SER", root + "/MASTER.BAK");
    };
    s.run = RunSerialed;
    s.replaced = {"MASTER.SER"};
    if (c.linked) s.in_place = {"MASTER.SER", "MASTER.BAK"};
    s.judge = [](const faults::RunResult& run, const faults::Tree& after, const faults::Fault&) {
      auto it = after.find("MASTER.SER");
      if (run.exit_code == 0 && (it == after.end() || it->second != "000200\r\n"))
        return std::string("ended with 0 without storing the new value");
      return std::string();
    };
    faults::SweepResult r = faults::Sweep(s);
    faults::Report(std::string("serialed, ") + c.name, r);
    EXPECT_GT(r.clean_operations, 0) << c.name;
    EXPECT_EQ(r.survived, r.tried) << c.name << ": " << (r.problems.empty() ? "" : r.problems[0]);
  }
}

}  // namespace
