/*
 * Types menu answers and checks the kind they store, the exact menu text, and the message and wait
 * after a refused answer.
 */
#include "install/kind_stage.h"

#include "install/testing.h"

namespace install {
namespace {

using testing::InstallTest;

constexpr const char* kMenu =
    "\r\n"
    "Select Desired Installation (5.25\" Disks)\r\n"
    "\r\n"
    "Laser Fonts/Suppl Programs/Demo Templates-> 1\r\n"
    "Laser Fonts Only--------------------------> 2\r\n"
    "Suppl Programs Only-----------------------> 3\r\n"
    "Demo Templates Only-----------------------> 4\r\n"
    "\r\n"
    "Enter 1,2,3 or 4: ";

TEST_F(InstallTest, MenuKeyChoosesTheKindByItsFirstCharacter) {
  struct Case {
    const char* typed;
    Kind kind;
  };
  // 12 and 4x show that what follows the first character is ignored.
  for (const Case& c :
       {Case{"1\r", Kind::kAllParts}, Case{"12\r", Kind::kAllParts}, Case{"2\r", Kind::kFontsOnly},
        Case{"3\r", Kind::kSupplOnly}, Case{"4x\r", Kind::kDemoOnly}}) {
    Restart();
    Type(c.typed);
    EXPECT_EQ(Run(ChooseKind), -1) << c.typed;
    EXPECT_EQ(st_->kind, c.kind) << c.typed;
    // The typed text ends in \r, so adding \n gives the echoed line end.
    EXPECT_EQ(Transcript(), std::string(kMenu) + c.typed + "\n") << c.typed;
    EXPECT_EQ(Count("Bad Selection!"), 0u);
  }
}

TEST_F(InstallTest, BadMenuAnswersShowTheMenuAgainAfterTwoSeconds) {
  Restart();
  // 5, x, an empty line and 0 are refused, then 3 is taken: four messages and five menus.
  Type("5\rx\r\r0\r3\r");
  EXPECT_EQ(Run(ChooseKind), -1);
  EXPECT_EQ(st_->kind, Kind::kSupplOnly);
  EXPECT_EQ(Count("Bad Selection! Try Again...\r\n"), 4u);
  EXPECT_EQ(Count(kMenu), 5u);
  EXPECT_EQ(DelayedMs(), 4 * 2000);
  // The screen is cleared before each menu: the last one stands alone.
  EXPECT_EQ(Row(2), "Select Desired Installation (5.25\" Disks)");
}

}  // namespace
}  // namespace install
