// install from end to end in a real terminal: distribution disks made here, drive A: a
// directory that the test "inserts" disks into, drive C: the target.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "host/testing/scratch_dir.h"
#include "install/testing.h"
#include "install/unzip/zip_writer_test_util.h"
#include "tests/harness/road.h"
#include "tests/harness/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using harness::TerminalSession;
using install::testing::CfgBytes;
using unzip::testing::MakeArchive;
namespace key = harness::key;

// Fixture for the installer's end-to-end tests. The constructor builds master copies of two
// distribution disks under disks/; Insert copies one of them into drive-a, Start runs the real
// program with its drives A: and C: mapped to drive-a and drive-c, and a test then reads what
// landed in drive-c through Target, Installed and tmp_. Tests that damage a disk do so in drive-a
// or in another copy, so the archives under disks/ stay as built and can be inserted again.
class InstallE2eTest : public ::testing::Test {
 protected:
  InstallE2eTest() {
    // disks/SUPPL comes into being as the parent of its TEMPLATE directory, so the directories
    // have to be made before the archives are written into them.
    for (const char* dir : {"drive-a", "drive-c", "disks/SUPPL/TEMPLATE", "disks/FONTS"})
      fs::create_directories(Path(dir));
    // LABELS.BAT is stored under progs/ so that a test can see the extractor drop the stored path:
    // it has to arrive as LABEL/LABELS.BAT.
    MakeArchive(Path("disks/SUPPL/QXSUPPL.ZIP"),
                {{"README.TXT", "supplemental\r\n"}, {"progs/LABELS.BAT", "labels\r\n"}});
    MakeArchive(Path("disks/SUPPL/TEMPLATE/QXDEMO.ZIP"), {{"SHIPPING.TXT", "template\r\n"}});
    MakeArchive(Path("disks/FONTS/QXFONTS.ZIP"),
                {{"ROMAN12.FNT", "roman\r\n"}, {"SANS10.FNT", "sans\r\n"}});
    // The contents are plain text, not a program: the installer needs the file to be there, and
    // reports "there is no A:\pkunzip.exe" when it is gone, while the unpacking is done by
    // qxunzip. Both disks carry it, so its presence does not tell one disk from the other.
    for (const char* disk : {"disks/SUPPL", "disks/FONTS"})
      tmp_.Write(std::string(disk) + "/PKUNZIP.EXE", "placeholder");
  }

  std::string Path(const std::string& rel) const { return tmp_.File(rel); }
  std::string Target(const std::string& rel) const { return Path("drive-c/" + rel); }

  /// Puts a disk into drive A: ("SUPPL", "FONTS", or "" for none).
  void Insert(const std::string& disk) {
    // Empties the directory but keeps the directory itself, because a running session has drive A:
    // mapped to it. Whatever a test added to the drive goes too, so extra files must be written
    // after Insert.
    for (const auto& e : fs::directory_iterator(Path("drive-a"))) fs::remove_all(e.path());
    // The destination exists already, so the copy puts the disk's contents straight into drive-a,
    // subdirectories included, and not in a directory named after the disk. An empty name leaves
    // the drive empty.
    if (!disk.empty())
      fs::copy(Path("disks/" + disk), Path("drive-a"), fs::copy_options::recursive);
  }

  // Starts the installer in C:'s root unless a directory is given, and the directories it proposes
  // follow from that: \LABEL from the root, \APPS when started in APPS. An empty args list names
  // no drives, which brings up the drive question.
  std::unique_ptr<TerminalSession> Start(std::vector<std::string> args = {"A:", "C:"},
                                         std::map<std::string, std::string> env = {},
                                         std::string cwd = "", harness::TermSize size = {80, 25}) {
    // Assigned after the caller's map came in, so these three settings replace a caller's own;
    // others, such as QX_DIR_A, pass through. A test that needs a different mapping of the drives
    // has to build its session itself.
    env["QX_DRIVE_A"] = Path("drive-a");
    env["QX_DRIVE_C"] = Path("drive-c");
    env["QX_DELAY_SCALE"] = "1";
    return std::make_unique<TerminalSession>(
        harness::BinPath("install"),
        harness::SessionOptions{.args = std::move(args),
                                .cwd = cwd.empty() ? Path("drive-c") : cwd,
                                .env = std::move(env),
                                .rows = size.rows,
                                .cols = size.cols});
  }

