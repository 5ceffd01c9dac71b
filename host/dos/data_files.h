// What is installed beside the running program: where it is, and the data files shipped with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/dos/dos.h"

namespace host {

/// A name of the running executable's own file, which opens it whatever it is called.
std::string ExecutableFile();
/// The directory of the running executable (from its file's link), or empty when unknown.
std::string ExecutableDirectory();

/// Where a shipped data file (catalogue, window file) is: the current directory first, then the
/// data directory as seen from the running program (<libexec>/qx/../../share/qx,
/// <bin>/../share/qx), then the installed data directory. Returns the name to open (the bare
/// name when found in none).
std::string FindDataFile(Dos& dos, std::string_view bare_name);
/// FindDataFile over given directories, after the current one.
std::string FindDataFileIn(Dos& dos, std::string_view bare_name,
                           const std::vector<std::string>& dirs);
/// The names FindDataFileIn tries for bare_name, in order: the bare name itself, then the name
/// in each of the absolute ones of dirs.
std::vector<std::string> DataFilePlaces(std::string_view bare_name,
                                        const std::vector<std::string>& dirs);
/// Where FindDataFile looks after the current directory: the data directory as seen from the
/// running program's directory in each layout, then the installed data directory.
std::vector<std::string> DataFileDirectories();

}  // namespace host
