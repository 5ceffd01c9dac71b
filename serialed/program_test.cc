#include "serialed/program.h"

#include <filesystem>

#include "serialed/testing.h"

namespace serialed {
namespace {

using testing::SerialedTest;

TEST_F(SerialedTest, ReadOnlyFileCountsAsAbsentAndEndsWithAccessDenied) {
  Write("MASTER.SER", "1000\r\n");
  host::FaultPlan plan;  // every file operation is refused, as on a read-only file
  plan.fail_at = 1;
  plan.error = host::kErrAccessDenied;
  plan.persistent = true;
  EXPECT_EQ(Run("S:MASTER.SER\r2000\r", Main, plan), 5);
  EXPECT_FALSE(Shown("Current Value is:"));
  EXPECT_TRUE(Shown("Runtime error 5 at StoreValue."));
  EXPECT_EQ(Read("MASTER.SER"), "1000\r\n");
}

TEST_F(SerialedTest, FailingWriteKeepsTheOldValue) {
  Write("MASTER.SER", "1000\r\n");
  // Fail every file operation from the first one after the probe, the lock and the read,
  // whichever of creating, writing and committing the replacement that turns out to be.
  for (long skip = 0; skip < 3; ++skip) {
    Restart();
    host::FaultPlan plan;
    // Open+close of the probe, open+lock of the lock, open+read+close of the value.
    plan.fail_at = 8 + skip;
    plan.error = host::kErrDiskFull;
    plan.persistent = true;
    plan.short_write = true;
    int code = Run("S:MASTER.SER\r2000\r", Main, plan);
    EXPECT_EQ(code, host::kErrDiskFull) << "skip " << skip;
    EXPECT_EQ(Read("MASTER.SER"), "1000\r\n") << "skip " << skip;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machine_.root()),
                            std::filesystem::directory_iterator()),
              1)
        << "no replacement file left behind, skip " << skip;
  }
}

TEST_F(SerialedTest, EmptyNameIsAskedAgain) {
  EXPECT_EQ(Run("\r\rS:MASTER.SER\r42\r", Main), 0);
  const std::string prompt = "Enter name of Master Serial File to create or edit: ";
  const std::string& t = Transcript();
  size_t first = t.find(prompt);
  ASSERT_NE(first, std::string::npos);
  size_t second = t.find(prompt, first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(t.find(prompt, second + 1), std::string::npos);
  EXPECT_EQ(Read("MASTER.SER"), "42\r\n");
}

TEST_F(SerialedTest, BreakAtTheValuePromptLeavesTheFile) {
  Write("MASTER.SER", "1000\r\nrest\r\n");
  EXPECT_EQ(Run("S:MASTER.SER\r12", Main), 255);  // the keys run out: a Ctrl-Break
  EXPECT_TRUE(Shown("Current Value is: 1000"));
  EXPECT_EQ(Read("MASTER.SER"), "1000\r\nrest\r\n");
}

}  // namespace
}  // namespace serialed
