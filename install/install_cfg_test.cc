/*
 * Compares the written file byte for byte with a hand-built one, then makes its creation, writing
 * and closing fail in turn.
 */
#include "install/install_cfg.h"

#include <filesystem>

#include "install/testing.h"

namespace install {
namespace {

using testing::CfgBytes;
using testing::InstallTest;
namespace fs = std::filesystem;

TEST_F(InstallTest, InstallCfgRecordsProgramFontsAndTemplatePaths) {
  Restart();
  st_->target = "C:";
  st_->program_dir = "\\LABEL";
  st_->template_dir = "\\LABEL\\TEMPLATE";
  st_->fonts_dir = "\\LABEL\\FONTS";
  fs::create_directories(Target("LABEL"));
  // The old file is longer than 768 bytes, so a tail left behind would break the comparison.
  host::testing::WriteFile(Target("LABEL/INSTALL.CFG"), std::string(2000, 'x'));
  EXPECT_EQ(Run(WriteInstallCfg), -1);
  std::string bytes = host::testing::ReadFile(Target("LABEL/INSTALL.CFG"));
  EXPECT_EQ(bytes, CfgBytes("C:\\LABEL\\", "C:\\LABEL\\FONTS\\", "C:\\LABEL\\TEMPLATE\\"));
  EXPECT_EQ(bytes[0], 9);
  EXPECT_EQ(bytes[256], 15);
  EXPECT_EQ(bytes[512], 18);
}

TEST_F(InstallTest, InstallCfgInTheRootAndWithLongDirectories) {
  Restart();
  st_->target = "c:";
  st_->program_dir = "";
  // An 80-character directory makes a text of 83 with the drive and closing backslash.
  st_->template_dir = "\\" + std::string(79, 't');
  st_->fonts_dir = "\\f";
  EXPECT_EQ(Run(WriteInstallCfg), -1);
  std::string bytes = host::testing::ReadFile(Target("INSTALL.CFG"));
  EXPECT_EQ(bytes.size(), 768u);
  EXPECT_EQ(bytes, CfgBytes("c:\\", "c:\\f\\", "c:\\" + std::string(79, 't') + "\\"));
  EXPECT_EQ(bytes[0], 3);
}

TEST_F(InstallTest, InstallCfgThatCannotBeWrittenIsFatal) {
  struct Case {
    long op;  // 1 create, 2 write, 3 close
    int error;
  };
  for (const Case& c : {Case{1, host::kErrWriteProtected}, Case{2, host::kErrDiskFull},
                        Case{3, host::kErrDiskFull}}) {
    Restart();
    st_->target = "C:";
    host::FaultPlan plan;
    // Counted from the operations done so far, so the fault hits the create, write or close of
    // this file.
    plan.fail_at = dos().FileOperationCount() + c.op;
    plan.error = c.error;
    dos().SetFaultPlan(plan);
    EXPECT_EQ(Run(WriteInstallCfg), c.error) << c.op;
    EXPECT_NE(Transcript().find("Runtime error " + std::to_string(c.error) + " at "),
              std::string::npos);
  }
}

}  // namespace
}  // namespace install
