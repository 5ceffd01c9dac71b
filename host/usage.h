// --help and --version, answered before a program takes anything: no file is read or written
// and the terminal is left alone. Each program keeps its own usage text beside its main.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/screen_use.h"

namespace host {

/// Which of the host settings a program reads, for its help.
enum class HostSettings {
  kNone,    // host paths only
  kDrives,  // DOS names: the drive mappings and their current directories
  kAll,     // the whole DOS machine: drives, starting DOS programs, timed waits, the display
};

struct ProgramUsage {
  std::string_view name;          // the command as installed, such as "qx-install"
  std::string_view command_line;  // "Usage: ..." and what the arguments mean, lines ending in \n
  HostSettings settings = HostSettings::kAll;
  std::string_view man_page{};  // the manual page's name; none when empty
  ScreenUse screen{};           // what it needs of the terminal (named as started when unnamed)
};

enum class UsageRequest { kNone, kHelp, kVersion };

/// --help or --version as the only argument; any other command line keeps its own meaning.
UsageRequest UsageRequested(const std::vector<std::string>& args);
/// The command line, the host settings the program reads and where its manual page is.
std::string HelpText(const ProgramUsage& usage);
/// "NAME (qxsuite) VERSION" and a line end.
std::string VersionText(const ProgramUsage& usage);
/// For --help or --version alone, writes the help or the version to standard output and gives
/// the exit code (0, or 1 when it could not be written); nothing for any other command line.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const ProgramUsage& usage);

}  // namespace host
