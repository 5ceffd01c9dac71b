// What the stations tests share: labels made with qxtool, job files (runqx's tests' own), the
// stand-in label program.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"
#include "tests/runqx/runqx_fixture.h"

namespace stations {

using host::testing::NamesIn;
using runqx_e2e::DosLines;
using runqx_e2e::JobBytes;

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

}  // namespace stations
