#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "host/dos/dos.h"
#include "host/dos/names.h"
#include "host/testing/scratch_dir.h"

namespace host {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

std::string Cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// A Dos over a given environment (NAME=value entries).
struct Machine {
  // The pointers are taken only after entries has its final content, since they point into its
  // strings; adding an entry later could leave them dangling. The closing nullptr ends the list as
  // it does in environ. Only the drive variables come from here: the working directory is still
  // the process's own, and ChildEnvironment copies the real environ.
  explicit Machine(std::vector<std::string> env) : entries(std::move(env)) {
    for (std::string& e : entries) ptrs.push_back(e.c_str());
    ptrs.push_back(nullptr);
    dos = std::make_unique<Dos>(ptrs.data());
  }
  std::vector<std::string> entries;
  std::vector<const char*> ptrs;
  std::unique_ptr<Dos> dos;
};

TEST(DosNames, DosAndHostFormsTakenApart) {
  using Start = names::ParsedName::Start;
  struct Case {
    const char* name;
    char drive;
    Start start;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"C:\\LABELS\\SHIP1.LBL", 'C', Start::kDriveRoot, {"LABELS", "SHIP1.LBL"}},
      {"a:qxfonts", 'A', Start::kRelative, {"qxfonts"}},
      {"..\\JOB1", 0, Start::kRelative, {"..", "JOB1"}},
      {"labels/ship1.lbl", 0, Start::kRelative, {"labels", "ship1.lbl"}},
      {"/tmp//x/./y", 0, Start::kHostRoot, {"tmp", "x", "y"}},
      {"\\APPS", 0, Start::kDriveRoot, {"APPS"}},
      {"D:/x", 'D', Start::kDriveRoot, {"x"}},
      {"SHIP1", 0, Start::kRelative, {"SHIP1"}},
      // Trailing blanks are no part of a DOS name, in any part of a path.
      {"SER.DAT  ", 0, Start::kRelative, {"SER.DAT"}},
      {"\\LABEL \\X Y ", 0, Start::kDriveRoot, {"LABEL", "X Y"}},
      {"A: \\B", 'A', Start::kRelative, {"B"}},
      {".. \\J", 0, Start::kRelative, {"..", "J"}},
      // Nor are trailing dots, though "." and ".." keep their meaning.
      {"DEMO.LBL.", 0, Start::kRelative, {"DEMO.LBL"}},
      {"DEMO.LBL. .", 0, Start::kRelative, {"DEMO.LBL"}},
      {"LABELS.\\SHIP1..", 0, Start::kRelative, {"LABELS", "SHIP1"}},
      {"..\\.\\...\\X.", 0, Start::kRelative, {"..", "...", "X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    names::ParsedName p = names::ParseName(c.name);
    EXPECT_EQ(p.drive, c.drive);
    EXPECT_EQ(p.start, c.start);
    EXPECT_EQ(p.parts, c.parts);
  }
}

// Each part looked up case-blind below the base: what is found, what stays as typed, and
// whether the name or its directory is missing.
TEST(DosNames, WalkLooksUpEveryPartCaseBlind) {
  ScratchDir dir{{.working_directory = true}};
  dir.Write("Labels/Ship/ONE.LBL", "1");
  dir.Write("FILE.TXT", "f");
  struct Case {
    std::vector<std::string> parts;
    // Whether ".." stops at the base.
    bool clamp;
    std::string path;  // below the base
    bool exists, dir_missing;
  };
  // A part that is found takes the spelling on disk, and one that is not stays as typed: "labels",
  // "boat", "one.lbl" gives Labels/boat/one.lbl. Only a missing last part leaves dir_missing
  // false, since such a file could still be created. A file used as a directory, as in FILE.TXT/X,
  // counts as a missing directory.
  const Case cases[] = {
      {{"Labels", "Ship", "ONE.LBL"}, true, "Labels/Ship/ONE.LBL", true, false},
      {{"LABELS", "ship", "one.lbl"}, true, "Labels/Ship/ONE.LBL", true, false},
      {{"Labels", "Ship", "one.lbl"}, true, "Labels/Ship/ONE.LBL", true, false},
      {{"labels", "Ship", "ONE.LBL"}, true, "Labels/Ship/ONE.LBL", true, false},
      {{"Labels", "Ship", "TWO.LBL"}, true, "Labels/Ship/TWO.LBL", false, false},
      {{"labels", "ship", "two.lbl"}, true, "Labels/Ship/two.lbl", false, false},
      {{"Labels", "Boat", "ONE.LBL"}, true, "Labels/Boat/ONE.LBL", false, true},
      {{"labels", "boat", "one.lbl"}, true, "Labels/boat/one.lbl", false, true},
      {{"FILE.TXT", "X"}, true, "FILE.TXT/X", false, true},
      {{"file.txt", "x"}, true, "FILE.TXT/x", false, true},
      {{"Labels", "..", "file.txt"}, true, "FILE.TXT", true, false},
      {{"..", "..", "labels"}, true, "Labels", true, false},
      {{"Labels", "Ship"}, true, "Labels/Ship", true, false},
      {{}, true, "", true, false},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& part : c.parts) name += part + "/";
    SCOPED_TRACE(name);
    const names::Walked w = names::Walk(dir.path(), c.parts, c.clamp);
    // With no parts the walk ends at the base itself, without a slash added.
    EXPECT_EQ(w.path, c.path.empty() ? dir.path() : dir.File(c.path));
    EXPECT_EQ(w.exists, c.exists);
    EXPECT_EQ(w.dir_missing, c.dir_missing);
  }
  // Relative to the working directory, and climbing above it without the clamp.
  const std::string up = dir.path().substr(dir.path().rfind('/') + 1);
  // An empty base adds nothing in front of the path found.
  EXPECT_EQ(names::Walk("", {"labels"}, true).path, "Labels");
  // up is the scratch directory's own name, so this climbs out of it and comes back in. With the
  // clamp the ".." would be dropped and the name looked for inside.
  EXPECT_EQ(names::Walk(".", {"..", up, "file.txt"}, false).path, "../" + up + "/FILE.TXT");
  EXPECT_TRUE(names::Walk(".", {"..", up, "file.txt"}, false).exists);
}

// Nothing mapped, the usual workstation: C: is the host's root and current, so host paths and
// DOS paths both simply work.
TEST(DosDrives, WithNothingMappedCIsTheHostRoot) {
  ScratchDir dir{{.working_directory = true}};
  WriteFile(dir.File("LABELS/SHIP1.LBL"), "label");
  Machine m({});
  Dos& dos = *m.dos;
  EXPECT_EQ(dos.CurrentDrive(), 'C');
  std::string cdir;
  ASSERT_TRUE(dos.GetDir(0, cdir));
  // With C: at the host's root, the DOS directory is the whole host path with its slashes turned.
  std::string expected = "C:" + dir.path();
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(cdir, expected);

  const std::string want = dir.File("LABELS/SHIP1.LBL");
  // Six names for one file: relative with either slash and in mixed case, an absolute host path, a
  // drive letter before a host path, and one that climbs out of the working directory and back.
  for (std::string name : {std::string("labels/ship1.lbl"), std::string("LABELS\\SHIP1.LBL"),
                           std::string("Labels\\Ship1.lbl"), dir.File("labels/ship1.lbl"),
                           "C:" + dir.path() + "\\labels\\SHIP1.LBL",
                           std::string("..\\") + dir.path().substr(dir.path().rfind('/') + 1) +
                               "\\LABELS\\ship1.LBL"}) {
    SCOPED_TRACE(name);
    std::string path;
    bool exists = false;
    // Starts at -1 so that the 0 checked below must have been written by Resolve.
    int error = -1;
    ASSERT_TRUE(dos.Resolve(name, path, &exists, &error));
    EXPECT_TRUE(exists);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadFile(path), "label");
  }
  // A drive that is not mapped does not exist.
  std::string path;
  int error = 0;
  bool exists = true;
  EXPECT_FALSE(dos.Resolve("A:X", path, &exists, &error));
  // Resolve hands its code out through the parameter, while GetDir below leaves the same code for
  // IoResult.
  EXPECT_EQ(error, 15);
  EXPECT_FALSE(dos.GetDir('A', path));
  EXPECT_EQ(dos.IoResult(), 15);
}

