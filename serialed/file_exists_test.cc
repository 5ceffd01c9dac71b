#include "serialed/file_exists.h"

#include "serialed/testing.h"

namespace serialed {
namespace {

class FileExistsTest : public testing::SerialedTest {
 protected:
  void SetUp() override { Write("there", "x"); }
  bool Probe(const char* name) { return FileExists(console(), dos(), File(name)); }
  void FailNext(int ahead, int error) {
    host::FaultPlan plan;
    plan.fail_at = dos().FileOperationCount() + ahead;
    plan.error = error;
    dos().SetFaultPlan(plan);
  }
};

TEST_F(FileExistsTest, PresentAbsentAndUnopenable) {
  EXPECT_TRUE(Probe("there"));
  EXPECT_FALSE(Probe("missing"));
  EXPECT_FALSE(Probe("nodir/missing"));
  EXPECT_EQ(dos().IoResult(), 0) << "a failed probe leaves no pending result";

  // A file that cannot be opened for reading and writing (read-only, drive not ready) is absent.
  for (int error : {host::kErrAccessDenied, host::kErrDriveNotReady}) {
    FailNext(1, error);
    EXPECT_FALSE(Probe("there")) << error;
    EXPECT_EQ(dos().IoResult(), 0);
  }
}

TEST_F(FileExistsTest, FailingCloseIsFatal) {
  FailNext(2, host::kErrWriteProtected);  // the open succeeds, the close fails
  EXPECT_EQ(
      Run([this](SerialedState& st) { FileExists(st.host.console, st.host.dos, File("there")); }),
      host::kErrWriteProtected)
      << "a fatal report";
  EXPECT_TRUE(Shown("Runtime error 150 at FileExists."));
}

}  // namespace
}  // namespace serialed
