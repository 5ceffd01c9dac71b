// Every file operation of qxinst's main road (load QXCONFIG, edit a colour, the scheme list
// with QXINST.DAT created or rewritten, save QXCONFIG) failing in turn: QXCONFIG and
// QXINST.DAT are each the whole old file or the whole new one, and a run that ends with 0
// without a report has saved what a clean run saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/host.h"
#include "host/testing/scratch_dir.h"
#include "qxinst/program.h"
#include "qxinst/scheme_list.h"
#include "tests/faults/fault_sweep.h"

namespace {

namespace fs = std::filesystem;

// Messages 2..6 are the reports' parts, so that a run's report can be told from the screen.
constexpr char kCatalogue[] =
    "YN\r\nW2_\r\n W3\r\nM4_\r\n M5\r\nM6\r\nStart\r\nEdited\r\nNot here\r\nSave?_\r\n";
constexpr char kWindowReport[] = "W2 QXINST.WIN W3";
constexpr char kConfigReport[] = "M4 QXCONFIG M5";

std::string Record(uint8_t fill) {
  std::string r(407, static_cast<char>(fill));
  r.replace(0, 3, "\x02U2");
  return r;
}

struct Road {
  const char* name;
  bool has_schemes;     // QXINST.DAT exists (it is rewritten) or not (it is created)
  bool linked = false;  // QXCONFIG and QXINST.DAT have other names (rewritten in place)
};

void Prepare(const std::string& root, const Road& road) {
  std::ofstream(root + "/QXINST.MSG", std::ios::binary) << kCatalogue;
  fs::copy_file(std::string(QX_DATA_DIR) + "/QXINST.WIN", root + "/QXINST.WIN");
  std::ofstream(root + "/QXCONFIG", std::ios::binary) << Record(0x11);
  if (road.has_schemes) {
    std::string schemes(292, '\0');
    for (int k = 0; k < 4; ++k) schemes.replace(k * 73, 5, "\x04Old" + std::to_string(k));
    std::ofstream(root + "/QXINST.DAT", std::ios::binary) << schemes + "tail";
  }
  if (road.linked) {
    fs::create_hard_link(root + "/QXCONFIG", root + "/QXCONFIG.BAK");
    if (road.has_schemes) fs::create_hard_link(root + "/QXINST.DAT", root + "/QXINST.BAK");
  }
}

faults::RunResult RunQxinst(const std::string& root, const host::FaultPlan& plan) {
  host::testing::Machine machine(root, {});
  // A colour move, the scheme list, the edited colours copied into slot 3 and chosen, renamed,
  // Esc, yes to the save question.
  machine.Keys({0, 0x4D, 'F', 0, 0x50, 'C', 'N'});
  machine.Type("Mine\r");
  machine.Keys({27, 'Y'});
  return machine.Run(qxinst::Main, "", plan);
}

TEST(QxinstFaults, ConfigAndSchemesAreWholeOldOrWholeNewAtEveryFailurePoint) {
  for (const Road& road : {Road{"QXINST.DAT rewritten", true}, Road{"QXINST.DAT created", false},
                           Road{"both with other names", true, true}}) {
    {
      // The road itself: it saves QXCONFIG with new colours and keeps the renamed scheme.
      SCOPED_TRACE(road.name);
      const host::testing::ScratchDir scratch({.prefix = "qxfaults-qxinst-road"});
      const std::string& root = scratch.path();
      Prepare(root, road);
      const faults::RunResult clean = RunQxinst(root, host::FaultPlan{});
      faults::Tree after = faults::Snapshot(root);
      EXPECT_EQ(clean.exit_code, 0);
      EXPECT_EQ(after["QXCONFIG"].size(), 407u);
      EXPECT_NE(after["QXCONFIG"].substr(294, 32), Record(0x11).substr(294, 32));
      EXPECT_EQ(after["QXINST.DAT"].substr(0, 5), "\x04Mine");
      EXPECT_EQ(after["QXINST.DAT"].substr(292), road.has_schemes ? "tail" : "");
    }
    faults::Scenario s;
    s.prepare = [&](const std::string& root) { Prepare(root, road); };
    s.run = RunQxinst;
    s.replaced = {"QXCONFIG", "QXINST.DAT", "QXINST.MSG", "QXINST.WIN"};
    if (road.linked) s.in_place = {"QXCONFIG", "QXINST.DAT", "QXCONFIG.BAK", "QXINST.BAK"};
    // A new QXINST.DAT is written whole at once, as four copies of the starting colours; a
    // failure at the last write leaves that file.
    s.also_whole = [&](const std::string& name, const std::string& content) {
      qxinst::ColourTable start;
      start.fill(0x11);
      const qxinst::ColourScheme first = qxinst::MakeScheme("Start", start);
      std::string created;
      for (int k = 0; k < 4; ++k) created.append(first.begin(), first.end());
      return !road.has_schemes && name == "QXINST.DAT" && content == created;
    };
    s.judge = [](const faults::RunResult& run, const faults::Tree& after, const faults::Fault&) {
      const bool reported = run.transcript.find("Missing file QXINST.MSG") != std::string::npos ||
                            run.transcript.find(kWindowReport) != std::string::npos ||
                            run.transcript.find(kConfigReport) != std::string::npos;
      auto config = after.find("QXCONFIG");
      if (run.exit_code == 0 && !reported &&
          (config == after.end() || config->second == Record(0x11))) {
        return std::string("ended with 0 and no report, QXCONFIG not saved");
      }
      return std::string();
    };
    faults::SweepResult r = faults::Sweep(s);
    faults::Report(std::string("qxinst, ") + road.name, r);
    EXPECT_GT(r.clean_operations, 0) << road.name;
    EXPECT_EQ(r.survived, r.tried)
        << road.name << ": " << (r.problems.empty() ? "" : r.problems[0]);
  }
}

}  // namespace
