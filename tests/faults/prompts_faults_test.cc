// Every file operation of prompts' two main roads failing in turn: a new job over a label that
// names no data file yet (so the label is written back), and an existing job loaded and saved
// over in edit mode. The label and the job are each the whole old file or the whole new one,
// and a run that says it saved the job has saved it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/testing/job_builder.h"
#include "formats/testing/label_builder.h"
#include "host/host.h"
#include "host/testing/scratch_dir.h"
#include "prompts/program.h"
#include "tests/faults/fault_sweep.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSaved[] = "The job was saved as \"RUN.JOB\".";

// A label with one prompted text field and a heading, naming the given data file.
std::string Label(const std::string& data_file) {
  return formats::testing::LabelBytes(
      formats::testing::MakeLabel(data_file, {{".10", "ACME"}, {"HED", "HEAD"}}));
}

// The job for RUN.LBL with the two option letters and field 1's prompt.
std::string Job(const std::string& prompt) {
  return formats::testing::JobBytes("RUN.LBL", {"", prompt, ""}, 'Y', 'N');
}

struct Road {
  const char* name;
  std::vector<std::string> args;
  const char* typed;
  bool has_job;            // RUN.JOB is there before the run
  const char* new_prompt;  // field 1's prompt in the job saved
};

void Prepare(const std::string& root, const Road& road) {
  fs::copy_file(std::string(QX_SOURCE_DATA_DIR) + "/PROMPTS.MSG", root + "/PROMPTS.MSG");
  std::ofstream(root + "/RUN.LBL", std::ios::binary) << Label(road.has_job ? "RUN.DAT" : "");
  if (road.has_job) std::ofstream(root + "/RUN.JOB", std::ios::binary) << Job("Name:");
}

faults::RunResult RunPrompts(const std::string& root, const Road& road,
                             const host::FaultPlan& plan) {
  host::testing::Machine machine(root, {.args = road.args});
  return machine.Run(prompts::Main, road.typed, plan);
}

TEST(PromptsFaults, LabelAndJobAreWholeOldOrWholeNewAtEveryFailurePoint) {
  const Road roads[] = {
      // The data file name (written back into the label), no launch options, field 1's
      // prompt, the review, the double-bar option (with no serial field the increments
      // question is not asked).
      {"new job over a label without a data file name",
       {"RUN.LBL", "RUN.JOB"},
       "RUN.DAT\r\rName:\r\ry",
       false,
       "Name:"},
      // Field 1 changed in the review, the option, yes to replacing the job. No Y or N in the
      // typed prompt, so that a retry question after a failure takes the next letter.
      {"edit mode, the job loaded and saved over",
       {"/e", "RUN.JOB"},
       "1\rLot:\r\ryy",
       true,
       "Lot:"},
  };
  for (const Road& road : roads) {
    {
      // The road itself: it ends with the job saved, the label naming its data file.
      SCOPED_TRACE(road.name);
      const host::testing::ScratchDir scratch({.prefix = "qxfaults-prompts-road"});
      const std::string& root = scratch.path();
      Prepare(root, road);
      const faults::RunResult clean = RunPrompts(root, road, host::FaultPlan{});
      EXPECT_EQ(clean.exit_code, 0);
      EXPECT_NE(clean.transcript.find(kSaved), std::string::npos);
      EXPECT_EQ(faults::Snapshot(root)["RUN.JOB"], Job(road.new_prompt));
      EXPECT_EQ(faults::Snapshot(root)["RUN.LBL"], Label("RUN.DAT"));
    }
    for (bool linked : {false, true}) {
      SCOPED_TRACE(linked ? "the job and the label with other names" : "");
      faults::Scenario s;
      s.prepare = [&](const std::string& root) {
        Prepare(root, road);
        if (!linked) return;
        if (fs::exists(root + "/RUN.JOB"))
          fs::create_hard_link(root + "/RUN.JOB", root + "/JOB.BAK");
        fs::create_hard_link(root + "/RUN.LBL", root + "/LABEL.BAK");
      };
      s.run = [&](const std::string& root, const host::FaultPlan& plan) {
        return RunPrompts(root, road, plan);
      };
      s.replaced = {"RUN.LBL", "RUN.JOB", "PROMPTS.MSG"};
      if (linked) s.in_place = {"RUN.LBL", "RUN.JOB", "LABEL.BAK", "JOB.BAK"};
      s.asks_again = true;  // a job that cannot be saved or loaded offers another name
      s.judge = [&](const faults::RunResult& run, const faults::Tree& after, const faults::Fault&) {
        auto job = after.find("RUN.JOB");
        if (run.transcript.find(kSaved) != std::string::npos &&
            (job == after.end() || job->second != Job(road.new_prompt))) {
          return std::string("said the job was saved, but RUN.JOB is not the new job");
        }
        return std::string();
      };
      faults::SweepResult r = faults::Sweep(s);
      faults::Report(std::string("prompts, ") + road.name + (linked ? ", linked" : ""), r);
      EXPECT_GT(r.clean_operations, 0) << road.name;
      EXPECT_EQ(r.survived, r.tried)
          << road.name << ": " << (r.problems.empty() ? "" : r.problems[0]);
    }
  }
}

}  // namespace
