// --help and --version of every program, alone on the command line: the answer on standard
// output and exit 0, and nothing else done (no catalogue loaded, no file written, the terminal
// left alone). Any other command line keeps its meaning. The man pages the help points to say
// what it says.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace harness {
namespace {

using host::testing::ScratchDir;

struct Program {
  const char* binary;        // in build/bin
  const char* name;          // as installed
  const char* command_line;  // how its usage begins
  bool host_settings;        // reads DOS names through the host's drives
  const char* man_page;
};
const Program kPrograms[] = {
    {"runqx", "runqx", "Usage: runqx [JOB] [SWITCH...]\n", true, "runqx"},
    {"prompts", "prompts", "Usage: prompts [LABEL [JOB]]\n       prompts /e [JOB]\n", true,
     "prompts"},
    {"qxinst", "qxinst", "Usage: qxinst\n", true, "qxinst"},
    {"install", "qx-install", "Usage: qx-install [SOURCE TARGET]\n", true, "qx-install"},
    {"serialed", "serialed", "Usage: serialed\n", true, "serialed"},
    {"qxtool", "qxtool", "Usage: qxtool label list FILE [--json]\n", false, "qxtool"},
    {"qxunzip", "qxunzip", "Usage: qxunzip ARCHIVE [*.*] [-o]\n", true, "qxunzip"},
    {"qx-dosbox", "qx-dosbox", "Usage: qx-dosbox PROGRAM [WORD...]\n", true, "qx-dosbox"},
};

// Runs a program with its standard error thrown away: what is left is its standard output.
StreamResult StandardOutput(const std::string& program, std::vector<std::string> args,
                            const std::string& cwd) {
  args.insert(args.begin(), {"-c", "exec 2>/dev/null; exec \"$0\" \"$@\"", program});
  return RunStream("/bin/sh", args, "", cwd);
}

// The same with standard output thrown away: what is left is its standard error.
StreamResult StandardError(const std::string& program, std::vector<std::string> args,
                           const std::string& cwd) {
  args.insert(args.begin(), {"-c", "exec 1>/dev/null; exec \"$0\" \"$@\"", program});
  return RunStream("/bin/sh", args, "", cwd);
}

class Usage : public ::testing::Test {
 protected:
  // Catalogues one line too long: a program that loaded one would say so and stop.
  Usage() {
    for (const auto& [name, limit] : {std::pair{"RUNQX.MSG", 100}, std::pair{"PROMPTS.MSG", 100},
                                      std::pair{"QXINST.MSG", 20}}) {
      std::string lines;
      for (int i = 0; i <= limit; ++i) lines += "YN\r\n";
      dir_.Write(name, lines);
    }
    before_ = dir_.Names();
  }
  ScratchDir dir_;
  std::vector<std::string> before_;
};

TEST_F(Usage, HelpAndVersionAloneAnswerOnStandardOutput) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.binary);
    StreamResult help = StandardOutput(BinPath(p.binary), {"--help"}, dir_.path());
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.output.rfind(p.command_line, 0), 0u) << help.output;
    EXPECT_EQ(help.output.find("QX_DRIVE_x=DIR") != std::string::npos, p.host_settings);
    EXPECT_TRUE(help.output.ends_with("Manual page: man " + std::string(p.man_page) + "\n"))
        << help.output;
    for (size_t at = 0, end; (end = help.output.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_LE(end - at, 79u) << help.output.substr(at, end - at);

    StreamResult version = StandardOutput(BinPath(p.binary), {"--version"}, dir_.path());
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.output, std::string(p.name) + " (qxsuite) " QX_PROJECT_VERSION "\n");
    EXPECT_EQ(dir_.Names(), before_);
  }
}

TEST_F(Usage, NoTerminalIsTaken) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.binary);
    // Tall enough that the longest help has not scrolled its first line away.
    TerminalSession s(BinPath(p.binary), {.args = {"--help"}, .cwd = dir_.path(), .rows = 60});
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Output().find('\x1b'), std::string::npos) << "a control sequence was sent";
    EXPECT_EQ(s.RowText(1), std::string(p.command_line).substr(0, s.RowText(1).size()));
    EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
  }
}

