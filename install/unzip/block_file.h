// A file read at any offset through one large block: for a reader (an archive's directory and
// entries) that asks for a few bytes at a time, here and there, and then for long runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace unzip {

struct BlockFile {
  int fd = -1;
  uint64_t size = 0;        // at opening
  std::vector<char> block;  // file bytes from block_start on
  uint64_t block_start = 0;
  size_t block_bytes = 0;  // how many of block hold file bytes
};

/// Opens an existing regular file for reading; false with an errno value in error.
bool OpenBlockFile(const std::string& path, BlockFile& f, int& error);
/// Copies up to len bytes from offset into out: the count, 0 past the end, -1 with an errno
/// value in error.
int64_t ReadBlockFile(BlockFile& f, uint64_t offset, void* out, size_t len, int& error);
void CloseBlockFile(BlockFile& f);

}  // namespace unzip
