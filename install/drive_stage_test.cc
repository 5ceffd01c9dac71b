/*
 * Checks both ways of settling the drives: arguments that skip the screen, and typed answers that
 * are asked for again until they fit. Screen text is compared through the constants below, so a
 * changed prompt has to be changed here too. Refusals are counted by message, by repeated question
 * and by time waited.
 */
#include "install/drive_stage.h"

#include "install/testing.h"

namespace install {
namespace {

using testing::InstallTest;

constexpr const char* kSourceQuestion =
    "usually \"a:\") ------------------------------------------------------> ";
constexpr const char* kTargetQuestion =
    "  (Where you want to install Quextorial, usually \"c:\" or \"b:\") -----> ";
constexpr const char* kDriveMessage =
    "Make sure Source and Target are different Drives and entered\r\n"
    "as \"a:\"  or  \"B:\"  or  \"D:\",  etc.\r\n";

TEST(DriveSpecTest, LetterAndColonWhateverFollows) {
  for (const char* yes : {"A:", "a:", "Z:", "z:", "a:\\", "C:xyz"})
    EXPECT_TRUE(IsDriveSpec(yes)) << yes;
  // In ASCII, @ and [ stand next to A and Z, and ` and { next to a and z, so a range wrong by one
  // would show here.
  for (const char* no : {"", "a", ":", "1:", "@:", "[:", "`:", "{:", "ab", " a:"})
    EXPECT_FALSE(IsDriveSpec(no)) << no;
}

// Equal lengths put both answers in the same column.
TEST(DriveQuestionsTest, BothQuestionsAreSeventyCharactersLong) {
  EXPECT_EQ(std::string(kSourceQuestion).size(), 70u);
  EXPECT_EQ(std::string(kTargetQuestion).size(), 70u);
}

TEST_F(InstallTest, TwoDifferentDrivesOnTheCommandLineSkipTheScreen) {
  struct Case {
    std::vector<std::string> args;
    const char* source;
    const char* target;
  };
  for (const Case& c : {Case{{"A:", "C:"}, "A:", "C:"}, Case{{"a:", "c:"}, "a:", "c:"},
                        Case{{"b:\\", "D:\\x"}, "b:", "D:"}}) {
    Restart({.args = c.args});
    EXPECT_EQ(Run(ChooseDrives), -1);
    EXPECT_EQ(st_->source, c.source);
    EXPECT_EQ(st_->target, c.target);
    EXPECT_EQ(Transcript(), "") << "no drive screen";
  }
}

TEST_F(InstallTest, UnusableArgumentsShowTheScreenAndTheAnswersAreUpperCased) {
  // Refused for naming one drive twice, for one or three arguments, and for a missing colon.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"A:", "a:"}, {"A:", "A:\\"}, {"A:"}, {"A:", "C:", "D:"}, {"A", "C:"}}) {
    Restart({.args = args});
    Type("b:\rd:\r");
    EXPECT_EQ(Run(ChooseDrives), -1) << args.size();
    EXPECT_EQ(st_->source, "B:");
    EXPECT_EQ(st_->target, "D:");
    EXPECT_EQ(Transcript(), std::string("\r\nChoose Source and Destination Drives\r\n\r\n"
                                        "Enter Source Floppy Drive (Where you will put "
                                        "Quextorial Distribution Disks,\r\n") +
                                kSourceQuestion + "b:\r\n\r\nEnter Target Drive\r\n" +
                                kTargetQuestion + "d:\r\n");
    EXPECT_EQ(Count(kDriveMessage), 0u);
  }
}

TEST_F(InstallTest, BadDriveAnswersAreAskedAgainAfterFiveSeconds) {
  struct Case {
    const char* typed;  // rejected answers, then accepted ones
    int rejected;
    const char* source;
    const char* target;
  };
  // Answers go in pairs, source then target. In the last case two empty lines and then 1: with c:
  // are refused, and a:\x with C:whatever is cut to a: and C: and taken.
  for (const Case& c : {
           Case{"a\rc:\ra:\\\rc:\r", 1, "A:", "C:"},  // no colon; a:\ is cut to a:
           Case{"b:\rB:\rc:\ra:\r", 1, "C:", "A:"},   // the same drive; c: and a: are fine
           Case{"\r\r1:\rc:\ra:\\x\rC:whatever\r", 2, "A:", "C:"},
       }) {
    Restart();
    Type(c.typed);
    EXPECT_EQ(Run(ChooseDrives), -1) << c.typed;
    EXPECT_EQ(st_->source, c.source) << c.typed;
    EXPECT_EQ(st_->target, c.target) << c.typed;
    EXPECT_EQ(Count(kDriveMessage), static_cast<size_t>(c.rejected)) << c.typed;
    // One question more than the refusals, for the pair that is taken.
    EXPECT_EQ(Count(kSourceQuestion), static_cast<size_t>(c.rejected + 1)) << c.typed;
    EXPECT_EQ(DelayedMs(), 5000L * c.rejected) << c.typed;
  }
}

}  // namespace
}  // namespace install
