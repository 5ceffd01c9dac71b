// Every file operation of runqx's main road failing in turn: the label file that gets its data
// file name written back is whole old or whole new, the job file is never touched, and a run
// that ends with 0 has said what failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/testing/job_builder.h"
#include "formats/testing/label_builder.h"
#include "host/host.h"
#include "runqx/program.h"
#include "tests/faults/fault_sweep.h"

namespace {

namespace fs = std::filesystem;

// A label with one prompted text field of four characters and no data file name yet, so that
// the road writes the label back; the job; RUNQX.MSG; no QX.EXE (its start failure is reported).
formats::LabelRecord RunLabel() { return formats::testing::MakeLabel("", {{".10", "ACME"}}); }

void PrepareRun(const std::string& root) {
  formats::LabelRecord rec = RunLabel();
  std::ofstream(root + "/RUN.LBL", std::ios::binary) << formats::testing::LabelBytes(rec);
  std::ofstream(root + "/RUN.JOB", std::ios::binary)
      << formats::testing::JobBytes("RUN.LBL", {"", "Name:"});
  fs::copy_file(std::string(QX_SOURCE_DATA_DIR) + "/RUNQX.MSG", root + "/RUNQX.MSG");
}

faults::RunResult RunRunqx(const std::string& root, const host::FaultPlan& plan) {
  host::testing::Machine machine(root, {.args = {"RUN.JOB"}});
  // The data file name, the field, the review, the quantity, no further batch.
  return machine.Run(runqx::Main, "RUN.DAT\rBOXE\r\r\rN", plan);
}

TEST(RunqxFaults, LabelIsWholeOldOrWholeNewAndJobUntouchedAtEveryFailurePoint) {
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a label with another name, rewritten in place" : "a label");
    faults::Scenario s;
    s.prepare = [linked](const std::string& root) {
      PrepareRun(root);
      if (linked) fs::create_hard_link(root + "/RUN.LBL", root + "/LABEL.BAK");
    };
    if (linked) s.in_place = {"RUN.LBL", "LABEL.BAK"};
    s.run = RunRunqx;
    s.replaced = {"RUN.LBL", "RUN.JOB", "RUNQX.MSG"};
    // Created anew each run, holding the batches finished; when its creation fails the name is
    // asked again and the field's answer, BOXE, becomes the data file's name.
    s.partial = {"RUN.DAT", "BOXE"};
    s.also_whole = [](const std::string& name, const std::string& content) {
      // The label as read again, naming the answer that followed the refused name.
      formats::LabelRecord rec = RunLabel();
      formats::SetDataFileName(rec, "BOXE");
      return (name == "RUN.LBL" || name == "LABEL.BAK") &&
             content == formats::testing::LabelBytes(rec);
    };
    s.asks_again = true;  // a data file name that cannot be created is asked for again
    faults::SweepResult r = faults::Sweep(s);
    faults::Report(linked ? "runqx, a label with another name" : "runqx", r);
    EXPECT_GT(r.clean_operations, 0);
    EXPECT_EQ(r.survived, r.tried) << (r.problems.empty() ? "" : r.problems[0]);
  }
}

}  // namespace