  // For questions answered by a line: the text, then Enter. With an empty text just Enter is sent,
  // which is how a directory is blanked. The "Press any key" screens take a bare Type instead,
  // since an Enter after the key would be one more key for the next question.
  static void Answer(TerminalSession& s, const std::string& text) {
    s.TypeText(text);
    s.Type(key::kEnter);
  }
  // Chooses the kind and accepts the proposed directories.
  static void ToDiskCheck(TerminalSession& s, char kind) {
    // Stops at the disk check with its key still unpressed, so the caller can check the screen or
    // change the disk first. ASSERT_TRUE returns from this function alone: after a failure here
    // the calling test goes on to its next statement.
    ASSERT_TRUE(s.WaitForText("Enter 1,2,3 or 4:")) << s.ScreenText();
    Answer(s, std::string(1, kind));
    ASSERT_TRUE(s.WaitForText("To Continue Press------------------> 0")) << s.ScreenText();
    Answer(s, "0");
    ASSERT_TRUE(s.WaitForText("Press any key to continue...")) << s.ScreenText();
  }

  std::vector<std::string> Installed() const {
    std::vector<std::string> names;
    // Directories are listed as well as files, by their path below C:. The iterator's order is
    // unspecified, so the names are sorted before they are compared with a fixed list.
    for (const auto& e : fs::recursive_directory_iterator(Target("")))
      names.push_back(fs::relative(e.path(), Target("")).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  host::testing::ScratchDir tmp_;
};

TEST_F(InstallE2eTest, EveryKindInstallsItsArchivesAndRecordsAllThreeDirectories) {
  struct Case {
    char kind;
    const char* disk;  // inserted at the start
    std::vector<std::string> files;
  };
  // What each kind leaves behind whichever archives it unpacks: the three directories and
  // INSTALL.CFG. Kind 4 puts files in TEMPLATE alone, yet LABEL/FONTS is made too.
  const std::vector<std::string> dirs = {"LABEL", "LABEL/FONTS", "LABEL/INSTALL.CFG",
                                         "LABEL/TEMPLATE"};
  // Adds the common entries and sorts, giving the same order as Installed(), so the two vectors
  // can be compared directly.
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.end(), dirs.begin(), dirs.end());
    std::sort(extra.begin(), extra.end());
    return extra;
  };
  for (const Case& c :
       {Case{'1', "SUPPL",
             with({"LABEL/README.TXT", "LABEL/LABELS.BAT", "LABEL/TEMPLATE/SHIPPING.TXT",
                   "LABEL/FONTS/ROMAN12.FNT", "LABEL/FONTS/SANS10.FNT"})},
        Case{'2', "FONTS", with({"LABEL/FONTS/ROMAN12.FNT", "LABEL/FONTS/SANS10.FNT"})},
        Case{'3', "SUPPL", with({"LABEL/README.TXT", "LABEL/LABELS.BAT"})},
        Case{'4', "SUPPL", with({"LABEL/TEMPLATE/SHIPPING.TXT"})}}) {
    SCOPED_TRACE(std::string("kind ") + c.kind);
    // The target starts empty for each kind; files of the kind before would otherwise turn up in
    // the listing.
    fs::remove_all(Target(""));
    fs::create_directories(Target(""));
    Insert(c.disk);
    auto s = Start();
    ToDiskCheck(*s, c.kind);
    EXPECT_EQ(s->RowText(1), c.kind == '2'
                                 ? "Make sure the Quextorial Fonts Disk is in Drive A:"
                                 : "Make sure the Quextorial Supplemental Disk is in Drive A:");
    s->Type(" ");
    // Kind 1 needs both disks, so it stops a second time to ask for the fonts. The other kinds
    // find what they need on the disk inserted at the start.
    if (c.kind == '1') {
      ASSERT_TRUE(s->WaitForText("Insert Fonts Disk in Drive A:")) << s->ScreenText();
      // The supplemental disk is still in: refused, and asked again.
      s->Type("k");
      ASSERT_TRUE(s->WaitForText("Disk in Drive A: is NOT Fonts disk!")) << s->ScreenText();
      Insert("FONTS");
      s->Type("k");
    }
    ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
    EXPECT_EQ(s->WaitForExit(), 0);
    EXPECT_EQ(Installed(), c.files);
    EXPECT_EQ(tmp_.Read("drive-c/LABEL/INSTALL.CFG"),
              CfgBytes("C:\\LABEL\\", "C:\\LABEL\\FONTS\\", "C:\\LABEL\\TEMPLATE\\"));
    EXPECT_EQ(s->ScreenText().find("Could not unpack"), std::string::npos);
    EXPECT_EQ(s->TerminalModes(), s->InitialTerminalModes());
  }
}

