// Every file a program replaces whole, as a user who may write the file but not its directory,
// and through other names of the file: rewritten in place, nothing left beside it.
#include <sys/stat.h>

#include <functional>

#include "tests/stations/stations_support.h"

namespace stations {
namespace {

namespace fs = std::filesystem;
using host::testing::ScratchDir;

// Checks that serialed, runqx, prompts and qxinst save over an existing file by writing into it,
// not by putting a new file under its name. The first test runs each table row in a subdirectory
// "ro" that is closed to new names before the program starts, and compares contents, inode numbers
// and the directory listing from before and after. The second test gives the files second names
// through hard links and looks at the result through those. The label has no data file name, so
// runqx and prompts ask for one and store it in the label.
constexpr char kOneField[] = "field .10 text \"ABC\"\n";

struct Case {
  const char* what;
  const char* program;
  std::vector<std::string> args;
  // Scripted keys: \r is Enter and \x1b is Esc or the start of an arrow key.
  std::string input;
  std::map<std::string, std::string> env;
  /// Fills the read-only directory (the program's working directory).
  std::function<void(const std::string& dir)> prepare;
  std::vector<std::string> replaced;  // in that directory: each must change
  /// What the replaced files must hold: "" or what is wrong.
  std::function<std::string(const ScratchDir& t)> check;
};

// The name is stored at offset 9 as a length byte followed by its characters: for SHIP.DAT the
// byte 8 and then eight letters, nine bytes compared in all. Bytes after the name are not looked
// at. The size test comes first, so substr never starts beyond the end of a short file.
std::string LabelNames(const ScratchDir& t, const std::string& label, const std::string& data) {
  const std::string bytes = t.Read(label);
  if (bytes.size() != 19661) return label + " is " + std::to_string(bytes.size()) + " bytes";
  if (bytes.substr(9, data.size() + 1) != std::string(1, static_cast<char>(data.size())) + data)
    return label + " does not name " + data;
  return "";
}

// Writing into a file keeps its inode number, while renaming a new file over it brings another.
// Gives 0 when stat fails.
ino_t Inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(Replacements, AWritableFileInADirectoryTheUserMayNotWrite) {
  const Case cases[] = {
      {"serialed, the master serial file",
       "serialed",
       {},
       "MASTER.SER\r2000\r",
       {},
       [](const std::string& dir) { std::ofstream(dir + "/MASTER.SER") << "1000\r\n"; },
       {"MASTER.SER"},
       [](const ScratchDir& t) {
         return t.Read("ro/MASTER.SER") == "2000\r\n" ? ""
                                                      : "MASTER.SER: " + t.Read("ro/MASTER.SER");
       }},
      {"runqx, the label's data file name",
       "runqx",
       {"J"},
       "../RUN.DAT\r\r\r\rn",
       {},
       [](const std::string& dir) {
         MakeLabel(dir + "/L.LBL", kOneField);
         std::ofstream(dir + "/J", std::ios::binary) << JobBytes("L.LBL", {"", "Name:"});
         InstallStandIn(dir);
       },
       {"L.LBL"},
       [](const ScratchDir& t) {
         // The data file goes one level up because no new file can be made in "ro"; the check
         // therefore reads RUN.DAT from the scratch directory itself.
         std::string problem = LabelNames(t, "ro/L.LBL", "../RUN.DAT");
         if (problem.empty() && t.Read("RUN.DAT") != DosLines({"\"##1##\"", "\"ABC\""}))
           problem = "RUN.DAT: " + t.Read("RUN.DAT");
         return problem;
       }},
      {"prompts, the label's data file name and the job",
       "prompts",
       {"L.LBL", "SUPER.JOB"},
       "SHIP.DAT\r\rName:\r\rny",
       {},
       [](const std::string& dir) {
         MakeLabel(dir + "/L.LBL", kOneField);
         std::ofstream(dir + "/SUPER.JOB") << "old job\r\n";
       },
       {"L.LBL", "SUPER.JOB"},
       [](const ScratchDir& t) {
         std::string problem = LabelNames(t, "ro/L.LBL", "SHIP.DAT");
         if (problem.empty() && t.Read("ro/SUPER.JOB") != JobBytes("L.LBL", {"", "Name:"}))
           problem = "SUPER.JOB: " + t.Read("ro/SUPER.JOB");
         return problem;
       }},
      {"qxinst, QXCONFIG and QXINST.DAT",
       "qxinst",
       {},
       // A colour, the scheme list, Down to slot 3, copy, Esc, save.
       "\x1b[Cf\x1b[Bc\x1by",
       {{"QX_DELAY_SCALE", "0"}},
       [](const std::string& dir) {
         // A first run creates both files while the directory is still writable. The row's own
         // input then makes different choices, so that both files change.
         harness::StreamResult r = harness::RunStream(harness::BinPath("qxinst"), {}, "f\x1by", dir,
                                                      {{"QX_DELAY_SCALE", "0"}});
         // A failed ASSERT leaves only this lambda; the loop below still goes on with the row.
         ASSERT_EQ(r.exit_code, 0) << r.output;
       },
       {"QXCONFIG", "QXINST.DAT"},
       [](const ScratchDir& t) {
         return t.Read("ro/QXCONFIG").size() == 407 && t.Read("ro/QXINST.DAT").size() == 292
                    ? ""
                    : "QXCONFIG or QXINST.DAT has another size";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir t;
    fs::create_directory(t.File("ro"));
    c.prepare(t.File("ro"));
    std::map<std::string, std::string> before;
    std::map<std::string, ino_t> inodes;
    for (const std::string& name : c.replaced) {
      before[name] = t.Read("ro/" + name);
      // Opens the file to the other user, who is not its owner.
      chmod(t.File("ro/" + name).c_str(), 0666);
      inodes[name] = Inode(t.File("ro/" + name));
    }
    // Taken after prepare and before the run, so a leftover temporary shows up as an extra name.
    const std::vector<std::string> entries = NamesIn(t.File("ro"));
    // Without write permission on the directory, no name in it can be created, removed or renamed.
    // This has to follow prepare, which makes files here.
    chmod(t.File("ro").c_str(), 0555);
    // The other user must be able to pass through to "ro", and runqx must be able to create
    // ../RUN.DAT.
    chmod(t.path().c_str(), 0777);
    std::string program = harness::BinPath(c.program);
    std::vector<std::string> args = c.args;
    // Permission bits do not hold root back, so under root the program has to run as another user.
    // The call may alter both arguments, hence the copies. A skip ends the whole test, not just
    // this row.
    if (!harness::AsUnprivileged(program, args)) GTEST_SKIP() << "nobody cannot run the programs";
    harness::StreamResult r = harness::RunStream(program, args, c.input, t.File("ro"), c.env);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("Runtime error"), std::string::npos) << r.output;
    // The exit code is not enough: runqx and prompts also end with 0 after a "Cannot" message.
    EXPECT_EQ(r.output.find("Cannot"), std::string::npos) << r.output;
    for (const std::string& name : c.replaced) {
      EXPECT_NE(t.Read("ro/" + name), before[name]) << name;
      EXPECT_EQ(Inode(t.File("ro/" + name)), inodes[name]) << name << " was not rewritten in place";
    }
    EXPECT_EQ(c.check(t), "");
    EXPECT_EQ(NamesIn(t.File("ro")), entries) << "nothing made or left beside the files";
  }
}

// A job and a label with another name each (a hard link, a supervisor's backup): prompts
// writes both in place, and the other names see what was saved.
TEST(Replacements, AHardLinkedJobAndLabelSavedByPromptsStayOneFile) {
  ScratchDir t;
  MakeLabel(t.File("L.LBL"), kOneField);
  t.Write("SUPER.JOB", "old job\r\n");
  // Were SUPER.JOB replaced by a rename, BACKUP.JOB would keep the old inode and still read "old
  // job".
  fs::create_hard_link(t.File("SUPER.JOB"), t.File("BACKUP.JOB"));
  fs::create_hard_link(t.File("L.LBL"), t.File("COPY.LBL"));
  // The directory is writable this time, so a temporary and a rename would be possible; the links
  // are what call for writing in place.
  harness::StreamResult r = harness::RunStream(harness::BinPath("prompts"), {"L.LBL", "SUPER.JOB"},
                                               "SHIP.DAT\r\rName:\r\rny", t.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(t.Read("SUPER.JOB"), JobBytes("L.LBL", {"", "Name:"}));
  EXPECT_EQ(t.Read("BACKUP.JOB"), t.Read("SUPER.JOB"));
  EXPECT_EQ(LabelNames(t, "COPY.LBL", "SHIP.DAT"), "");
  struct stat a, b;
  ASSERT_EQ(stat(t.File("SUPER.JOB").c_str(), &a), 0);
  ASSERT_EQ(stat(t.File("BACKUP.JOB").c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  // Equal contents could also come from two separate files; the shared inode and a count of 2 show
  // that the link held.
  EXPECT_EQ(a.st_nlink, 2u);
  // SHIP.DAT is absent from the list: prompts stores the name without creating the data file.
  EXPECT_EQ(NamesIn(t.path()),
            (std::vector<std::string>{"BACKUP.JOB", "COPY.LBL", "L.LBL", "SUPER.JOB"}));
}

}  // namespace
}  // namespace stations
