// A working directory for runqx in a terminal: labels made with qxtool, job files, the stand-in
// label program installed as QX.EXE (it appends what it received to standin.log).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/testing/job_builder.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace runqx_e2e {

using harness::TerminalSession;
namespace key = harness::key;

using formats::testing::DosLines;
using formats::testing::JobBytes;

/// Waits until the cursor's row of s holds text (the question being asked now).
inline void AtPrompt(TerminalSession& s, const std::string& text) {
  bool ok = s.WaitUntil([&] { return s.RowText(s.CursorRow()).find(text) != std::string::npos; });
  ASSERT_TRUE(ok) << "waiting for \"" << text << "\" on the cursor row; screen:\n"
                  << s.ScreenText();
}
/// Answers the prompt on the cursor row of s: text (each character a key), then Enter.
inline void Answer(TerminalSession& s, const std::string& prompt, const std::string& text) {
  AtPrompt(s, prompt);
  s.TypeText(text);
  s.Type(key::kEnter);
}

class RunqxSession : public ::testing::Test {
 protected:
  RunqxSession() { std::filesystem::copy_file(harness::BinPath("qxstandin"), dir_.File("QX.EXE")); }

  /// Builds a label file from a qxtool description.
  void MakeLabel(const std::string& name, const std::string& description) {
    dir_.Write(name + ".txt", description);
    harness::StreamResult r =
        harness::RunStream(harness::BinPath("qxtool"),
                           {"label", "make", dir_.File(name + ".txt"), dir_.File(name)}, "");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::filesystem::remove(dir_.File(name + ".txt"));
  }
  /// The demo's own label and job, as demo/run-demo sets them up.
  void UseDemo() {
    harness::StreamResult r = harness::RunStream(
        harness::BinPath("qxtool"),
        {"label", "make", harness::SourcePath("demo/demo-label.txt"), dir_.File("DEMO.LBL")}, "");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::ifstream in(harness::SourcePath("demo/demo-job.txt"), std::ios::binary);
    std::string line, dos;  // job files are DOS text files
    while (std::getline(in, line)) dos += line + "\r\n";
    dir_.Write("DEMO.JOB", dos);
  }

  /// Starts runqx in the scratch directory (or a directory below it), with env added.
  void Start(std::vector<std::string> args, const std::string& subdir = "",
             const std::map<std::string, std::string>& env = {}) {
    harness::SessionOptions o;
    o.env = env;
    StartProgram(harness::BinPath("runqx"), std::move(args), subdir, std::move(o));
  }
  /// Starts runqx in the scratch directory, in a terminal of the given options (their
  /// arguments and directory aside).
  void StartIn(harness::SessionOptions o, std::vector<std::string> args) {
    StartProgram(harness::BinPath("runqx"), std::move(args), "", std::move(o));
  }
  /// Start, as an unprivileged user when the tests run as root; false when that cannot be.
  bool StartUnprivileged(std::vector<std::string> args) {
    std::string program = harness::BinPath("runqx");
    if (!harness::AsUnprivileged(program, args)) return false;
    StartProgram(program, std::move(args), "", {});
    return true;
  }
  void StartProgram(const std::string& program, std::vector<std::string> args,
                    const std::string& subdir, harness::SessionOptions o) {
    o.args = std::move(args);
    o.cwd = subdir.empty() ? dir_.path() : dir_.File(subdir);
    o.env["QXSTANDIN_LOG"] = dir_.File("standin.log");
    s_ = std::make_unique<TerminalSession>(program, o);
  }

  /// Waits until the cursor's row holds text (the question being asked now).
  void AtPrompt(const std::string& text) { runqx_e2e::AtPrompt(*s_, text); }
  /// Types text (each character a key), then Enter.
  void Enter(const std::string& text) {
    s_->TypeText(text);
    s_->Type(key::kEnter);
  }
  /// Answers the prompt on the cursor row.
  void Answer(const std::string& prompt, const std::string& text) {
    runqx_e2e::Answer(*s_, prompt, text);
  }
  /// The screen holds text.
  void Shows(const std::string& text) {
    ASSERT_TRUE(s_->WaitForText(text)) << "waiting for \"" << text << "\"; screen:\n"
                                       << s_->ScreenText();
  }
  /// Ends the stand-in label program, which waits for Enter on a terminal.
  void LeaveStandIn() {
    AtPrompt("Press Enter to leave the label program.");
    s_->Type(key::kEnter);
  }

  host::testing::ScratchDir dir_;
  std::unique_ptr<TerminalSession> s_;
};

}  // namespace runqx_e2e