// INSTALL.CFG that the installer may write, in a program directory it may not (the fonts go
// into a directory it may): rewritten in place, as the installer did on DOS.
TEST_F(InstallE2eTest, InstallCfgInADirectoryTheUserMayNotWriteIsRewrittenInPlace) {
  // Made beforehand and opened to everyone, because the installer will run as another user. An
  // explicit chmod is used since the umask cuts down the mode a new directory gets.
  for (const char* dir : {"drive-c/LABEL/FONTS", "drive-c/LABEL/TEMPLATE"}) {
    fs::create_directories(Path(dir));
    chmod(Path(dir).c_str(), 0777);
  }
  tmp_.Write("drive-c/LABEL/INSTALL.CFG", "an old configuration");
  chmod(Target("LABEL/INSTALL.CFG").c_str(), 0666);
  // Without write permission on LABEL no file can be created, renamed or deleted in it, so a new
  // configuration cannot be put in the old one's place; writing into the existing file, mode 0666,
  // still works. This comes after the file is written, as creating it needs the directory
  // writable.
  chmod(Target("LABEL").c_str(), 0555);
  // The other user has to be able to pass through each directory on the way to the drives; the
  // empty name is the scratch directory itself.
  for (const char* dir : {"", "drive-a", "drive-c", "disks", "disks/FONTS"})
    chmod(Path(dir).c_str(), 0755);
  Insert("FONTS");
  // The disk check opens the disk's files for writing too (a file the user may not write counts
  // as absent).
  for (const auto& e : fs::directory_iterator(Path("drive-a"))) chmod(e.path().c_str(), 0666);
  std::string program = harness::BinPath("install");
  std::vector<std::string> args = {"A:", "C:"};
  // Permission bits do not hold root back, so the installer has to run without privileges for this
  // test to mean anything. The session is built by hand because Start runs the installer's own
  // path, not the program and args prepared here.
  if (!harness::AsUnprivileged(program, args)) GTEST_SKIP() << "nobody cannot run install here";
  TerminalSession s(program, harness::SessionOptions{.args = args,
                                                     .cwd = Path("drive-c"),
                                                     .env = {{"QX_DRIVE_A", Path("drive-a")},
                                                             {"QX_DRIVE_C", Path("drive-c")},
                                                             {"QX_DELAY_SCALE", "1"}}});
  ToDiskCheck(s, '2');
  s.Type(" ");
  ASSERT_TRUE(s.WaitForText("Installation Complete!")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(tmp_.Read("drive-c/LABEL/INSTALL.CFG"),
            CfgBytes("C:\\LABEL\\", "C:\\LABEL\\FONTS\\", "C:\\LABEL\\TEMPLATE\\"));
  // The full listing also shows that no temporary file was left beside INSTALL.CFG.
  EXPECT_EQ(Installed(), (std::vector<std::string>{
                             "LABEL", "LABEL/FONTS", "LABEL/FONTS/ROMAN12.FNT",
                             "LABEL/FONTS/SANS10.FNT", "LABEL/INSTALL.CFG", "LABEL/TEMPLATE"}));
}

TEST_F(InstallE2eTest, ExtractorOutputStaysOnTheScreenAboveTheClosingLine) {
  Insert("SUPPL");
  auto s = Start();
  ToDiskCheck(*s, '3');
  s->Type("x");
  ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(s->RowText(1), "Archive: A:\\qxsuppl.zip");
  EXPECT_EQ(s->RowText(2), "  Extracting: README.TXT");
  EXPECT_EQ(s->RowText(3), "  Extracting: LABELS.BAT");
  EXPECT_EQ(s->RowText(4), "");
  EXPECT_EQ(s->RowText(5), "Installation Complete!");
  EXPECT_EQ(tmp_.Read("drive-c/LABEL/LABELS.BAT"), "labels\r\n") << "stored path dropped";
}

TEST_F(InstallE2eTest, DriveArguments) {
  struct Case {
    std::vector<std::string> args;
    bool screen;
    const char* drive;  // as the messages show it
  };
  // The drive question is skipped for exactly two arguments that name different drives. "A:" with
  // "a:" is one drive whatever the case, and so is "A:" with "A:\"; one argument or three bring
  // the question up as well. A drive given as an argument keeps its case in the messages, while
  // "a:" typed at the question is shown as "A:".
  for (const Case& c : {Case{{"A:", "C:"}, false, "A:"}, Case{{"a:", "c:"}, false, "a:"},
                        Case{{"A:", "a:"}, true, "A:"}, Case{{"A:", "A:\\"}, true, "A:"},
                        Case{{"A:"}, true, "A:"}, Case{{"A:", "C:", "D:"}, true, "A:"}}) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
    fs::remove_all(Target(""));
    fs::create_directories(Target(""));
    Insert("SUPPL");
    auto s = Start(c.args);
    ASSERT_TRUE(s->WaitForText("Enter 1,2,3 or 4:"));
    Answer(*s, "3");
    if (c.screen) {
      ASSERT_TRUE(s->WaitForText("Choose Source and Destination Drives")) << s->ScreenText();
      EXPECT_EQ(s->RowText(5),
                "usually \"a:\") ------------------------------------------------------>");
      EXPECT_EQ(s->CursorCol(), 71);
      Answer(*s, "a:");
      ASSERT_TRUE(s->WaitForText("Enter Target Drive"));
      EXPECT_EQ(s->CursorCol(), 71);
      Answer(*s, "c:");
    }
    ASSERT_TRUE(s->WaitForText("To Continue Press")) << s->ScreenText();
    // Searches what has been written since the start, not the present screen, so a drive question
    // that came and went would be noticed in the cases that must not have one.
    EXPECT_EQ(s->Output().find("Choose Source and Destination Drives") != std::string::npos,
              c.screen);
    Answer(*s, "0");
    ASSERT_TRUE(s->WaitForText(
        std::string("Make sure the Quextorial Supplemental Disk is in Drive ") + c.drive))
        << s->ScreenText();
    s->Type("x");
    ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
    EXPECT_EQ(s->WaitForExit(), 0);
    // With "a:" and "c:" as arguments the recorded path is "c:\LABEL\", and after the drive
    // question it is "C:\LABEL\" although "c:" was typed. args[1] is read just in the cases
    // without the question, and those have two arguments. The path begins at the file's second
    // byte, so its 9 characters are compared with bytes 1 to 9.
    std::string program = std::string(c.screen ? "C:" : c.args[1].substr(0, 2)) + "\\LABEL\\";
    EXPECT_EQ(tmp_.Read("drive-c/LABEL/INSTALL.CFG").substr(1, program.size()), program);
  }
}

