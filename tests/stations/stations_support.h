// What the stations tests share: labels made with qxtool, job files (runqx's tests' own), the
// stand-in label program, runqx started on a station and its questions answered.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"
#include "tests/runqx/runqx_fixture.h"

namespace stations {

using host::testing::NamesIn;
using runqx_e2e::Answer;
using runqx_e2e::AtPrompt;
using runqx_e2e::DosLines;
using runqx_e2e::JobBytes;
using runqx_e2e::TerminalSession;

/// A label file at path, from a qxtool description.
inline void MakeLabel(const std::string& path, const std::string& description) {
  const std::string text = path + ".txt";
  host::testing::WriteFile(text, description);
  harness::StreamResult r =
      harness::RunStream(harness::BinPath("qxtool"), {"label", "make", text, path}, "");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::filesystem::remove(text);
}

/// The stand-in label program as QX.EXE in dir.
inline void InstallStandIn(const std::string& dir) {
  std::filesystem::copy_file(harness::BinPath("qxstandin"), dir + "/QX.EXE");
}

/// A station's runqx on JOB1, in a terminal of its own in cwd, with env added; the stand-in
/// label program logs what it received to log when one is given.
inline std::unique_ptr<TerminalSession> StartStation(const std::string& cwd,
                                                     const std::string& log = "",
                                                     std::map<std::string, std::string> env = {}) {
  harness::SessionOptions o;
  o.args = {"JOB1"};
  o.cwd = cwd;
  o.env = std::move(env);
  if (!log.empty()) o.env["QXSTANDIN_LOG"] = log;
  return std::make_unique<TerminalSession>(harness::BinPath("runqx"), o);
}

}  // namespace stations
