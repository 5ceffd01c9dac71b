// The shop of the DOS road tests: drive C: in a scratch directory, a job and its label with
// QX.EXE (qxprobe, or a DOS test program) beside them, runqx or qx-dosbox run on it headless.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/os/child.h"
#include "tests/runqx/runqx_fixture.h"

namespace dosbox_e2e {

namespace fs = std::filesystem;
using runqx_e2e::JobBytes;

// A label for the road: two prompted fields, the data file on drive C:.
constexpr char kLabel[] =
    "datafile \"C:\\\\DATA\\\\RUN.DAT\"\n"
    "field .10 text \"ACME TOOLS LTD\"\n"
    "field C39 text \"PART-1\"\n";

class DosRoad : public runqx_e2e::RunqxSession {
 protected:
  void SetUp() override {
    ASSERT_FALSE(host::FindOnPath("dosbox").empty()) << "dosbox is not installed (make deps)";
    // What runqx would have written, for the runs of qx-dosbox by hand.
    dir_.Write("c/DATA/RUN.DAT", "\"##1##\"\r\n\"BY HAND\"\r\n");
  }

  /// The shop: C: is dir/c; the job, its label and QX.EXE (qxprobe) in c/<job_dir>.
  void SetUpJob(const std::string& job_dir, const std::string& launch_options = "") {
    job_ = "c/" + job_dir;
    fs::create_directories(dir_.File(job_));
    fs::copy_file(harness::BinPath("qxprobe.exe"), dir_.File(job_ + "/QX.EXE"),
                  fs::copy_options::overwrite_existing);
    MakeLabel(job_ + "/SHIP.LBL", kLabel);
    dir_.Write(job_ + "/SHIP.JOB", JobBytes("SHIP.LBL", {launch_options, "Name:", "Part:"}));
  }

  /// What every run gets: drive C:, the log in the scratch directory, no display.
  std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) {
    more.emplace("QX_DRIVE_C", dir_.File("c"));
    more.emplace("QX_DOSBOX_LOG", dir_.File("dosbox.log"));
    more.emplace("DISPLAY", "");
    more.emplace("WAYLAND_DISPLAY", "");
    return more;
  }

  /// runqx on the job, one batch, the last answer given; waits for its end.
  void RunOneBatch(const std::map<std::string, std::string>& env,
                   std::vector<std::string> args = {"SHIP.JOB"}, int rows = 25) {
    harness::SessionOptions o;
    o.env = env;
    o.rows = rows;
    StartProgram(harness::BinPath("runqx"), std::move(args), job_, std::move(o));
    Answer("Name: ACME TOOLS LTD", "ACME & SONS");
    Answer("Part: PART-1", "");
    Answer("Number of a field to change, or Enter to go on:", "");
    Answer("Number of labels (Enter for 1):", "3");
    AtPrompt("Another batch (Y/N)?");
    s_->Type("n");
    ASSERT_EQ(s_->WaitForExit(std::chrono::milliseconds(60000)), 0) << s_->ScreenText();
  }

  /// qx-dosbox by hand on the job's QX.EXE, with the suite's exact tail.
  harness::StreamResult RunRunner(
      const std::string& cwd, const std::string& tail, std::map<std::string, std::string> more = {},
      std::chrono::milliseconds timeout = std::chrono::milliseconds(60000)) {
    more.emplace("QX_DOS_TAIL", tail);
    return harness::RunStream(harness::BinPath("qx-dosbox"), {"QX.EXE"}, "", dir_.File(cwd),
                              Env(std::move(more)), timeout);
  }

  std::string Log() const { return dir_.Read("dosbox.log"); }

  /// The screen's rows run together, for a line the console wrapped.
  std::string ScreenInOneLine() const { return ScreenInOneLine(*s_); }
  static std::string ScreenInOneLine(const harness::TerminalSession& t) {
    std::string out, row;
    std::istringstream rows(t.ScreenText());
    while (std::getline(rows, row))
      out += row + std::string(80 - std::min<size_t>(row.size(), 80), ' ');
    return out;
  }

  /// QX.EXE is the DOS test program that prints by every route (tests/dosbox/prtest.asm).
  void UsePrintTest() {
    fs::copy_file(harness::BinPath("prtest.com"), dir_.File(job_ + "/QX.EXE"),
                  fs::copy_options::overwrite_existing);
  }

  std::string job_;
};

}  // namespace dosbox_e2e