TEST_F(InstallE2eTest, BadAnswersAreAskedAgain) {
  Insert("SUPPL");
  // No drives on the command line, so the drive question follows the choice of kind.
  auto s = Start({});
  ASSERT_TRUE(s->WaitForText("Enter 1,2,3 or 4:"));
  Answer(*s, "5");
  // Accepted as 4, by its first character: the drive question comes next, and at the end the
  // template is installed and README.TXT is not.
  Answer(*s, "4x");
  ASSERT_TRUE(s->WaitForText("Choose Source and Destination Drives"));
  EXPECT_NE(s->Output().find("Bad Selection! Try Again..."), std::string::npos);
  // Limits the later search to what is written after this point.
  const size_t before_drives = s->OutputMark();
  Answer(*s, "b:");
  Answer(*s, "B:");
  // Shown for a pause, then the screen is cleared for the question again: looked for in what
  // was written, once the question waits for its answer.
  ASSERT_TRUE(s->WaitUntil([&] {
    return s->Output().find("Make sure Source and Target are different Drives and entered",
                            before_drives) != std::string::npos;
  })) << s->ScreenText();
  ASSERT_TRUE(s->WaitForInputWait());
  ASSERT_TRUE(s->WaitForText("Choose Source and Destination Drives"));
  // A backslash after the drive is accepted here; the pair before was refused because b: and B:
  // are the same drive.
  Answer(*s, "a:\\");
  Answer(*s, "c:");
  ASSERT_TRUE(s->WaitForText("To Continue Press"));
  Answer(*s, "0");
  ASSERT_TRUE(s->WaitForText("Press any key to continue..."));
  s->Type("x");
  ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(tmp_.Read("drive-c/LABEL/TEMPLATE/SHIPPING.TXT"), "template\r\n");
  EXPECT_FALSE(fs::exists(Target("LABEL/README.TXT")));
}