TEST(DosDrives, CaseBlindLookupPrefersTheExactNameAndKeepsNewNamesAsTyped) {
  ScratchDir dir{{.working_directory = true}};
  // These two names differ only in case, so the test needs a file system that tells them apart.
  WriteFile(dir.File("Data/ABC.TXT"), "upper");
  WriteFile(dir.File("Data/abc.txt"), "lower");
  Machine m({});
  Dos& dos = *m.dos;
  std::string path;
  ASSERT_TRUE(dos.Resolve("DATA/abc.txt", path));
  EXPECT_EQ(ReadFile(path), "lower");
  // Neither file matches this spelling exactly, so the order decides: 'A' sorts before 'a' and
  // ABC.TXT is taken.
  ASSERT_TRUE(dos.Resolve("data\\Abc.Txt", path));
  EXPECT_EQ(ReadFile(path), "upper");  // the first in sorted order
  File f;
  ASSERT_TRUE(dos.CreateText(f, "DATA\\New.Txt"));
  dos.Close(f);
  // The directory was typed DATA but found as Data, while the new file keeps the case it was
  // given.
  EXPECT_TRUE(std::filesystem::exists(dir.File("Data/New.Txt")));
}

TEST(DosDrives, MappedDrivesTheirDirectoriesAndTheCurrentDrive) {
  ScratchDir dir{{.working_directory = true}};
  WriteFile(dir.File("floppy/QXFONTS/F1.FNT"), "font");
  WriteFile(dir.File("work/JOBS/J1.JOB"), "job");
  // Has to come before the Machine, whose constructor picks the current drive from the working
  // directory.
  ASSERT_EQ(chdir((dir.File("work/JOBS")).c_str()), 0);
  // C: is not mapped and so holds the working directory too, but at depth 0. D: is deeper and
  // becomes current. E: exists as a drive although its directory does not.
  Machine m({"QX_DRIVE_A=" + (dir.File("floppy")), "QX_DRIVE_D=" + (dir.File("work")),
             "QX_DIR_A=\\QXFONTS", "QX_DRIVE_E=" + (dir.File("absent"))});
  Dos& dos = *m.dos;
  // The drive holding the working directory is current, at the working directory.
  EXPECT_EQ(dos.CurrentDrive(), 'D');
  std::string out;
  ASSERT_TRUE(dos.GetDir(0, out));
  EXPECT_EQ(out, "D:\\JOBS");
  ASSERT_TRUE(dos.GetDir('a', out));
  EXPECT_EQ(out, "A:\\QXFONTS");
  std::string path;
  ASSERT_TRUE(dos.Resolve("A:F1.FNT", path));  // relative to A:'s own directory
  EXPECT_EQ(ReadFile(path), "font");
  ASSERT_TRUE(dos.Resolve("J1.JOB", path));
  EXPECT_EQ(ReadFile(path), "job");
  // ".." never climbs above a drive's root.
  ASSERT_TRUE(dos.Resolve("A:..\\..\\..\\QXFONTS\\f1.fnt", path));
  // The walk starts with A:'s own QXFONTS: the first ".." leaves it, the other two stay at the
  // root, and QXFONTS\F1.FNT is found from there.
  EXPECT_EQ(ReadFile(path), "font");

  // A mapped drive whose directory is missing is not ready.
  bool exists = true;
  int error = 0;
  EXPECT_FALSE(dos.Resolve("E:X", path, &exists, &error));
  // E: is mapped, so the answer is "not ready" (152), unlike the unmapped B: below, which gives
  // 15.
  EXPECT_EQ(error, 152);
  EXPECT_FALSE(dos.SetCurrentDrive('E'));
  EXPECT_EQ(dos.IoResult(), 152);
  EXPECT_FALSE(dos.SetCurrentDrive('B'));
  EXPECT_EQ(dos.IoResult(), 15);

  // Making A: current goes to its directory; D: keeps its own.
  ASSERT_TRUE(dos.SetCurrentDrive('A'));
  // The directory came from QX_DIR_A and is entered only now. Until then it was just remembered
  // for A:.
  EXPECT_EQ(Cwd(), dir.File("floppy/QXFONTS"));
  ASSERT_TRUE(dos.GetDir('D', out));
  // D: is no longer current, so this comes from what LeaveDrive stored during the switch.
  EXPECT_EQ(out, "D:\\JOBS");
  ASSERT_TRUE(dos.ChDir("D:\\"));  // a drive in the name makes it current
  EXPECT_EQ(dos.CurrentDrive(), 'D');
  // The name gives D:'s root, so the remembered JOBS is not used.
  EXPECT_EQ(Cwd(), dir.File("work"));
  ASSERT_TRUE(dos.MkDir("NEWDIR"));
  // Found case-blind, which is why GetDir below shows NEWDIR as it was created.
  ASSERT_TRUE(dos.ChDir("newdir"));
  ASSERT_TRUE(dos.GetDir(0, out));
  EXPECT_EQ(out, "D:\\NEWDIR");

  // A child sees the same machine: every drive's directory in QX_DIR_x.
  std::vector<std::string> env = dos.ChildEnvironment();
  // A: was left by the ChDir to D:, which stored its directory again. D: is current and gets its
  // entry from the working directory.
  EXPECT_NE(std::find(env.begin(), env.end(), "QX_DIR_A=\\QXFONTS"), env.end());
  EXPECT_NE(std::find(env.begin(), env.end(), "QX_DIR_D=\\NEWDIR"), env.end());
}

