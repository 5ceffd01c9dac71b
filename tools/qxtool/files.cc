/*
 * Reads and writes whole files as raw bytes through standard streams, answering success as a bool
 * and printing nothing.
 */
#include "tools/qxtool/files.h"

#include <fstream>
#include <iterator>

namespace qxtool {

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteWhole(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still turns the result false.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace qxtool