TEST_F(InstallE2eTest, DirectoriesProposedFromTheWorkingDirectoryAndEdited) {
  fs::create_directories(Target("APPS"));
  Insert("SUPPL");
  auto s = Start({"A:", "C:"}, {}, Target("APPS"));
  ASSERT_TRUE(s->WaitForText("Enter 1,2,3 or 4:"));
  Answer(*s, "3");
  ASSERT_TRUE(s->WaitForText("Program Directory:  \\APPS")) << s->ScreenText();
  EXPECT_EQ(s->RowText(5), "Template Directory: \\APPS\\TEMPLATE");
  EXPECT_EQ(s->RowText(6), "Fonts Directory:    \\APPS\\FONTS");
  Answer(*s, "1");
  ASSERT_TRUE(s->WaitForText("Current Program Directory is \\APPS"));
  Answer(*s, "d:\\tools\\");
  ASSERT_TRUE(s->WaitForText("Program Directory:  d:\\tools\\"));
  Answer(*s, "2");
  ASSERT_TRUE(s->WaitForText("Current Template Directory is \\APPS\\TEMPLATE"));
  // Two levels that do not exist. The trial refuses the path, and the last check of the test makes
  // sure that \missing was not created on the way.
  Answer(*s, "\\missing\\deeper");
  ASSERT_TRUE(s->WaitForText("Template Directory: \\missing\\deeper"));
  const size_t before_trial = s->OutputMark();
  // Continuing is what tries the directories. The program directory is taken and shown in its
  // normal form even though the template directory fails in the same trial.
  Answer(*s, "0");
  ASSERT_TRUE(s->WaitForText("Program Directory:  \\tools")) << "normal form after the trial";
  // Shown for a pause before the directories come back.
  EXPECT_NE(s->Output().find("Invalid Template Directory! Please Reenter.", before_trial),
            std::string::npos);
  Answer(*s, "2");
  ASSERT_TRUE(s->WaitForText("Enter New Directory:"));
  Answer(*s, "");
  ASSERT_TRUE(s->WaitForText("To Continue Press"));
  ASSERT_TRUE(s->WaitForInputWait());
  EXPECT_EQ(s->RowText(5), "Template Directory:");
  Answer(*s, "0");
  ASSERT_TRUE(s->WaitForText("Press any key to continue...")) << s->ScreenText();
  s->Type("x");
  ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(tmp_.Read("drive-c/tools/INSTALL.CFG"),
            CfgBytes("C:\\tools\\", "C:\\APPS\\FONTS\\", "C:\\"));
  EXPECT_EQ(tmp_.Read("drive-c/tools/README.TXT"), "supplemental\r\n");
  EXPECT_FALSE(fs::exists(Target("missing")));
}

TEST_F(InstallE2eTest, WrongDiskAndNoDiskAreAskedForAgain) {
  Insert("");
  auto s = Start();
  ToDiskCheck(*s, '3');
  s->Type("x");
  ASSERT_TRUE(s->WaitForText("Disk in Drive A: is NOT Supplemental disk!")) << s->ScreenText();
  EXPECT_EQ(s->RowText(2), "Make sure the Quextorial Supplemental Disk is in Drive A:");
  Insert("FONTS");
  s->Type("x");
  // The refusal is still on the screen from the empty drive, so waiting for its text would succeed
  // at once; waiting until the program wants input again makes the row below belong to the fonts
  // disk.
  ASSERT_TRUE(s->WaitForInputWait());
  EXPECT_EQ(s->RowText(1), "Disk in Drive A: is NOT Supplemental disk!");
  EXPECT_FALSE(fs::exists(Target("LABEL/README.TXT")));
  Insert("SUPPL");
  s->Type("x");
  ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_TRUE(fs::exists(Target("LABEL/README.TXT")));
}

