#include "tools/qxtool/command_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace qxtool {

int UsageError(const char* help) {
  std::fputs(help, stderr);
  return 2;
}

bool AsksForHelp(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help");
}

int ShowHelp(const char* help) {
  std::fputs(help, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

bool ReadWhole(const char* command, const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  bool read = static_cast<bool>(in);
  if (read) {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    read = !in.bad();
  }
  if (!read) std::fprintf(stderr, "qxtool %s: cannot read %s\n", command, path.c_str());
  return read;
}

bool WriteWhole(const char* command, const std::string& path,
                const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return true;
  std::fprintf(stderr, "qxtool %s: cannot write %s\n", command, path.c_str());
  return false;
}

}  // namespace qxtool
