/*
 * Checks how the emulator's program is found, using scratch files and a changed PATH and QX_DOSBOX
 * instead of an installed DOSBox.
 */
#include "tools/qx-dosbox/emulator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/testing/scoped_env.h"
#include "host/testing/scratch_dir.h"

namespace dosbox {
namespace {

using host::testing::ScopedEnv;
using host::testing::ScratchDir;

// The mode is set with chmod after writing, so the umask has no say in whether the file can be
// run.
void WriteProgram(const std::string& path, const std::string& text, mode_t mode = 0755) {
  host::testing::WriteFile(path, text);
  chmod(path.c_str(), mode);
}

TEST(Emulator, FoundOnPathOrByItsPath) {
  ScratchDir dir{{.working_directory = true}};
  WriteProgram(dir.File("bin/dosbox"), "#!/bin/sh\n");
  WriteProgram(dir.File("bin/plain"), "#!/bin/sh\n", 0644);
  // The first entry does not exist, so the search has to go on to the second.
  ScopedEnv path("PATH", ("/nonexistent:" + (dir.File("bin"))).c_str());
  ScopedEnv emulator("QX_DOSBOX", nullptr);
  EXPECT_EQ(EmulatorCommand(), std::vector<std::string>{"dosbox"});
  EXPECT_EQ(InstalledEmulator(), dir.File("bin/dosbox"));
  // The command is split into its words even when its program cannot be run; only
  // InstalledEmulator looks at the file, which has mode 0644 here.
  setenv("QX_DOSBOX", "plain -fast", 1);
  EXPECT_EQ(EmulatorCommand(), (std::vector<std::string>{"plain", "-fast"}));
  EXPECT_EQ(InstalledEmulator(), "");  // not executable
  setenv("QX_DOSBOX", (dir.File("bin/dosbox")).c_str(), 1);
  EXPECT_EQ(InstalledEmulator(), dir.File("bin/dosbox"));
}

}  // namespace
}  // namespace dosbox
