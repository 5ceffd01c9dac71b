// qxunzip, the suite's stand-in for pkunzip.exe: unpacks every file of a zip archive into one
// directory under its base name, whatever path the archive stores for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace unzip {

/// Exit statuses.
constexpr int kAllWritten = 0;
constexpr int kSomeNotWritten = 1;
constexpr int kBadArchive = 2;  // missing or damaged archive, or a bad command line

/// No archive may unpack to more than this many bytes in all.
constexpr uint64_t kMaxTotalBytes = uint64_t{1} << 30;

struct Options {
  std::string archive;     // as given, usually without its extension
  bool overwrite = false;  // -o: replace existing files
};

/// Reads "ARCHIVE [*.*] [-o]" (options in either case, anywhere); false on anything else.
bool ParseArgs(const std::vector<std::string>& args, Options& options);
/// The name an entry is written under: its stored name after the last "/", "\" or ":".
/// Returns "" and sets why when the entry must be refused.
std::string SafeBaseName(std::string_view stored, std::string& why);
/// Unpacks every file of the archive at host path archive into directory dir, writing one line
/// per entry to out (the archive is called `shown` there, the path when empty); refuses entries
/// once `limit` bytes have been written in all. Returns one of the exit statuses.
int ExtractArchive(const std::string& archive, const std::string& dir, bool overwrite,
                   std::FILE* out, uint64_t limit = kMaxTotalBytes, const std::string& shown = "");

}  // namespace unzip
