/*
 * Answers a lone --help or --version on standard output and words usage errors on standard error.
 * The arguments are classified first, then the whole text is built and written in one go, so that
 * the exit code can tell whether it got out. The help picks its host settings from a table by the
 * bits set in the program's usage.
 */
#include "host/usage.h"

#include <cstdio>

#ifndef QX_VERSION
#define QX_VERSION "unknown"
#endif
#ifndef QX_PACKAGE
#define QX_PACKAGE "qxsuite"
#endif

namespace host {
namespace {

// Each line of the help's host settings, with the settings it belongs to.
struct SettingLines {
  HostSettings setting;
  const char* lines;
};
// The help prints these in table order, whatever order a program joins its settings in.
constexpr SettingLines kSettingLines[] = {
    {HostSettings::kDrives,
     "  QX_DRIVE_x=DIR     drive x: (A to Z) is the host directory DIR; with none\n"
     "                     mapped, C: is the host's root\n"
     "  QX_DIR_x=PATH      drive x:'s current directory at start (QX_DIR_A=\\FONTS)\n"},
    {HostSettings::kDosPrograms,
     "  QX_DOS_RUNNER=CMD  the command that runs a real DOS program (an emulator);\n"
     "                     unset, qx-dosbox when DOSBox is installed\n"
     "  QX_DOSBOX=CMD      the DOSBox that qx-dosbox runs (default: dosbox on PATH)\n"},
    {HostSettings::kTimedWaits,
     "  QX_DELAY_SCALE=N   timed waits at N percent (100 as written, 0 for none)\n"},
    {HostSettings::kMonochrome,
     "  QX_MONO=1          a monochrome display (the colours at start)\n"},
};

enum class UsageRequest { kNone, kHelp, kVersion };

// --help or --version (or -h, where the program takes it) as the only argument; any other
// command line keeps its own meaning.
UsageRequest UsageRequested(const std::vector<std::string>& args, const ProgramUsage& usage) {
  // The program's name is not among args, so "--help x" has size 2 and is left to the program.
  if (args.size() != 1) return UsageRequest::kNone;
  if (args[0] == "--help" || (usage.short_help && args[0] == "-h")) return UsageRequest::kHelp;
  if (args[0] == "--version") return UsageRequest::kVersion;
  return UsageRequest::kNone;
}

// The command line, the host settings the program reads and where its manual page is.
std::string HelpText(const ProgramUsage& usage) {
  std::string text(usage.command_line);
  if (usage.settings != HostSettings::kNone) {
    text += "\nHost settings, environment variables of the DOS machine the program runs on:\n";
    for (const SettingLines& s : kSettingLines) {
      // With kDrives | kTimedWaits the set is 5: 5 & 4 is not 0 and prints the delay lines, 5 & 2
      // is 0 and leaves the DOS runner out.
      if (Holds(usage.settings, s.setting)) text += s.lines;
    }
  }
  text += usage.short_help
              ? "\n  -h, --help         this help (alone on the command line)\n"
                "  --version          the version (alone on the command line)\n"
              : "\n  --help, --version  this help, or the version (alone on the command line)\n";
  if (!usage.man_page.empty()) text += "Manual page: man " + std::string(usage.man_page) + "\n";
  return text;
}

}  // namespace

std::string VersionText(const ProgramUsage& usage) {
  // The macros are joined to the literals beside them, so a build that defines them must give
  // quoted strings.
  return std::string(usage.name) + " (" QX_PACKAGE ") " QX_VERSION "\n";
}

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const ProgramUsage& usage) {
  // Needs argc of at least 1, as the range starts after the program's name.
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string text;
  switch (UsageRequested(args, usage)) {
    case UsageRequest::kNone:
      return std::nullopt;
    case UsageRequest::kHelp:
      text = HelpText(usage);
      break;
    case UsageRequest::kVersion:
      text = VersionText(usage);
      break;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush stands first so that it runs even after a short write. Output is buffered, and a
  // full disk may show only here.
  written = std::fflush(stdout) == 0 && written;
  return written ? 0 : 1;
}

int UsageError(const ProgramUsage& usage, std::string_view what) {
  const std::string name(usage.name);
  const std::string text = name + ": " + std::string(what) + "\nTry '" + name + " --help'.\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return 2;
}

}  // namespace host
