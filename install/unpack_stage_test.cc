/*
 * Runs the disk prompts and the unpacking on a scripted console, with host directories standing
 * for the drives. A test sets the state with Start, queues keys with Type and lets Run carry out
 * one operation, then checks the transcript, the screen rows or the current directory. The
 * expected results of Run are -1 when the operation returned by itself, 255 when it still waited
 * after the last key, and otherwise the code of a fatal error.
 */
#include "install/unpack_stage.h"

#include <filesystem>

#include "install/testing.h"

namespace install {
namespace {

using testing::InstallTest;
namespace fs = std::filesystem;

// The bell and the line end belong to these texts because the transcript is compared as it was
// written, control characters included.
constexpr const char* kNotSupplemental = "\aDisk in Drive A: is NOT Supplemental disk!\r\n";
constexpr const char* kNotFonts = "\aDisk in Drive A: is NOT Fonts disk!\r\n";

class UnpackTest : public InstallTest {
 protected:
  // Source A:, target C: with the default directories made; the disk keeps what it holds.
  void Start(Kind kind, std::vector<std::string> extra = {}, const char* source = "A:") {
    // A run can leave the process inside the target tree, as the current_path checks below show,
    // so it steps out before that tree is removed.
    fs::current_path(machine_.root());
    fs::remove_all(Target(""));
    Restart({.environment = std::move(extra)});
    // NewState supplies a state with empty drives and directories, so the fields are filled in
    // after Restart.
    st_->kind = kind;
    st_->source = source;
    st_->target = "C:";
    st_->program_dir = "\\LABEL";
    st_->template_dir = "\\LABEL\\TEMPLATE";
    st_->fonts_dir = "\\LABEL\\FONTS";
    fs::create_directories(Target("LABEL/TEMPLATE"));
    fs::create_directories(Target("LABEL/FONTS"));
  }
};

TEST_F(UnpackTest, ExtractorTailsNameEachArchiveWithoutExtension) {
  // The lower-case drive shows that the source text goes into the command unchanged.
  Start(Kind::kAllParts, {}, "a:");
  EXPECT_EQ(ExtractorProgram(*st_), "a:\\pkunzip.exe");
  EXPECT_EQ(ExtractorTail(*st_, kArchiveSteps[0]), " a:\\qxsuppl *.* -o");
  EXPECT_EQ(ExtractorTail(*st_, kArchiveSteps[1]), " a:\\template\\qxdemo *.* -o");
  EXPECT_EQ(ExtractorTail(*st_, kArchiveSteps[2]), " a:qxfonts *.* -o");
  // KindUnpacks chooses the archives by these fields, so a swapped destination would also change
  // what each kind installs.
  EXPECT_EQ(kArchiveSteps[0].dir, &InstallState::program_dir);
  EXPECT_EQ(kArchiveSteps[1].dir, &InstallState::template_dir);
  EXPECT_EQ(kArchiveSteps[2].dir, &InstallState::fonts_dir);
}

TEST_F(UnpackTest, DiskCheckFindsTheRightDiskWithOneKey) {
  struct Case {
    bool fonts;
    const char* file;
    const char* prompt;
  };
  // The second file is named in lower case on the host, while CheckDisk asks for QXFONTS.ZIP: the
  // lookup must find it in either case.
  for (const Case& c :
       {Case{false, "QXSUPPL.ZIP", "Make sure the Quextorial Supplemental Disk is in Drive A:"},
        Case{true, "qxfonts.zip", "Make sure the Quextorial Fonts Disk is in Drive A:"}}) {
    Start(Kind::kAllParts);
    fs::remove_all(Disk(""));
    host::testing::WriteFile(Disk(c.file), "PK");
    console().ClearScreen();
    Type("q");
    EXPECT_EQ(Run([&](InstallState& st) { CheckDisk(st, c.fonts); }), -1);
    // Comparing the whole transcript also proves that no wrong-disk message was shown on the way.
    EXPECT_EQ(Transcript(), std::string(c.prompt) + "\r\n\r\nPress any key to continue...\r\n");
  }
}

TEST_F(UnpackTest, WrongDiskShowsTheMessageAboveThePromptAgain) {
  struct Case {
    bool fonts;
    const char* present;  // the other disk's archive, or none
    const char* message;
  };
  for (const Case& c : {Case{false, "QXFONTS.ZIP", kNotSupplemental},
                        Case{true, "QXSUPPL.ZIP", kNotFonts}, Case{true, nullptr, kNotFonts}}) {
    // The archive left by the case before must go, or it could satisfy this one.
    fs::remove_all(Disk(""));
    fs::create_directories(Disk(""));
    Start(Kind::kFontsOnly);
    if (c.present) host::testing::WriteFile(Disk(c.present), "PK");
    // Three keys allow three looks at the drive, hence three messages; the fourth prompt then
    // finds no key and the run ends with 255.
    Type("abc");
    EXPECT_EQ(Run([&](InstallState& st) { CheckDisk(st, c.fonts); }), 255) << "no way out";
    EXPECT_EQ(Count(c.message), 3u);
    // Rows hold neither the bell nor the line end, so one character is cut in front and two
    // behind: the 38 of kNotFonts become 35.
    EXPECT_EQ(Row(1), std::string(c.message).substr(1, std::string(c.message).size() - 3));
    EXPECT_EQ(Row(2).rfind("Make sure the Quextorial ", 0), 0u);
    // Row 3 is the empty line CheckDisk writes between the prompt and the key request.
    EXPECT_EQ(Row(4), "Press any key to continue...");
  }
}

TEST_F(UnpackTest, SourceDriveThatIsNotReadyIsAWrongDisk) {
  // Drive B: is mapped to a directory that does not exist. The lookup must report a missing file
  // rather than end the program with a runtime error.
  Start(Kind::kSupplOnly, {"QX_DRIVE_B=" + Disk("no-such-dir")}, "B:");
  Type("ab");
  EXPECT_EQ(Run([](InstallState& st) { CheckDisk(st, false); }), 255);
  EXPECT_EQ(Count("\aDisk in Drive B: is NOT Supplemental disk!\r\n"), 2u);
  EXPECT_EQ(Count("Runtime error"), 0u);
}

TEST_F(UnpackTest, DriveLetterAppearsAsTyped) {
  Start(Kind::kSupplOnly, {}, "a:");
  Type("x");
  // The disk is empty, so one key brings out both texts that name the drive: the prompt and the
  // message.
  EXPECT_EQ(Run([](InstallState& st) { CheckDisk(st, false); }), 255);
  EXPECT_NE(Transcript().find("Make sure the Quextorial Supplemental Disk is in Drive a:\r\n"),
            std::string::npos);
  EXPECT_NE(Transcript().find("\aDisk in Drive a: is NOT Supplemental disk!\r\n"),
            std::string::npos);
}

TEST_F(UnpackTest, FontsDiskRequestLooksInTheSourceDrivesCurrentDirectory) {
  host::testing::WriteFile(Disk("QXFONTS.ZIP"), "PK");  // in the root only: not seen
  host::testing::WriteFile(Disk("SUB/QXFONTS.ZIP"), "PK");
  // QX_DIR_A makes \SUB the current directory of drive A:. The copy in the root tells
  // "A:QXFONTS.ZIP" from "A:\QXFONTS.ZIP" once the one in SUB is gone.
  Start(Kind::kAllParts, {"QX_DIR_A=\\SUB"});
  Type("k");
  EXPECT_EQ(Run(RequestFontsDisk), -1);
  EXPECT_EQ(Transcript(), "\aInsert Fonts Disk in Drive A:\r\nPress any key to continue...\r\n");

  fs::remove(Disk("SUB/QXFONTS.ZIP"));
  Start(Kind::kAllParts, {"QX_DIR_A=\\SUB"});
  Type("kk");
  EXPECT_EQ(Run(RequestFontsDisk), 255);
  // One request before each of the two keys and a third that finds none; each key brings one
  // wrong-disk message.
  EXPECT_EQ(Count("\aInsert Fonts Disk in Drive A:\r\nPress any key to continue...\r\n"), 3u);
  EXPECT_EQ(Count(kNotFonts), 2u);
}

TEST_F(UnpackTest, DiskWithoutExtractorEndsIncompleteNamingEachArchive) {
  struct Case {
    Kind kind;
    const char* disk_file;
    std::vector<std::string> archives;
  };
  for (const Case& c : {Case{Kind::kSupplOnly, "QXSUPPL.ZIP", {"A:\\qxsuppl"}},
                        Case{Kind::kDemoOnly, "QXSUPPL.ZIP", {"A:\\template\\qxdemo"}},
                        Case{Kind::kFontsOnly, "QXFONTS.ZIP", {"A:qxfonts"}}}) {
    Start(c.kind);
    fs::remove_all(Disk(""));
    // The disk gets the archive the check looks for but no pkunzip.exe, so the check passes and
    // starting the extractor fails.
    host::testing::WriteFile(Disk(c.disk_file), "PK");
    Type("y");
    // Run gives -1 for an operation that returned, whatever it returned, so the exit status is
    // checked inside the lambda.
    EXPECT_EQ(Run([](InstallState& st) { EXPECT_EQ(UnpackArchives(st), 1); }), -1);
    for (const std::string& archive : c.archives) {
      EXPECT_EQ(Count("Could not unpack " + archive + ": there is no A:\\pkunzip.exe.\r\n"), 1u);
    }
    // The total count shows that archives of the other kinds were not tried.
    EXPECT_EQ(Count("Could not unpack"), c.archives.size());
    EXPECT_NE(Transcript().find("\r\n\aInstallation Incomplete! Not every archive could be "
                                "unpacked.\r\n"),
              std::string::npos);
    EXPECT_EQ(Count("Installation Complete!"), 0u);
    // The program directory is current at the end, whatever the kind.
    EXPECT_EQ(fs::current_path(), fs::path(Target("LABEL")));
  }
}

TEST_F(UnpackTest, KeysTypedDuringTheCheckAreDiscarded) {
  host::testing::WriteFile(Disk("QXSUPPL.ZIP"), "PK");
  Start(Kind::kAllParts);
  Type("xyz");  // x answers the check; y and z must not answer the fonts request
  // FlushKeys drops y and z after the check, so the fonts request waits in vain and the run ends
  // with 255. Had they got through, each would have produced a wrong-disk message, since the disk
  // has no QXFONTS.ZIP.
  EXPECT_EQ(Run([](InstallState& st) { UnpackArchives(st); }), 255);
  EXPECT_EQ(Count("Insert Fonts Disk in Drive A:"), 1u);
  EXPECT_EQ(Count("NOT Fonts disk"), 0u);
  // Both archives of the supplemental disk were tried first, into their own directories.
  EXPECT_NE(Transcript().find("Could not unpack A:\\qxsuppl: "), std::string::npos);
  EXPECT_LT(Transcript().find("Could not unpack A:\\qxsuppl: "),
            Transcript().find("Could not unpack A:\\template\\qxdemo: "));
  EXPECT_LT(Transcript().find("Could not unpack A:\\template\\qxdemo: "),
            Transcript().find("Insert Fonts Disk"));
  // The fonts directory is entered before its disk is asked for, so the run stops there.
  EXPECT_EQ(fs::current_path(), fs::path(Target("LABEL/FONTS")));
}

TEST_F(UnpackTest, DestinationThatVanishedIsFatal) {
  host::testing::WriteFile(Disk("QXSUPPL.ZIP"), "PK");
  Start(Kind::kDemoOnly);
  // Removed after Start has made it, so that EnterDirectory meets a missing path.
  fs::remove_all(Target("LABEL/TEMPLATE"));
  Type("y");
  // The DOS error code becomes the result of the run and is the same 3 that the message shows.
  EXPECT_EQ(Run([](InstallState& st) { UnpackArchives(st); }), host::kErrPathNotFound);
  EXPECT_NE(Transcript().find("Runtime error 3 at "), std::string::npos);
}

}  // namespace
}  // namespace install
