/*
 * Checks BlockFile against a real scratch file slightly over three blocks long. One open file
 * serves all reads in turn, so each case starts with the block that the case before it left
 * behind. A second test covers paths that must not open.
 */
#include "install/unzip/block_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "host/testing/scratch_dir.h"

namespace unzip {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// Bytes that tell where in the file they stand.
std::string Pattern(size_t size) {
  // Alone, i * 7 repeats every 256 bytes; i / 251 shifts it, so byte 0 is 0 but byte 256 is 1, and
  // data from a wrong offset shows.
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return out;
}

TEST(BlockFileTest, ReadsAnyRunAtAnyOffsetInAnyOrder) {
  host::testing::ScratchDir scratch;
  const std::string bytes = Pattern(3 * kMiB + 123);
  scratch.Write("A.ZIP", bytes);
  BlockFile f;
  int error = 0;
  ASSERT_TRUE(OpenBlockFile(scratch.File("A.ZIP"), f, error)) << error;
  EXPECT_EQ(f.size, bytes.size());
  struct Case {
    const char* what;
    uint64_t offset;
    size_t len;
  };
  // The order matters: the read at 100 is served from the block loaded at 0, and the read at 10
  // must reload because the block has moved on to 1 MiB.
  const Case cases[] = {
      {"the end, as a directory is looked for", bytes.size() - 22, 22},
      {"the start", 0, 30},
      {"inside the block just read", 100, 4000},
      {"across the end of a block", kMiB - 5, 8192},
      {"back before the block", 10, 10},
      {"a run longer than a block", kMiB / 2, 2 * kMiB + 17},
      {"a run that the end of the file cuts", bytes.size() - 100, 8192},
      {"past the end", bytes.size() + 5, 100},
      {"nothing", 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out(c.len, '?');
    const int64_t n = ReadBlockFile(f, c.offset, out.data(), c.len, error);
    // The offset is compared first because the unsigned subtraction would wrap for a read past the
    // end.
    const size_t expected =
        c.offset >= bytes.size() ? 0 : std::min<size_t>(c.len, bytes.size() - c.offset);
    ASSERT_EQ(n, static_cast<int64_t>(expected));
    EXPECT_EQ(out.substr(0, expected),
              bytes.substr(std::min<size_t>(c.offset, bytes.size()), expected));
  }
  CloseBlockFile(f);
  EXPECT_EQ(f.fd, -1);
}

TEST(BlockFileTest, MissingFilesAndDirectoriesAreNotOpened) {
  host::testing::ScratchDir scratch;
  BlockFile f;
  int error = 0;
  EXPECT_FALSE(OpenBlockFile(scratch.File("NONE.ZIP"), f, error));
  EXPECT_EQ(error, ENOENT);
  // A directory can be opened read-only, so it is the check for a regular file that refuses it,
  // and the descriptor must be closed again.
  EXPECT_FALSE(OpenBlockFile(scratch.path(), f, error));
  EXPECT_EQ(f.fd, -1);
}

}  // namespace
}  // namespace unzip
