#include "serialed/serial_editor.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace serialed {
namespace {

// The master file lies on drive S:, mapped to a fresh directory, so its name fits in 13 characters.
class SerialEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("serial_editor_test_" + std::to_string(getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    setenv("QX_DRIVE_S", dir_.c_str(), 1);
    dos_ = std::make_unique<host::Dos>();
  }
  void TearDown() override {
    unsetenv("QX_DRIVE_S");
    std::filesystem::remove_all(dir_);
  }
  std::string HostPath() { return (dir_ / "MASTER.SER").string(); }
  void WriteFile(const std::string& bytes) { std::ofstream(HostPath(), std::ios::binary) << bytes; }
  std::string ReadFile() {
    std::ifstream in(HostPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs the editor on the typed keys (Enter is CR); returns the exit status.
  int Run(const std::string& typed, const host::FaultPlan* plan = nullptr) {
    con_->PushText(typed);
    if (plan) dos_->SetFaultPlan(*plan);
    host::Host host{*con_, *dos_, {}};
    try {
      return RunSerialEditor(host);
    } catch (const host::ProgramExit& e) {
      return e.code;
    }
  }
  bool Shown(const std::string& text) { return con_->Transcript().find(text) != std::string::npos; }

  std::filesystem::path dir_;
  std::unique_ptr<host::Console> con_ = host::MakeScriptedConsole();
  std::unique_ptr<host::Dos> dos_;
};

TEST_F(SerialEditorTest, ReadOnlyFileCountsAsAbsentAndEndsWithAccessDenied) {
  WriteFile("1000\r\n");
  host::FaultPlan plan;  // every file operation is refused, as on a read-only file
  plan.fail_at = 1;
  plan.error = host::kErrAccessDenied;
  plan.persistent = true;
  EXPECT_EQ(Run("S:MASTER.SER\r2000\r", &plan), 5);
  EXPECT_FALSE(Shown("Current Value is:"));
  EXPECT_TRUE(Shown("Runtime error 5 at StoreValue."));
  EXPECT_EQ(ReadFile(), "1000\r\n");
}

TEST_F(SerialEditorTest, FailingWriteKeepsTheOldValue) {
  WriteFile("1000\r\n");
  // Fail every file operation from the first one after the probe, the lock and the read,
  // whichever of creating, writing and committing the replacement that turns out to be.
  for (long skip = 0; skip < 3; ++skip) {
    con_ = host::MakeScriptedConsole();
    dos_ = std::make_unique<host::Dos>();
    host::FaultPlan plan;
    // Open+close of the probe, open+lock of the lock, open+read+close of the value.
    plan.fail_at = 8 + skip;
    plan.error = host::kErrDiskFull;
    plan.persistent = true;
    plan.short_write = true;
    int code = Run("S:MASTER.SER\r2000\r", &plan);
    EXPECT_EQ(code, host::kErrDiskFull) << "skip " << skip;
    EXPECT_EQ(ReadFile(), "1000\r\n") << "skip " << skip;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1)
        << "no replacement file left behind, skip " << skip;
  }
}

TEST_F(SerialEditorTest, EmptyNameIsAskedAgain) {
  EXPECT_EQ(Run("\r\rS:MASTER.SER\r42\r"), 0);
  const std::string prompt = "Enter name of Master Serial File to create or edit: ";
  const std::string& t = con_->Transcript();
  size_t first = t.find(prompt);
  ASSERT_NE(first, std::string::npos);
  size_t second = t.find(prompt, first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(t.find(prompt, second + 1), std::string::npos);
  EXPECT_EQ(ReadFile(), "42\r\n");
}

TEST_F(SerialEditorTest, BreakAtTheValuePromptLeavesTheFile) {
  WriteFile("1000\r\nrest\r\n");
  EXPECT_EQ(Run("S:MASTER.SER\r12"), 255);  // the keys run out: a Ctrl-Break
  EXPECT_TRUE(Shown("Current Value is: 1000"));
  EXPECT_EQ(ReadFile(), "1000\r\nrest\r\n");
}

}  // namespace
}  // namespace serialed
