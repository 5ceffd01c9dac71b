/*
 * Runs the directory stage on a scripted DOS machine and checks the state, the transcript and the
 * directories made on the host. A test calls Restart, sets the target and runs ProposeDirectories
 * before it runs the menu, whose keys are typed ahead. Run gives -1 when the operation returned by
 * itself and 255 when the keys ran out while the menu still wanted an answer.
 */
#include "install/directory_stage.h"

#include <filesystem>

#include "install/testing.h"

namespace install {
namespace {

using testing::InstallTest;
namespace fs = std::filesystem;

// The part of the screen that is the same for any directories; it follows the line of the fonts
// directory.
constexpr const char* kMenuEnd =
    "\r\n"
    "If these directories do not exist, they will be created.\r\n"
    "\r\n"
    "If desired, edit installation directories:\r\n"
    "\r\n"
    "To Edit Program Directory Press----> 1\r\n"
    "To Edit Template Directory Press---> 2\r\n"
    "To Edit Fonts Directory Press------> 3\r\n"
    "\r\n"
    "To Continue Press------------------> 0\r\n";

std::string DirectoryScreen(const std::string& program, const std::string& templ,
                            const std::string& fonts) {
  return "\r\nCurrent Installation Directories are:\r\n\r\n"
         "Program Directory:  " +
         program +
         "\r\n"
         "Template Directory: " +
         templ +
         "\r\n"
         "Fonts Directory:    " +
         fonts + "\r\n" + kMenuEnd;
}

TEST(NormalDirectoryTest, DropsDriveAndTrailingBackslashAndAddsALeadingOne) {
  struct Case {
    const char* typed;
    const char* normal;
  };
  // Only the text up to the first colon is dropped: "a:b:\x" leaves "b:\x", which then gets its
  // leading backslash. Only one trailing backslash goes, so two typed after "tools" leave one.
  for (const Case& c :
       {Case{"d:\\tools\\", "\\tools"}, Case{"labels", "\\labels"}, Case{"\\", ""}, Case{"", ""},
        Case{"c:", ""}, Case{"c:\\", ""}, Case{"\\LABEL", "\\LABEL"}, Case{"a:b:\\x", "\\b:\\x"},
        Case{"tools\\\\", "\\tools\\"}, Case{"x:sub", "\\sub"}}) {
    EXPECT_EQ(NormalDirectory(c.typed), c.normal) << c.typed;
  }
  // The added backslash may push the text past 80 characters: the end is cut.
  EXPECT_EQ(NormalDirectory(std::string(80, 'x')), "\\" + std::string(79, 'x'));
}

TEST_F(InstallTest, DefaultsComeFromTheTargetDrivesCurrentDirectory) {
  Restart();
  st_->target = "C:";
  EXPECT_EQ(Run(ProposeDirectories), -1);
  EXPECT_EQ(st_->program_dir, "\\LABEL");
  EXPECT_EQ(st_->template_dir, "\\LABEL\\TEMPLATE");
  EXPECT_EQ(st_->fonts_dir, "\\LABEL\\FONTS");

  // The operator works in C:\APPS: that is proposed.
  fs::create_directories(Target("APPS"));
  // Entered before Restart, so that the fresh machine starts with \APPS as the current directory
  // of C:.
  ASSERT_EQ(chdir(Target("APPS").c_str()), 0);
  Restart();
  // A lower-case target selects the same drive: CurrentDrive below still gives 'C'.
  st_->target = "c:";
  EXPECT_EQ(Run(ProposeDirectories), -1);
  EXPECT_EQ(st_->program_dir, "\\APPS");
  EXPECT_EQ(st_->template_dir, "\\APPS\\TEMPLATE");
  EXPECT_EQ(st_->fonts_dir, "\\APPS\\FONTS");
  EXPECT_EQ(dos().CurrentDrive(), 'C');
}

// Started in a directory on no drive, the target's QX_DIR_x is its current directory.
TEST_F(InstallTest, OffEveryDriveTheTargetsQxDirIsProposed) {
  fs::create_directories(Target("APPS"));
  Restart({.environment = {"QX_DIR_C=\\APPS"}});
  st_->target = "C:";
  EXPECT_EQ(Run(ProposeDirectories), -1);
  EXPECT_EQ(st_->program_dir, "\\APPS");
  EXPECT_EQ(st_->template_dir, "\\APPS\\TEMPLATE");
  EXPECT_EQ(st_->fonts_dir, "\\APPS\\FONTS");
}

TEST_F(InstallTest, DerivedDefaultsAreCutToEightyCharacters) {
  std::string deep = std::string(70, 'D');
  fs::create_directories(Target(deep));
  ASSERT_EQ(chdir(Target(deep).c_str()), 0);
  Restart();
  st_->target = "C:";
  EXPECT_EQ(Run(ProposeDirectories), -1);
  EXPECT_EQ(st_->program_dir, "\\" + deep);
  // The program directory has 71 characters with its backslash. "\TEMPLATE" adds 9 and reaches
  // exactly 80; "\FONTS" adds 6 and ends at 77.
  EXPECT_EQ(st_->template_dir, ("\\" + deep + "\\TEMPLATE").substr(0, 80));
  EXPECT_EQ(st_->fonts_dir, "\\" + deep + "\\FONTS");
}

TEST_F(InstallTest, TargetDriveThatDoesNotExistIsFatal) {
  Restart();
  st_->target = "Q:";
  // The fatal check ends the program, so Run gives its exit code, the same number as the runtime
  // error.
  EXPECT_EQ(Run(ProposeDirectories), 15);
  EXPECT_NE(Transcript().find("Runtime error 15 at "), std::string::npos);
  EXPECT_EQ(Transcript().find("Current Installation"), std::string::npos);
}

TEST_F(InstallTest, TargetDriveWithoutADiskProposesTheRootDefaultsAndFailsItsTrials) {
  // B: is mapped to a host directory that is not there yet, which makes it a drive without a disk:
  // it can be chosen but not read.
  Restart({.environment = {"QX_DRIVE_B=" + File("no-disk")}});
  st_->target = "B:";
  EXPECT_EQ(Run(ProposeDirectories), -1) << Transcript();
  EXPECT_EQ(st_->program_dir, "\\LABEL");
  EXPECT_EQ(st_->template_dir, "\\LABEL\\TEMPLATE");
  EXPECT_EQ(st_->fonts_dir, "\\LABEL\\FONTS");
  EXPECT_EQ(Transcript().find("Runtime error"), std::string::npos);

  // Until a disk is in, every trial fails; then the directories are made on it.
  Type("0\r");
  // The one "0" fails its pass, the menu comes back and finds no more keys.
  EXPECT_EQ(Run(ChooseDirectories), 255);
  EXPECT_EQ(Count("Directory! Please Reenter."), 3u);
  // Making the mapped host directory puts the disk in; the same state then passes without new
  // edits.
  fs::create_directories(File("no-disk"));
  ClearTranscript();
  Type("0\r");
  EXPECT_EQ(Run(ChooseDirectories), -1) << Transcript();
  EXPECT_TRUE(fs::is_directory(File("no-disk/LABEL/FONTS")));
}

class DirectoryScreenTest : public InstallTest {
 protected:
  // Leaves the proposals \LABEL, \LABEL\TEMPLATE and \LABEL\FONTS in the state, with none of them
  // made on the disk yet.
  void SetUp() override {
    Restart();
    st_->target = "C:";
    ASSERT_EQ(Run(ProposeDirectories), -1);
  }
};

TEST_F(DirectoryScreenTest, ContinueCreatesTheDefaultsInOnePass) {
  Type("0\r");
  EXPECT_EQ(Run(ChooseDirectories), -1);
  // The whole transcript is compared, so a second screen, a bell or an error message would fail
  // here. The "0" at the end is the echoed answer.
  EXPECT_EQ(Transcript(),
            DirectoryScreen("\\LABEL", "\\LABEL\\TEMPLATE", "\\LABEL\\FONTS") + "0\r\n");
  EXPECT_TRUE(fs::is_directory(Target("LABEL/TEMPLATE")));
  EXPECT_TRUE(fs::is_directory(Target("LABEL/FONTS")));
  EXPECT_EQ(dos().CurrentDrive(), 'C');
  // Each trial enters its directory and the fonts directory comes last, so the host's working
  // directory ends there.
  EXPECT_EQ(fs::current_path(), fs::path(Target("LABEL/FONTS")));
}

TEST_F(DirectoryScreenTest, EditsAreShownInNormalFormAfterATrial) {
  // d:\tools\ becomes \tools on the target drive, case kept; the others keep their old values.
  fs::create_directories(Target("LABEL"));  // so that \LABEL\FONTS can still be made
  // The first "0" fails for the template alone: \sub does not exist, and a trial makes one level,
  // so \sub\x cannot be made. Typing "sub" instead lets the second "0" pass.
  Type("1\rd:\\tools\\\r2\rsub\\x\r0\r2\rsub\r0\r");
  EXPECT_EQ(Run(ChooseDirectories), -1);
  EXPECT_NE(Transcript().find("\r\nCurrent Program Directory is \\LABEL\r\n\r\nEnter New "
                              "Directory:\r\n\r\nd:\\tools\\\r\n"),
            std::string::npos);
  // Before any trial the menu shows the edits as they were typed, drive and trailing backslash
  // included.
  EXPECT_NE(Transcript().find(DirectoryScreen("d:\\tools\\", "sub\\x", "\\LABEL\\FONTS")),
            std::string::npos);
  EXPECT_NE(Transcript().find(DirectoryScreen("\\tools", "\\sub\\x", "\\LABEL\\FONTS")),
            std::string::npos)
      << "after the failed pass the screen shows the normal forms";
  EXPECT_EQ(st_->program_dir, "\\tools");
  EXPECT_EQ(st_->template_dir, "\\sub");
  EXPECT_EQ(st_->fonts_dir, "\\LABEL\\FONTS");
  EXPECT_TRUE(fs::is_directory(Target("tools")));
  EXPECT_TRUE(fs::is_directory(Target("sub")));
  EXPECT_EQ(Count("Invalid Template Directory! Please Reenter."), 1u);
  // Together with the count above, this shows that the program and fonts directories passed in
  // both rounds.
  EXPECT_EQ(Count("Invalid"), 1u);
}

// Trailing blanks are no part of a DOS directory name: \LABEL followed by a blank is \LABEL on
// the disk, while the text shown and recorded stays as typed.
TEST_F(DirectoryScreenTest, TrailingBlanksAreNoPartOfTheDirectoryMade) {
  Type("1\r\\LABEL \r0\r");
  EXPECT_EQ(Run(ChooseDirectories), -1) << Transcript();
  EXPECT_EQ(st_->program_dir, "\\LABEL ");
  EXPECT_TRUE(fs::is_directory(Target("LABEL")));
  EXPECT_FALSE(fs::exists(Target("LABEL ")));
  EXPECT_EQ(Count("Invalid"), 0u);
}

TEST_F(DirectoryScreenTest, RootAsProgramDirectory) {
  for (const char* typed : {"\\", ""}) {
    // Run again for each round, because the round before has changed the state; this brings the
    // proposals back on a fresh console.
    SetUp();
    // The other two are edited as well: with the root as program directory nothing makes \LABEL,
    // and the proposals below it would fail.
    Type(std::string("1\r") + typed + "\r2\rtemplate\r3\rfonts\r0\r");
    EXPECT_EQ(Run(ChooseDirectories), -1) << typed;
    EXPECT_EQ(st_->program_dir, "") << typed;
    EXPECT_EQ(st_->template_dir, "\\template");
    EXPECT_EQ(st_->fonts_dir, "\\fonts");
    EXPECT_EQ(FullPath(*st_, st_->program_dir), "C:\\");
    EXPECT_EQ(Count("Invalid"), 0u);
  }
}

TEST_F(DirectoryScreenTest, MissingParentFailsUntilEditedAgain) {
  // Both first passes fail since \A is missing and is not made on the way to \A\B. The third
  // passes with \B, whose parent is the root.
  Type("2\r\\A\\B\r0\r0\r2\r\\B\r0\r");
  EXPECT_EQ(Run(ChooseDirectories), -1);
  EXPECT_EQ(Count("\aInvalid Template Directory! Please Reenter.\r\n"), 2u);
  EXPECT_EQ(Count("Invalid Program"), 0u);
  EXPECT_EQ(Count("Invalid Fonts"), 0u);
  // One wait of 3000 ms for each failed pass, 6000 in all.
  EXPECT_EQ(DelayedMs(), 2 * 3000);
  EXPECT_FALSE(fs::exists(Target("A")));
  EXPECT_TRUE(fs::is_directory(Target("B")));
  // Directories made in the failed passes stay.
  EXPECT_TRUE(fs::is_directory(Target("LABEL/FONTS")));
}

TEST_F(DirectoryScreenTest, AllThreeInvalidGiveThreeBellsAndOneWait) {
  // In the first pass every directory lies below the missing \X; the second set lies directly
  // below the root, where one level is enough.
  Type("1\r\\X\\P\r2\r\\X\\T\r3\r\\X\\F\r0\r1\r\\P\r2\r\\T\r3\r\\F\r0\r");
  EXPECT_EQ(Run(ChooseDirectories), -1);
  EXPECT_NE(Transcript().find("0\r\n"
                              "\aInvalid Program Directory! Please Reenter.\r\n"
                              "\aInvalid Template Directory! Please Reenter.\r\n"
                              "\aInvalid Fonts Directory! Please Reenter.\r\n"),
            std::string::npos);
  // The wait follows the loop over the failures, so three messages cost no more than one.
  EXPECT_EQ(DelayedMs(), 3000);
}

TEST_F(DirectoryScreenTest, OtherAnswersOnlyShowTheScreenAgain) {
  // "0 ", "00", "4", an empty line and "9" each bring the menu back. With the first screen that
  // makes six, the last of them answered by "0".
  Type("0 \r00\r4\r\r9\r0\r");
  EXPECT_EQ(Run(ChooseDirectories), -1);
  EXPECT_EQ(Count("To Continue Press"), 6u);
  EXPECT_EQ(DelayedMs(), 0);
  EXPECT_EQ(Count("Current Program Directory is"), 0u);
  EXPECT_TRUE(fs::is_directory(Target("LABEL")));
}

TEST_F(DirectoryScreenTest, EditAnswerIsCutToEightyCharacters) {
  // 81 characters with the backslash, one more than is kept: the last n is lost.
  std::string typed = "\\" + std::string(80, 'n');
  Type("1\r" + typed + "\r");
  EXPECT_EQ(Run(ChooseDirectories), 255);  // the keys run out at the next screen
  // No trial has run, so this is the cut made when the line was read, not the one in
  // NormalDirectory.
  EXPECT_EQ(st_->program_dir, typed.substr(0, 80));
}

TEST_F(DirectoryScreenTest, AFileInTheWayFailsTheTrial) {
  // The file keeps \LABEL from being made or entered, and with it the two directories below. That
  // is why all three fail once and all three are edited.
  host::testing::WriteFile(Target("LABEL"), "not a directory");
  Type("0\r1\r\\OTHER\r2\r\\T\r3\r\\F\r0\r");
  EXPECT_EQ(Run(ChooseDirectories), -1);
  EXPECT_EQ(Count("\aInvalid Program Directory! Please Reenter.\r\n"), 1u);
  EXPECT_EQ(Count("\aInvalid Template Directory! Please Reenter.\r\n"), 1u);
  EXPECT_EQ(Count("\aInvalid Fonts Directory! Please Reenter.\r\n"), 1u);
  EXPECT_EQ(st_->program_dir, "\\OTHER");
}

}  // namespace
}  // namespace install