TEST(DosDrives, NamesWithTrailingBlanksAreTheNamesWithout) {
  ScratchDir dir{{.working_directory = true}};
  WriteFile(dir.File("SER.DAT"), "1000\r\n");
  Machine m({});
  Dos& dos = *m.dos;
  File f;
  for (const char* name : {"ser.dat   ", "SER.DAT.", "ser.dat. "}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(dos.OpenText(f, name));
    EXPECT_EQ(dos.ReadLine(f, 13), "1000");
    dos.Close(f);
  }
  EXPECT_TRUE(dos.SameFile("SER.DAT.", "SER.DAT"));
  ASSERT_TRUE(dos.MkDir("LABEL "));
  ASSERT_TRUE(dos.CreateText(f, "LABEL \\NEW.TXT "));
  dos.Close(f);
  EXPECT_TRUE(std::filesystem::exists(dir.File("LABEL/NEW.TXT")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("LABEL ")));
}

// A drive mapped to a link is another disk once the link points elsewhere, at its next use.
TEST(DosDrives, ADriveMappedToALinkFollowsItWhenUsed) {
  ScratchDir dir{{.working_directory = true}};
  WriteFile(dir.File("disk1/QXSUPPL.ZIP"), "one");
  WriteFile(dir.File("disk1/FONTS/F1.FNT"), "font");
  WriteFile(dir.File("disk2/QXFONTS.ZIP"), "two");
  // The link's target is relative and counts from the link's own directory, so it means disk1 in
  // the scratch directory.
  std::filesystem::create_symlink("disk1", dir.File("floppy"));
  Machine m({"QX_DRIVE_A=" + (dir.File("floppy")), "QX_DIR_A=\\FONTS"});
  Dos& dos = *m.dos;
  // True only when the name resolves and the file is there. A drive that is not ready and a
  // missing file both give false.
  auto exists = [&](const char* name) {
    std::string path;
    bool there = false;
    int error = 0;
    return dos.Resolve(name, path, &there, &error) && there;
  };
  EXPECT_TRUE(exists("A:\\QXSUPPL.ZIP"));
  EXPECT_TRUE(exists("A:F1.FNT"));
  // Removes the link only; disk1 and its files stay. The same Dos is kept throughout, so the
  // changes below must be noticed at use and not at construction.
  std::filesystem::remove(dir.File("floppy"));
  std::string out;
  EXPECT_FALSE(dos.GetDir('A', out));
  EXPECT_EQ(dos.IoResult(), 152) << "no disk in the drive";
  std::filesystem::create_symlink("disk2", dir.File("floppy"));
  EXPECT_FALSE(exists("A:\\QXSUPPL.ZIP"));
  EXPECT_TRUE(exists("A:\\QXFONTS.ZIP"));
  ASSERT_TRUE(dos.GetDir('A', out));
  EXPECT_EQ(out, "A:\\") << "the new disk has no FONTS: its root is current";
  ASSERT_TRUE(dos.SetCurrentDrive('A'));
  // The process ends up in the link's target, since the drive's root is resolved before chdir.
  EXPECT_EQ(Cwd(), dir.File("disk2"));
  std::vector<std::string> env = dos.ChildEnvironment();
  // The child is given the link and not disk2, so it too will follow a later change.
  EXPECT_NE(std::find(env.begin(), env.end(), "QX_DRIVE_A=" + (dir.File("floppy"))), env.end());
}

