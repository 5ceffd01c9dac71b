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

/// Reads "ARCHIVE [*.*] [-o]" (options in either case, anywhere); false on anything else,
/// with *why (when given) saying what is wrong.
bool ParseArgs(const std::vector<std::string>& args, Options& options, std::string* why = nullptr);
/// The name an entry is written under: its stored name after the last "/", "\" or ":".
/// Returns "" and sets why when the entry must be refused.
std::string SafeBaseName(std::string_view stored, std::string& why);
/// A name as the progress lines show it: the PC characters DOS would show (what install's
/// console draws), or UTF-8 for a terminal that shows it; control codes and characters the PC
/// lacks as "?".
std::string ShownName(std::string_view utf8, bool utf8_output);

struct Unpacking {
  std::string archive;              // host path
  std::string dir;                  // where every file goes
  bool overwrite = false;           // replace existing files
  std::string shown;                // what the archive is called in the output ("": its path)
  bool utf8_output = false;         // see ShownName
  uint64_t limit = kMaxTotalBytes;  // entries are refused once this many bytes are written
  std::FILE* errors = stderr;       // where a failure of the whole archive is reported
};

/// Unpacks every file of the archive into the directory, writing one line per entry to out
/// (and a failure of the whole archive, after what out holds, to unpacking.errors). A
/// file replaces whole the one of its name in any letter case, and a later entry the earlier of
/// the same name. Returns one of the exit statuses.
int ExtractArchive(const Unpacking& unpacking, std::FILE* out);

}  // namespace unzip