TEST_F(Usage, AnyOtherCommandLineKeepsItsMeaning) {
  const struct {
    const char* binary;
    std::vector<std::string> args;
    int exit_code;
    const char* shown;
  } cases[] = {
      {"runqx", {"--helpx"}, 0, "Cannot open the job file \"--helpx\"."},
      {"runqx", {"--help", "/K"}, 0, "Cannot open the job file \"--help\"."},
      {"runqx", {"--version", "/S"}, 0, "Cannot open the job file \"--version\"."},
      {"runqx", {"-h"}, 0, "Cannot open the job file \"-h\"."},
      {"runqx", {"--HELP"}, 0, "Cannot open the job file \"--HELP\"."},
      {"prompts", {"--help", "JOB"}, 0, "Cannot open the label file \"--help\"."},
      {"install", {"--help", "C:"}, 255, "Enter 1,2,3 or 4:"},  // the drive screen comes later
      {"qxunzip", {"--help", "-o"}, 2, "qxunzip: unknown option '--help'"},
      {"qxunzip", {"*.*", "--version"}, 2, "qxunzip: unknown option '--version'"},
      {"qxtool", {"--version", "label"}, 2, "qxtool: unknown command '--version'"},
      {"qx-dosbox", {"-h", "/K"}, 127, "qx-dosbox: -h is not there"},
      {"qx-dosbox", {"--help", "/K"}, 127, "qx-dosbox: --help is not there"},
  };
  ScratchDir empty;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.binary) + " " + c.args[0]);
    StreamResult r = RunStream(BinPath(c.binary), c.args, "", empty.path());
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
  }
}

// The tools' usage errors, as GNU tools have them: one line saying what is wrong and where the
// help is, on standard error, exit status 2, and nothing on standard output.
TEST_F(Usage, AToolsUsageErrorIsOneLineAndWhereItsHelpIs) {
  const struct {
    const char* binary;
    std::vector<std::string> args;
    const char* what;
  } cases[] = {
      {"qxtool", {}, "qxtool: no command given (label or win)"},
      {"qxtool", {"labels"}, "qxtool: unknown command 'labels' (label or win)"},
      {"qxtool", {"label"}, "qxtool: label needs list or make"},
      {"qxtool", {"label", "show", "X"}, "qxtool: unknown label command 'show' (list or make)"},
      {"qxtool", {"label", "list"}, "qxtool: label list needs a FILE"},
      {"qxtool", {"label", "list", "A", "B"}, "qxtool: label list takes one FILE ('A', then 'B')"},
      {"qxtool", {"label", "make", "A"}, "qxtool: label make needs DESCRIPTION and OUT"},
      {"qxtool", {"win", "make", "A"}, "qxtool: win make needs DESCRIPTION... and OUT"},
      {"qxtool",
       {"win", "show", "A", "2", "3"},
       "qxtool: win show takes FILE, an image number and --recolour, not '3'"},
      {"qxunzip", {}, "qxunzip: no archive named"},
      {"qxunzip", {"A", "B"}, "qxunzip: one archive at a time ('A', then 'B')"},
      {"qxunzip", {"A", "-x"}, "qxunzip: unknown option '-x'"},
      {"qx-dosbox", {}, "qx-dosbox: no DOS program named"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StreamResult err = StandardError(BinPath(c.binary), c.args, dir_.path());
    EXPECT_EQ(err.exit_code, 2);
    EXPECT_EQ(err.output, std::string(c.what) + "\nTry '" + c.binary + " --help'.\n");
    StreamResult out = StandardOutput(BinPath(c.binary), c.args, dir_.path());
    EXPECT_EQ(out.output, "");
  }
}

// -h alone is the tools' help; a DOS program's -h is its own (AnyOtherCommandLineKeepsItsMeaning).
TEST_F(Usage, ToolsTakeHAloneForTheirHelp) {
  for (const char* tool : {"qxtool", "qxunzip", "qx-dosbox"}) {
    SCOPED_TRACE(tool);
    StreamResult help = StandardOutput(BinPath(tool), {"--help"}, dir_.path());
    StreamResult h = StandardOutput(BinPath(tool), {"-h"}, dir_.path());
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.output, help.output);
    EXPECT_NE(h.output.find("\n  -h, --help "), std::string::npos) << h.output;
  }
}

// An archive that is not there is an error: on standard error, and no listing on standard
// output.
TEST_F(Usage, QxunzipReportsAMissingArchiveOnStandardError) {
  StreamResult err = StandardError(BinPath("qxunzip"), {"NOSUCH", "*.*", "-o"}, dir_.path());
  EXPECT_EQ(err.exit_code, 2);
  EXPECT_EQ(err.output, "qxunzip: archive NOSUCH not found\n");
  EXPECT_EQ(StandardOutput(BinPath("qxunzip"), {"NOSUCH"}, dir_.path()).output, "");
}

// The text of a rendered page's section, from its heading to the next.
std::string Section(const std::string& text, const std::string& heading) {
  const size_t at = text.find("\n" + heading + "\n");
  if (at == std::string::npos) return "";
  const std::string rest = text.substr(at + heading.size() + 2);
  std::smatch next;
  return std::regex_search(rest, next, std::regex("\n[A-Z]")) ? rest.substr(0, next.position())
                                                              : rest;
}