// A disk copied from a CD or an ISO image keeps its read-only files, which the disk check (it
// opens them for reading and writing, as on DOS) counts as missing. Made writable as the README
// says, or copied without the modes, the disk is found.
TEST_F(InstallE2eTest, ADiskCopiedFromACdIsFoundOnceItsFilesAreWritable) {
  const struct {
    std::vector<std::string> copy;
    bool refused_first;
  } cases[] = {
      {{"-r", Path("cd/."), Path("drive-a")}, true},
      {{"-r", "--no-preserve=mode", Path("cd/."), Path("drive-a")}, false},
  };
  fs::copy(Path("disks/SUPPL"), Path("cd"), fs::copy_options::recursive);
  // The paths are collected before any mode changes. Directories lose their write permission along
  // with the files, as on a read-only medium, and cp -r carries that over to the copy.
  std::vector<fs::path> cd = {Path("cd")};
  for (const auto& e : fs::recursive_directory_iterator(Path("cd"))) cd.push_back(e.path());
  for (const fs::path& p : cd)
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused_first ? "cp" : "cp --no-preserve=mode");
    Insert("");
    ASSERT_EQ(harness::RunStream("/bin/cp", c.copy, "").exit_code, 0);
    auto s = Start();
    ToDiskCheck(*s, '3');
    if (c.refused_first) {
      s->Type("x");
      ASSERT_TRUE(s->WaitForText("Disk in Drive A: is NOT Supplemental disk!")) << s->ScreenText();
      // Besides letting the check open the files, this makes the copied TEMPLATE directory
      // writable, which the next Insert needs to empty the drive.
      ASSERT_EQ(harness::RunStream("/bin/chmod", {"-R", "u+w", Path("drive-a")}, "").exit_code, 0);
    }
    s->Type("x");
    ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
    EXPECT_EQ(s->WaitForExit(), 0);
    EXPECT_EQ(tmp_.Read("drive-c/LABEL/README.TXT"), "supplemental\r\n");
    // Otherwise README.TXT from the first case would satisfy the second.
    fs::remove_all(Target("LABEL"));
  }
  // Entries cannot be deleted from a directory without write permission, so it is given back
  // before the scratch directory is done with.
  for (const fs::path& p : cd) fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(InstallE2eTest, KeysTypedDuringTheCheckDoNotAnswerTheFontsRequest) {
  Insert("SUPPL");
  auto s = Start();
  ToDiskCheck(*s, '1');
  s->Type("xyz");  // one write: x answers the check, y and z are discarded
  ASSERT_TRUE(s->WaitForText("Insert Fonts Disk in Drive A:")) << s->ScreenText();
  ASSERT_TRUE(s->WaitForInputWait());  // y and z have been read, or thrown away
  // The supplemental disk is still in, so a leftover y or z taken as the answer would have
  // produced this refusal.
  EXPECT_EQ(s->Output().find("NOT Fonts disk"), std::string::npos) << s->ScreenText();
  EXPECT_TRUE(s->Running());
  Insert("FONTS");
  s->Type("k");
  ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(InstallE2eTest, FontsArchiveIsNamedInTheSourceDrivesCurrentDirectory) {
  Insert("FONTS");
  // Made after Insert, which would have removed it. The disk check passes on the files in A:'s
  // root, but the archive unpacked is the one in SUB, A:'s current directory: SUB.FNT arrives and
  // ROMAN12.FNT does not.
  fs::create_directories(Path("drive-a/SUB"));
  MakeArchive(Path("drive-a/SUB/QXFONTS.ZIP"), {{"SUB.FNT", "from SUB"}});
  auto s = Start({"A:", "C:"}, {{"QX_DIR_A", "\\SUB"}});
  ToDiskCheck(*s, '2');
  s->Type("x");
  ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(tmp_.Read("drive-c/LABEL/FONTS/SUB.FNT"), "from SUB");
  EXPECT_FALSE(fs::exists(Target("LABEL/FONTS/ROMAN12.FNT")));
}

TEST_F(InstallE2eTest, DrivesMappedByRelativePathsReachTheExtractor) {
  Insert("SUPPL");
  // The extractor runs in the destination directory, not where the mappings were written.
  TerminalSession s(
      harness::BinPath("install"),
      harness::SessionOptions{
          .args = {"A:", "C:"},
          .cwd = Path("drive-c"),
          .env = {{"QX_DRIVE_A", "../drive-a"}, {"QX_DRIVE_C", "."}, {"QX_DELAY_SCALE", "1"}}});
  // Both mappings are relative to drive-c. Read from drive-c/LABEL, where the extractor runs,
  // "../drive-a" would mean drive-c/drive-a, which does not exist.
  ToDiskCheck(s, '3');
  s.Type("x");
  ASSERT_TRUE(s.WaitForText("Installation Complete!")) << s.ScreenText();
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(tmp_.Read("drive-c/LABEL/README.TXT"), "supplemental\r\n");
}

TEST_F(InstallE2eTest, FailedUnpackingIsReportedAsAnIncompleteInstallation) {
  struct Case {
    const char* label;
    bool no_extractor;  // else a damaged QXSUPPL.ZIP
    const char* line;
  };
  for (const Case& c : {
           Case{"no pkunzip.exe", true,
                "Could not unpack A:\\qxsuppl: there is no A:\\pkunzip.exe."},
           Case{"damaged archive", false,
                "Could not unpack A:\\qxsuppl: the extractor failed (exit status 2)."},
       }) {
    SCOPED_TRACE(c.label);
    fs::remove_all(Target(""));
    fs::create_directories(Target(""));
    Insert("SUPPL");
    // Neither kind of damage is caught by the disk check: the key is accepted and the failure
    // shows up in the unpacking.
    if (c.no_extractor) {
      fs::remove(Path("drive-a/PKUNZIP.EXE"));
    } else {
      tmp_.Write("drive-a/QXSUPPL.ZIP", "PK\x03\x04 broken");
    }
    auto s = Start();
    ToDiskCheck(*s, '1');
    s->Type("x");
    // The failure does not end the run. The fonts disk is still asked for, and as it brings its
    // own PKUNZIP.EXE, the fonts are installed in both cases.
    ASSERT_TRUE(s->WaitForText("Insert Fonts Disk in Drive A:")) << s->ScreenText();
    Insert("FONTS");
    s->Type("x");
    ASSERT_TRUE(s->WaitForText("Installation Incomplete! Not every archive could be unpacked."))
        << s->ScreenText();
    // The installer's own status is 1; the 2 in the expected line is the extractor's.
    EXPECT_EQ(s->WaitForExit(), 1);
    EXPECT_NE(s->ScreenText().find(c.line), std::string::npos) << s->ScreenText();
    if (!c.no_extractor) {
      EXPECT_NE(s->ScreenText().find("qxunzip: A:\\qxsuppl.zip is not a readable zip archive"),
                std::string::npos)
          << s->ScreenText();
    }
    EXPECT_EQ(s->ScreenText().find("Installation Complete!"), std::string::npos);
    // What could be unpacked was: the templates need the supplemental disk's extractor.
    EXPECT_EQ(fs::exists(Target("LABEL/TEMPLATE/SHIPPING.TXT")), !c.no_extractor);
    EXPECT_TRUE(fs::exists(Target("LABEL/FONTS/SANS10.FNT")));
    EXPECT_FALSE(fs::exists(Target("LABEL/README.TXT")));
  }
}

TEST_F(InstallE2eTest, CtrlCAtTheDiskCheckEndsWith255) {
  Insert("");
  auto s = Start();
  ToDiskCheck(*s, '3');
  s->Type(key::kCtrlC);
  EXPECT_EQ(s->WaitForExit(), 255);
  EXPECT_NE(s->ScreenText().find("^C"), std::string::npos);
  EXPECT_EQ(s->TerminalModes(), s->InitialTerminalModes());
}

// A bad answer, a directory edited and the supplemental disk, at every size, the window
// resized on the way.
TEST_F(InstallE2eTest, TheRoadAtEverySizeWithResizesOnTheWay) {
  constexpr int kRowsNeeded = 20;
  const std::string enter = key::kEnter;
  const std::vector<std::string> directories = {
      "Current Installation Directories are:", "Program Directory:  \\LABEL",
      "Template Directory: \\LABEL\\TEMPLATE", "To Edit Program Directory Press----> 1",
      "To Continue Press------------------> 0"};
  // The same screen after the fonts directory was changed, with the new directory's line added, so
  // the stop fails if the edit did not take.
  std::vector<std::string> edited = directories;
  edited.push_back("Fonts Directory:    \\FONTS");
  // The stops in order, with the rows expected at each and the keys that lead to the next. The
  // refused 5 returns to the same menu, which is why that stop is there twice.
  const std::vector<harness::RoadStop> road = {
      {"Enter 1,2,3 or 4:",
       {"Select Desired Installation (5.25\" Disks)",
        "Laser Fonts/Suppl Programs/Demo Templates-> 1",
        "Demo Templates Only-----------------------> 4"},
       {"5", enter}},
      {"Enter 1,2,3 or 4:", {"Select Desired Installation (5.25\" Disks)"}, {"3", enter}},
      {"", directories, {"3", enter}},
      {"",
       {"Current Fonts Directory is \\LABEL\\FONTS", "Enter New Directory:"},
       {"\\", "F", "O", "N", "T", "S", enter}},
      {"", edited, {"0", enter}},
      {"",
       {"Make sure the Quextorial Supplemental Disk is in Drive A:",
        "Press any key to continue..."},
       {" "}},
  };
  for (const harness::TermSize size : harness::kTermSizes) {
    SCOPED_TRACE(::testing::Message() << "started at " << size.cols << "x" << size.rows);
    fs::remove_all(Target(""));
    fs::create_directories(Target(""));
    Insert("SUPPL");
    auto s = Start({"A:", "C:"}, {}, "", size);
    ASSERT_TRUE(harness::DriveRoad(*s, road,
                                   harness::ResizesOnTheWay(road.size(), size, kRowsNeeded),
                                   kRowsNeeded, {"1", enter}));
    ASSERT_TRUE(s->WaitForText("Installation Complete!")) << s->ScreenText();
    EXPECT_EQ(s->WaitForExit(), 0);
    EXPECT_EQ(tmp_.Read("drive-c/LABEL/README.TXT"), "supplemental\r\n");
    // The edited directory is created although kind 3 unpacks nothing into it.
    EXPECT_TRUE(fs::is_directory(Target("FONTS")));
  }
}

// Every bell written rings: three invalid directories ring three times, and a wrong disk at
// the fonts request rings for the refusal and for the request again.
TEST_F(InstallE2eTest, EveryBellRings) {
  // A file named LABEL blocks \LABEL and with it \LABEL\TEMPLATE and \LABEL\FONTS, so a single
  // trial refuses three directories.
  tmp_.Write("drive-c/LABEL", "a file where the directories would go");
  Insert("SUPPL");
  auto s = Start();
  ASSERT_TRUE(s->WaitForText("Enter 1,2,3 or 4:"));
  Answer(*s, "1");
  ASSERT_TRUE(s->WaitForText("To Continue Press"));
  ASSERT_TRUE(s->WaitForInputWait());
  // Read once the program waits for input, so bells from earlier screens are not counted.
  int before = s->Bells();
  Answer(*s, "0");
  ASSERT_TRUE(s->WaitUntil([&] {
    return s->Output().find("Invalid Fonts Directory! Please Reenter.") != std::string::npos;
  }));
  ASSERT_TRUE(s->WaitForInputWait());
  EXPECT_EQ(s->Bells() - before, 3);
  // With the file gone the same three directories can be made, and the second trial passes.
  fs::remove(Target("LABEL"));
  Answer(*s, "0");
  ASSERT_TRUE(s->WaitForText("Press any key to continue..."));
  s->Type(" ");
  ASSERT_TRUE(s->WaitForText("Insert Fonts Disk in Drive A:")) << s->ScreenText();
  ASSERT_TRUE(s->WaitForInputWait());
  // Counted afresh, leaving out whatever rang up to and including the first fonts request.
  before = s->Bells();
  s->Type("k");  // the supplemental disk is still in
  ASSERT_TRUE(s->WaitForText("Disk in Drive A: is NOT Fonts disk!")) << s->ScreenText();
  ASSERT_TRUE(s->WaitForInputWait());
  EXPECT_EQ(s->Bells() - before, 2);
  s->Type(key::kCtrlC);
  EXPECT_EQ(s->WaitForExit(), 255);
}

// The notice names the program as it was started: install from the build, qx-install (the
// name it has on PATH once packaged) through a link of that name.
TEST_F(InstallE2eTest, TheNoticeNamesTheProgramAsItWasStarted) {
  fs::create_symlink(harness::BinPath("install"), Path("qx-install"));
  for (const std::string name : {"install", "qx-install"}) {
    SCOPED_TRACE(name);
    // Both paths lead to the same binary, so the name in the notice can come just from the path it
    // was started by.
    const std::string program = name == "install" ? harness::BinPath("install") : Path(name);
    TerminalSession s(program,
                      {.cwd = Path("drive-c"),
                       .env = {{"QX_DRIVE_A", Path("drive-a")}, {"QX_DRIVE_C", Path("drive-c")}},
                       .rows = 12});
    EXPECT_TRUE(s.WaitForText(name + " needs a terminal of at least 80x20; this one is 80x12."))
        << s.ScreenText();
    s.Type(key::kCtrlC);
    EXPECT_EQ(s.WaitForExit(), 255);
  }
}

}  // namespace
