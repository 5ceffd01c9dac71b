/*
 * Checks that a scratch directory stores bytes unchanged, vanishes with its contents and, when
 * entered, restores the previous working directory. Both tests use an inner block so that the
 * destructor has run before the last check.
 */
#include "host/testing/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace host::testing {
namespace {

std::string WorkingDirectory() { return std::filesystem::current_path().string(); }

TEST(ScratchDir, HoldsFilesAndGoesAway) {
  std::string path;
  {
    ScratchDir d;
    path = d.path();
    // The length is given because the text holds a NUL; without it the string would end after "x".
    d.Write("sub/a.txt", std::string("x\0y", 3));
    EXPECT_EQ(d.Read("sub/a.txt"), std::string("x\0y", 3));
    EXPECT_TRUE(d.Exists("sub/a.txt"));
    EXPECT_EQ(d.Read("missing"), "");
    EXPECT_EQ(d.Names(), std::vector<std::string>{"sub"});
    // Without write permission on sub, an ordinary user cannot delete a.txt, so the destructor has
    // to restore it first.
    chmod(d.File("sub").c_str(), 0500);
  }
  struct stat st;
  EXPECT_NE(stat(path.c_str(), &st), 0);
}

TEST(ScratchDir, AsTheWorkingDirectoryItGivesTheOldOneBack) {
  const std::string before = WorkingDirectory();
  {
    ScratchDir d({.working_directory = true, .prefix = "qxscratch"});
    EXPECT_EQ(WorkingDirectory(), d.path());
    EXPECT_NE(d.path().find("/qxscratch."), std::string::npos) << d.path();
  }
  EXPECT_EQ(WorkingDirectory(), before);
}

}  // namespace
}  // namespace host::testing
