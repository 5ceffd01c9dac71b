#include "install/unzip/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace unzip {
namespace {

// Large enough that a run of an entry's data costs one read per block, small enough to stay
// in the caches on its way through.
constexpr size_t kBlockSize = size_t{1} << 20;

// Reads up to len bytes at offset, retrying after a signal: the count, -1 with error set.
int64_t ReadAt(int fd, uint64_t offset, char* out, size_t len, int& error) {
  ssize_t n;
  do {
    n = pread(fd, out, len, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0) error = errno;
  return n;
}

}  // namespace

bool OpenBlockFile(const std::string& path, BlockFile& f, int& error) {
  f = BlockFile{};
  f.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (f.fd < 0 || fstat(f.fd, &st) != 0) {
    error = errno;
    CloseBlockFile(f);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = EISDIR;
    CloseBlockFile(f);
    return false;
  }
  f.size = static_cast<uint64_t>(st.st_size);
  return true;
}

int64_t ReadBlockFile(BlockFile& f, uint64_t offset, void* out, size_t len, int& error) {
  char* to = static_cast<char*>(out);
  size_t done = 0;
  while (done < len) {
    const uint64_t at = offset + done;
    if (at >= f.block_start && at < f.block_start + f.block_bytes) {
      const size_t from = static_cast<size_t>(at - f.block_start);
      const size_t n = std::min(len - done, f.block_bytes - from);
      std::memcpy(to + done, f.block.data() + from, n);
      done += n;
      continue;
    }
    if (len - done >= kBlockSize) {  // a long run goes straight to the reader
      const int64_t n = ReadAt(f.fd, at, to + done, len - done, error);
      if (n < 0) return done > 0 ? static_cast<int64_t>(done) : -1;
      if (n == 0) break;
      done += static_cast<size_t>(n);
      continue;
    }
    f.block.resize(kBlockSize);
    f.block_start = at;
    f.block_bytes = 0;
    const int64_t n = ReadAt(f.fd, at, f.block.data(), kBlockSize, error);
    if (n < 0) return done > 0 ? static_cast<int64_t>(done) : -1;
    if (n == 0) break;
    f.block_bytes = static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

void CloseBlockFile(BlockFile& f) {
  if (f.fd >= 0) close(f.fd);
  f = BlockFile{};
}

}  // namespace unzip