TEST(DosDrives, AChildSeesRelativeMappingsAsAbsoluteOnes) {
  ScratchDir dir{{.working_directory = true}};
  WriteFile(dir.File("floppy/F1.FNT"), "font");
  Machine m({"QX_DRIVE_A=floppy"});
  std::vector<std::string> env = m.dos->ChildEnvironment();
  // The mapping was joined to the working directory at construction, so the child gets a full path
  // that holds wherever it starts.
  EXPECT_NE(std::find(env.begin(), env.end(), "QX_DRIVE_A=" + (dir.File("floppy"))), env.end());
  // C: was not in the environment given, but its default is written out as well.
  EXPECT_NE(std::find(env.begin(), env.end(), std::string("QX_DRIVE_C=/")), env.end());
}

TEST(DosDrives, WorkingDirectoryOutsideEveryDrive) {
  ScratchDir dir{{.working_directory = true}};
  WriteFile(dir.File("here.txt"), "here");
  WriteFile(dir.File("c/ROOT.TXT"), "root");
  // C: is a directory below the working directory, so no drive holds the place the test stands in.
  Machine m({"QX_DRIVE_C=" + (dir.File("c"))});
  Dos& dos = *m.dos;
  // Here C: is the fallback and not a match.
  EXPECT_EQ(dos.CurrentDrive(), 'C');
  std::string path;
  // The name is walked from "." and not from C:'s root, and still case-blind.
  ASSERT_TRUE(dos.Resolve("HERE.TXT", path));  // plain names: the working directory
  EXPECT_EQ(ReadFile(path), "here");
  // A leading backslash means the root of the current drive, even with the working directory
  // outside it.
  ASSERT_TRUE(dos.Resolve("\\root.txt", path));
  EXPECT_EQ(ReadFile(path), "root");
  std::string out;
  ASSERT_TRUE(dos.GetDir(0, out));
  // The real directory has no DOS name on C:, so GetDir shows the root.
  EXPECT_EQ(out, "C:\\");
}

}  // namespace
}  // namespace host
