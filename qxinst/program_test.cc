/*
 * Plays whole sessions of Main from queued keys and compares the files, screen and transcript they
 * leave. The cases cover leaving without saving, saving edited or chosen colours, and a save whose
 * file cannot be created.
 */
#include "qxinst/program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "qxinst/config_record.h"
#include "qxinst/scheme_list.h"
#include "qxinst/testing.h"

namespace qxinst {
namespace {

using namespace testing;

class ProgramTest : public QxinstTest {
 protected:
  // Main reads its messages from disk, so the catalogue must be there before a run.
  void SetUp() override { WriteTestCatalogue(machine_.root()); }
  std::string SavedColours() { return Read("QXCONFIG").substr(kColourTableOffset, 32); }
  static std::string Colours(ColourTable t) { return std::string(t.begin(), t.end()); }
};

TEST_F(ProgramTest, EscAndNoWritesNothing) {
  // One Esc leaves the editor. The second Esc and the q reach the question, which echoes neither
  // and waits for n.
  Keys({27, 27, 'q', 'n'});
  EXPECT_EQ(Run(Main), 0);
  EXPECT_FALSE(Exists("QXCONFIG"));
  EXPECT_FALSE(Exists("QXINST.DAT"));
  EXPECT_TRUE(Shown("\r\nSave? (Y/N)? N\r\n"));
  EXPECT_EQ(console().WhereX(), 1);
  EXPECT_EQ(console().WhereY(), 25);
  EXPECT_EQ(Chars(24, 1, 16), "Save? (Y/N)? N  ") << "the answer's line end scrolls once more";
}

TEST_F(ProgramTest, EditedColoursAreSaved) {
  Keys(kRight + std::vector<int>{27, 'y'});
  EXPECT_EQ(Run(Main), 0);
  ColourTable want = kColourDisplayTable;
  // Right steps the foreground from 15 round to 0 and keeps background 1, so 0x1F becomes 0x10.
  SlotAttr(want, 7) = 0x10;
  ConfigRecord r = DefaultConfigRecord();
  r[kSnowCheckOffset] = 1;
  std::copy(want.begin(), want.end(), r.begin() + kColourTableOffset);
  EXPECT_EQ(Read("QXCONFIG"), Bytes(r));
}

TEST_F(ProgramTest, SchemeChosenLastIsSaved) {
  struct Case {
    std::vector<int> keys;
    uint8_t slot7;
  } cases[] = {
      {{'f', 27, 'Y'}, 0x10},                                 // slot 2: as edited
      {{'f', 0, host::kScanUp, 27, 'Y'}, 0x1F},               // slot 1: as started
      {{'f', 'i', 0, host::kScanRight, 'f', 27, 'Y'}, 0x11},  // back and on editing
  };
  for (const Case& c : cases) {
    Restart();
    // A QXCONFIG left by the case before would change the starting colours.
    std::filesystem::remove(File("QXCONFIG"));
    Keys(kRight);
    Keys(c.keys);
    EXPECT_EQ(Run(Main), 0);
    ColourTable want = kColourDisplayTable;
    SlotAttr(want, 7) = c.slot7;
    EXPECT_EQ(SavedColours(), Colours(want));
    EXPECT_EQ(Read("QXINST.DAT").size(), kSchemeFileBytes);
  }
}

TEST_F(ProgramTest, SaveThatCannotCreateStillEndsNormally) {
  host::FaultPlan plan;
  plan.fail_at = 1;
  plan.error = host::kErrAccessDenied;
  // Every file operation before the save succeeds: count them on a run that answers no.
  Keys({27, 'n'});
  ASSERT_EQ(Run(Main), 0);
  // The run answering no stops just short of the save, so the next operation is the save's first:
  // after 12 operations, number 13 would fail.
  plan.fail_at = dos().FileOperationCount() + 1;
  Restart();
  dos().SetFaultPlan(plan);
  Keys({27, 'y'});
  EXPECT_EQ(Run(Main), 0);
  EXPECT_EQ(Chars(24, 1, 14), "M4 QXCONFIG M5");
  EXPECT_EQ(Chars(25, 1, 2), "M6");
  EXPECT_FALSE(Exists("QXCONFIG"));
}

}  // namespace
}  // namespace qxinst
