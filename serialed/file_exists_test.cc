#include "serialed/file_exists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/program_exit.h"

namespace serialed {
namespace {

class FileExistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("file_exists_test_" + std::to_string(getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::ofstream(Path("there")) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) { return (dir_ / name).string(); }
  void FailNext(int ahead, int error) {
    host::FaultPlan plan;
    plan.fail_at = dos_.FileOperationCount() + ahead;
    plan.error = error;
    dos_.SetFaultPlan(plan);
  }

  std::filesystem::path dir_;
  std::unique_ptr<host::Console> con_ = host::MakeScriptedConsole();
  host::Dos dos_;
};

TEST_F(FileExistsTest, PresentAbsentAndUnopenable) {
  EXPECT_TRUE(FileExists(*con_, dos_, Path("there")));
  EXPECT_FALSE(FileExists(*con_, dos_, Path("missing")));
  EXPECT_FALSE(FileExists(*con_, dos_, Path("nodir/missing")));
  EXPECT_EQ(dos_.IoResult(), 0) << "a failed probe leaves no pending result";

  // A file that cannot be opened for reading and writing (read-only, drive not ready) is absent.
  for (int error : {host::kErrAccessDenied, host::kErrDriveNotReady}) {
    FailNext(1, error);
    EXPECT_FALSE(FileExists(*con_, dos_, Path("there"))) << error;
    EXPECT_EQ(dos_.IoResult(), 0);
  }
}

TEST_F(FileExistsTest, FailingCloseIsFatal) {
  FailNext(2, host::kErrWriteProtected);  // the open succeeds, the close fails
  try {
    FileExists(*con_, dos_, Path("there"));
    FAIL() << "no fatal report";
  } catch (const host::ProgramExit& e) {
    EXPECT_EQ(e.code, host::kErrWriteProtected);
    EXPECT_NE(con_->Transcript().find("Runtime error 150 at FileExists."), std::string::npos);
  }
}

}  // namespace
}  // namespace serialed
