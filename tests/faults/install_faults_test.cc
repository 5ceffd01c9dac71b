// Every file operation of the installer's main road (supplemental programs, drives from the
// command line, the proposed directories, the disk) failing in turn: INSTALL.CFG is the
// whole old one or the whole new one and nothing half-written is left in the target.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include "host/host.h"
#include "host/testing/scratch_dir.h"
#include "install/program.h"
#include "tests/faults/fault_sweep.h"

namespace {

namespace fs = std::filesystem;

void MakeArchive(const std::string& path, const std::string& name, const std::string& data) {
  fs::create_directories(fs::path(path).parent_path());
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
  ASSERT_GE(zip_file_add(za, name.c_str(), src, 0), 0);
  ASSERT_EQ(zip_close(za), 0);
}

// The disk and target are made once and copied for each run, so that every run starts from
// the same bytes.
void PrepareDisks(const std::string& root) {
  static const host::testing::ScratchDir kModel({.prefix = "qxfaults-install"});
  static const bool kMade = [] {
    const std::string& dir = kModel.path();
    MakeArchive(dir + "/disk/QXSUPPL.ZIP", "QXTOOLS.EXE", std::string(5000, 'p'));
    MakeArchive(dir + "/disk/TEMPLATE/QXDEMO.ZIP", "DEMO1.LBL", std::string(19661, 'd'));
    MakeArchive(dir + "/disk/QXFONTS.ZIP", "HELV.FNT", "font bytes");
    kModel.Write("disk/PKUNZIP.EXE", "MZ");
    kModel.Write("target/LABEL/INSTALL.CFG", std::string(768, 'o'));
    return true;
  }();
  ASSERT_TRUE(kMade);
  fs::copy(kModel.path(), root, fs::copy_options::recursive);
}

faults::RunResult RunInstall(const std::string& root, const host::FaultPlan& plan) {
  // The extractor, a child, finds the drives in the environment it inherits.
  setenv("QX_DRIVE_A", (root + "/disk").c_str(), 1);
  setenv("QX_DRIVE_C", (root + "/target").c_str(), 1);
  host::testing::Machine machine(root, {.args = {"A:", "C:"},
                                        .drives = {{'A', "disk"}, {'C', "target"}},
                                        .environment = {"QX_DELAY_SCALE=0"}});
  // Supplemental programs (the keys queued for a fonts disk request would be flushed), the
  // directories as proposed, a key at the disk check.
  return machine.Run(install::Main, "3\r0\rx", plan);
}

// The clean road installs everything; then every failure point of it.
void RunSweep(faults::Scenario& s, const std::string& name) {
  s.run = RunInstall;
  s.replaced = {"target/LABEL/INSTALL.CFG"};
  s.asks_again = true;  // a directory that cannot be made is asked for again
  s.other_exits = {1};  // "Installation Incomplete!"
  s.judge = [](const faults::RunResult& run, const faults::Tree&, const faults::Fault&) {
    if (run.exit_code == 0 && run.transcript.find("Installation Complete!") == std::string::npos)
      return std::string("ended with 0 without \"Installation Complete!\"");
    if (run.exit_code == 1 && run.transcript.find("Installation Incomplete!") == std::string::npos)
      return std::string("ended with 1 without \"Installation Incomplete!\"");
    return std::string();
  };
  faults::Tree t;
  faults::RunResult o;
  {
    const host::testing::ScratchDir scratch({.prefix = "qxfaults-install-clean"});
    const std::string& clean = scratch.path();
    PrepareDisks(clean);
    o = RunInstall(clean, host::FaultPlan{});
    t = faults::Snapshot(clean);
  }
  ASSERT_EQ(o.exit_code, 0) << o.transcript;
  ASSERT_NE(o.transcript.find("Installation Complete!"), std::string::npos) << o.transcript;
  EXPECT_TRUE(t.count("target/LABEL/QXTOOLS.EXE")) << o.transcript;
  ASSERT_NE(t["target/LABEL/INSTALL.CFG"], std::string(768, 'o'));

  faults::SweepResult r = faults::Sweep(s);
  faults::Report(name, r);
  EXPECT_GT(r.clean_operations, 0);
  EXPECT_EQ(r.survived, r.tried) << (r.problems.empty() ? "" : r.problems[0]);
}

TEST(InstallFaults, InstallCfgIsWholeOldOrWholeNewAtEveryFailurePoint) {
  faults::Scenario s;
  s.prepare = PrepareDisks;
  RunSweep(s, "install");
}

// An INSTALL.CFG with another name is rewritten in place.
TEST(InstallFaults, AnInstallCfgWithAnotherNameIsRewrittenInPlace) {
  faults::Scenario s;
  s.prepare = [](const std::string& root) {
    PrepareDisks(root);
    fs::create_hard_link(root + "/target/LABEL/INSTALL.CFG", root + "/target/INSTALL.BAK");
  };
  s.in_place = {"target/LABEL/INSTALL.CFG", "target/INSTALL.BAK"};
  RunSweep(s, "install, INSTALL.CFG with another name");
}

}  // namespace
