// --help and --version, answered before a program takes anything: no file is read or written
// and the terminal is left alone. Each program keeps its own usage text beside its main.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/screen_use.h"

namespace host {

/// The host settings a program reads, for its help: one of these, or several joined with |.
enum class HostSettings : unsigned {
  kNone = 0,         // host paths only
  kDrives = 1,       // DOS names: the drive mappings and their current directories
  kDosPrograms = 2,  // starts DOS programs: the runner that runs them, and DOSBox
  kTimedWaits = 4,   // pauses: their scale
  kMonochrome = 8,   // colours of its own: the monochrome display
};
constexpr HostSettings operator|(HostSettings a, HostSettings b) {
  return static_cast<HostSettings>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
/// Whether the set holds the setting.
constexpr bool Holds(HostSettings set, HostSettings setting) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(setting)) != 0;
}

struct ProgramUsage {
  std::string_view name;          // the command as installed (a package may rename one)
  std::string_view command_line;  // "Usage: ..." and what the arguments mean, lines ending in \n
  HostSettings settings = HostSettings::kDrives;
  std::string_view man_page{};  // the manual page's name; none when empty
  ScreenUse screen{};           // what it needs of the terminal (named as started when unnamed)
  /// -h alone asks for the help too: true for the tools, whose options are their own; a DOS
  /// program's -h is an argument like any other.
  bool short_help = false;
};

/// "NAME (qxsuite) VERSION" and a line end.
std::string VersionText(const ProgramUsage& usage);
/// For --help or --version alone, writes the help or the version to standard output and gives
/// the exit code (0, or 1 when it could not be written); nothing for any other command line.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const ProgramUsage& usage);
/// A tool's usage error: "NAME: WHAT" and "Try 'NAME --help'." on standard error; gives 2,
/// the exit code of a usage error.
int UsageError(const ProgramUsage& usage, std::string_view what);

}  // namespace host
