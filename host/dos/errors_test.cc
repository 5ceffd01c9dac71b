/*
 * Checks the errno translation against a table of errno, direction and expected number, then
 * checks the default direction by itself.
 */
#include "host/dos/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace host {
namespace {

// The expected values are written as plain numbers, not as the kErr constants, so a changed
// constant fails here too. EROFS appears in both directions with one answer and EIO with two;
// EPROTO stands for the values without a case.
TEST(DosErrorFromErrno, MapsHostFailuresToDosNumbers) {
  struct Case {
    int err;
    IoDirection dir;
    int dos;
  };
  const Case cases[] = {
      {0, IoDirection::kRead, 0},         {ENOENT, IoDirection::kRead, 2},
      {ENOTDIR, IoDirection::kRead, 3},   {ENAMETOOLONG, IoDirection::kRead, 3},
      {EMFILE, IoDirection::kRead, 4},    {ENFILE, IoDirection::kRead, 4},
      {EACCES, IoDirection::kRead, 5},    {EPERM, IoDirection::kWrite, 5},
      {EISDIR, IoDirection::kRead, 5},    {EEXIST, IoDirection::kWrite, 5},
      {ENOMEM, IoDirection::kRead, 8},    {ENOEXEC, IoDirection::kRead, 11},
      {ENOSPC, IoDirection::kWrite, 101}, {EDQUOT, IoDirection::kWrite, 101},
      {EFBIG, IoDirection::kWrite, 101},  {EROFS, IoDirection::kWrite, 150},
      {EROFS, IoDirection::kRead, 150},   {ENXIO, IoDirection::kRead, 152},
      {ENODEV, IoDirection::kRead, 152},  {ENOMEDIUM, IoDirection::kRead, 152},
      {EIO, IoDirection::kRead, 161},     {EIO, IoDirection::kWrite, 160},
      {EPROTO, IoDirection::kRead, 162},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, c.dir), c.dos) << "errno " << c.err;
  }
  // Without a direction the call counts as a read, hence 161 and not 160.
  EXPECT_EQ(DosErrorFromErrno(EIO), 161);
}

}  // namespace
}  // namespace host
