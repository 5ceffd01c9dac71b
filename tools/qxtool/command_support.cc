/*
 * Gives the subcommands their usage text, help handling and whole-file input and output. ReadWhole
 * and WriteWhole both end in Finish, which closes the stream and prints the one message for a
 * failure to open, transfer or close. They pass it the errno of the first failure, so a later call
 * cannot replace the reason shown.
 */
#include "tools/qxtool/command_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qxtool {

// const alone would keep this name local to the file; the extern declaration in the header makes
// it visible to others.
const host::ProgramUsage kUsage = {
    .name = "qxtool",
    .command_line =
        "Usage: qxtool label list FILE [--json]\n"
        "         show a label file's fields\n"
        "       qxtool label make DESCRIPTION OUT\n"
        "         build a label file from a text description\n"
        "       qxtool win make DESCRIPTION... OUT\n"
        "         build a window file from text descriptions\n"
        "       qxtool win show FILE [N] [--recolour]\n"
        "         list a window file, or draw its image N\n"
        "qxtool label --help and qxtool win --help tell more.\n",
    .settings = host::HostSettings::kNone,
    .man_page = "qxtool",
    .short_help = true,
};

int UsageError(const std::string& what) { return host::UsageError(kUsage, what); }

bool AsksForHelp(const std::vector<std::string>& args) {
  // Only the first argument counts: "list --help" is not a request for help here.
  return !args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help");
}

int ShowHelp(const char* help) {
  std::fputs(help, stdout);
  // Output may still be buffered, so a write failure can first show at the flush; it becomes exit
  // status 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

namespace {

// Closes the stream; on a failure (error, the errno it left, or one of the close) writes the
// message naming the file and the system's reason, and answers false.
bool Finish(std::FILE* f, int error, const char* command, const char* verb,
            const std::string& path) {
  // fclose stands before the test of error, so the stream is closed even after an earlier failure.
  if (f != nullptr && std::fclose(f) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  std::fprintf(stderr, "qxtool %s: cannot %s %s: %s\n", command, verb, path.c_str(),
               std::strerror(error));
  return false;
}

}  // namespace

bool ReadWhole(const char* command, const std::string& path, std::string& bytes) {
  bytes.clear();
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return Finish(in, errno, command, "read", path);
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) == sizeof buf) bytes.append(buf, n);
  // A short read means the end or an error, and ferror tells which. errno is saved before append
  // and fclose can change it.
  int error = std::ferror(in) ? errno : 0;  // a directory reads as an error (EISDIR)
  bytes.append(buf, n);
  return Finish(in, error, command, "read", path);
}

bool WriteWhole(const char* command, const std::string& path,
                const std::vector<unsigned char>& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return Finish(out, errno, command, "write", path);
  // Opening has already emptied the file, so a failure from here on can leave it partial. Buffered
  // bytes may fail only at the close, which Finish checks.
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return Finish(out, written ? 0 : errno, command, "write", path);
}

}  // namespace qxtool
