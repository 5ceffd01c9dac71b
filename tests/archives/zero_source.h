// A libzip source of zero bytes made on demand, so that a large entry costs no memory.
#pragma once

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace archives {

/// zip_source_function(za, Zeros, &left) reads `left` zero bytes (a uint64_t counted down).
inline zip_int64_t Zeros(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  uint64_t* left = static_cast<uint64_t*>(state);
  switch (cmd) {
    case ZIP_SOURCE_READ: {
      zip_uint64_t n = std::min<zip_uint64_t>(len, *left);
      std::memset(data, 0, n);
      *left -= n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
      zip_stat_t* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      return sizeof(*st);
    }
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_ERROR:
    case ZIP_SOURCE_FREE:
      return 0;
    default:
      return -1;
  }
}

}  // namespace archives
