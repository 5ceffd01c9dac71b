// Zip archives made by tests, with libzip.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <zip.h>

#include <string>
#include <vector>

namespace unzip::testing {

struct Entry {
  std::string name;
  std::string data;
  mode_t unix_mode = 0;  // 0: no Unix attributes recorded
  bool stored = false;   // no compression, so that a test can find and spoil the data
  zip_flags_t encoding = ZIP_FL_ENC_UTF_8;  // ZIP_FL_ENC_CP437: a name as DOS stores it
};

/// Writes a zip archive holding the entries, in order.
inline void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr) << path;
  for (const Entry& e : entries) {
    zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
    ASSERT_NE(src, nullptr);
    zip_int64_t index = zip_file_add(za, e.name.c_str(), src, e.encoding);
    ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(za);
    zip_uint64_t i = static_cast<zip_uint64_t>(index);
    if (e.unix_mode != 0) {
      ASSERT_EQ(zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(e.unix_mode) << 16),
                0);
    }
    if (e.stored) {
      ASSERT_EQ(zip_set_file_compression(za, i, ZIP_CM_STORE, 0), 0);
    }
  }
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

}  // namespace unzip::testing
