// DOS and host names taken apart, and looked up on the host file system without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::names {

/// A name taken apart: its drive, where it starts and its parts.
struct ParsedName {
  enum class Start { kRelative, kDriveRoot, kHostRoot };
  char drive = 0;  // 'A'..'Z', or 0 when the name gives none
  Start start = Start::kRelative;
  std::vector<std::string> parts;  // without empty and "." parts; ".." kept
};

/// Splits a name at both separators; "X:" in front names a drive, a leading "\" the drive's
/// root, a leading "/" (with no drive) the host's root.
ParsedName ParseName(std::string_view name);

enum class EntryLookup { kFound, kAbsent, kNoDirectory };

/// The host path of dir + part ("." stands for the working directory and is left out).
std::string JoinPath(const std::string& dir, const std::string& part);
/// The last part of a host path (all of it when there is no "/").
std::string BaseName(const std::string& path);
/// The directory part of a host path ("." when there is none).
std::string DirName(const std::string& path);
/// The file a host path stands for once symbolic links at its end are followed (also a link
/// to a file that does not exist yet).
std::string FollowLinks(std::string path);

/// The outcome of walking a name's parts down from a directory.
struct Walked {
  std::string path;
  bool exists = false;       // the last part (or the start directory) is there
  bool dir_missing = false;  // a directory part is missing or is no directory
  unsigned mode = 0;         // when it exists, its st_mode (a link at the end not followed)
};

/// Looks parts up one by one below base, case-blind. ".." is applied to the parts first; with
/// clamp it never climbs above base, without it climbs on through the host.
Walked Walk(const std::string& base, const std::vector<std::string>& parts, bool clamp);

/// The parts of path below root, or false when path does not lie below root (both absolute).
bool PartsBelow(const std::string& root, const std::string& path, std::vector<std::string>& out);

}  // namespace host::names