// Whether the text holds the name as a whole word.
bool Names(const std::string& text, const std::string& name) {
  return std::regex_search(text, std::regex("(^|[^A-Za-z0-9_])" + name + "([^A-Za-z0-9_]|$)"));
}

// The settings a help lists: the first word of a line indented by two blanks, a name of capitals
// (QX_DRIVE_x has an x for the drive letter), unless the usage line names it as an argument.
std::set<std::string> SettingsListed(const std::string& help) {
  std::string usage;  // "Usage: ..." and the lines of further forms under it
  for (size_t at = 0; help.compare(at, 6, "Usage:") == 0 || help.compare(at, 7, "       ") == 0;
       at = help.find('\n', at) + 1) {
    usage += help.substr(at, help.find('\n', at) - at) + "\n";
  }
  static const std::regex line("^  ([A-Z][A-Z0-9_]*(_x)?)(=| )", std::regex::multiline);
  std::set<std::string> names;
  for (std::sregex_iterator m(help.begin(), help.end(), line), end; m != end; ++m) {
    if (!Names(usage, (*m)[1])) names.insert((*m)[1]);
  }
  return names;
}

// A man page as a user reads it (without hyphens breaking names), and what man and groff warned
// of.
struct RenderedPage {
  std::string text;
  std::string warnings;
};
RenderedPage Render(const std::string& page) {
  const std::string path = std::string(QX_MAN_DIR) + "/" + page + ".1";
  const std::vector<std::string> args = {"--warnings", "-E", "UTF-8", "-l", path};
  const std::map<std::string, std::string> env = {{"MANWIDTH", "1000"}, {"LC_ALL", "C.UTF-8"}};
  std::vector<std::string> out = {"-c", "exec 2>/dev/null; exec man \"$@\"", "man"};
  std::vector<std::string> err = {"-c", "exec 1>/dev/null; exec man \"$@\"", "man"};
  out.insert(out.end(), args.begin(), args.end());
  err.insert(err.end(), args.begin(), args.end());
  return {RunStream("/bin/sh", out, "", "", env).output,
          RunStream("/bin/sh", err, "", "", env).output};
}

TEST_F(Usage, EveryManPageRendersWithoutWarningsForThisRelease) {
  ASSERT_EQ(RunStream("/bin/sh", {"-c", "command -v man"}, "").exit_code, 0)
      << "man is not installed (make deps-test installs man-db)";
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.man_page);
    const RenderedPage page = Render(p.man_page);
    EXPECT_EQ(page.warnings, "");
    EXPECT_NE(page.text.find("qxsuite " QX_PROJECT_VERSION " "), std::string::npos) << page.text;
    EXPECT_EQ(page.text.find("@QX_"), std::string::npos) << "a placeholder left";
    for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "EXIT STATUS"})
      EXPECT_NE(Section(page.text, heading), "") << heading;
  }
  // The programs' pages say how they use the terminal, and what they read and write.
  for (const char* page : {"runqx", "prompts", "qxinst", "qx-install", "serialed"}) {
    SCOPED_TRACE(page);
    const std::string text = Render(page).text;
    const std::string terminal = Section(text, "TERMINAL");
    for (const char* told : {"80 columns and", "needs a terminal of at least", "TERM=dumb", "unset",
                             "Resizing the window", "Ctrl-Z"})
      EXPECT_NE(terminal.find(told), std::string::npos) << told << "\n" << terminal;
    EXPECT_NE(Section(text, "FILES").find("/usr/share/terminfo"), std::string::npos);
    for (const char* read : {"TERM", "TERMINFO", "TERMINFO_DIRS", "HOME", "LC_ALL"})
      EXPECT_TRUE(Names(Section(text, "ENVIRONMENT"), read)) << read;
  }
}

// What a program's help lists as its settings, its man page explains under ENVIRONMENT.
TEST_F(Usage, EverySettingTheHelpListsIsInItsManPagesEnvironment) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.binary);
    const std::string help = StandardOutput(BinPath(p.binary), {"--help"}, dir_.path()).output;
    const std::set<std::string> listed = SettingsListed(help);
    EXPECT_EQ(listed.contains("QX_DRIVE_x"), p.host_settings) << help;
    const std::string environment = Section(Render(p.man_page).text, "ENVIRONMENT");
    for (const std::string& name : listed) {
      EXPECT_TRUE(Names(environment, name))
          << name << " is not in the ENVIRONMENT of " << p.man_page << "(1):\n"
          << environment;
    }
  }
}

}  // namespace
}  // namespace harness
