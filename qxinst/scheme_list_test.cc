#include "qxinst/scheme_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/bytes.h"
#include "qxinst/testing.h"

namespace qxinst {
namespace {

using namespace testing;

// Tables differ in slot 7 alone, so that one attribute on the screen tells which table was drawn.
ColourTable Table(uint8_t slot7) {
  ColourTable t = kColourDisplayTable;
  SlotAttr(t, 7) = slot7;
  return t;
}

// Builds the file image: records of 73 bytes with nothing between them, slot 3 first, so slot k
// starts at (k - 3) * 73.
std::string Stored(const std::vector<ColourScheme>& schemes) {
  std::string s;
  for (const ColourScheme& c : schemes) s.append(c.begin(), c.end());
  return s;
}

class SchemeTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    st_->InitialColours = Table(0x1F);
    // The stored value is 0xAE; OpenSlots clears the blink bit, and slot 2 then shows 0x2E.
    st_->WorkingColours = Table(0x2E | kBlinkBit);  // as the editor leaves it
    st_->EditorMode = false;
  }
  // The keys go behind those already queued, so a test can queue a longer script first and pass
  // just the last key here.
  int List(const std::vector<int>& keys, const std::string& typed = "") {
    Keys(keys);
    Type(typed);
    st_->EditorMode = false;
    st_->ScreensDone = false;
    return Run(SchemeList);
  }
  // Slot k has its bar on row 2k - 1 and its name on row 2k, 40 columns wide between the markers
  // in columns 1 and 42.
  std::string Name(int k) { return Chars(2 * k, 2, 41); }
  bool MarkersAt(int k) {
    const host::Cell right{0x10, 0x7F}, left{0x11, 0x7F};
    return At(1, 2 * k - 1) == right && At(1, 2 * k) == right && At(42, 2 * k - 1) == left &&
           At(42, 2 * k) == left;
  }
  // The attribute of bar k's cell that shows slot 7.
  uint8_t BarSlot7(int k) {
    const WindowImage& bar = Image(*st_, kSchemeBarImage);
    for (int j = 0; j < bar[0]; ++j) {
      // The search goes by the code in the image, not by the screen: 0x3F marks the cells that
      // take slot 7's colour, whatever that colour is.
      if (bar[5 + 2 * j] == 0x3F) return At(bar[2] + j, 2 * k - 1).attr;
    }
    // No test expects colour 0, so a bar without such a cell fails the comparison.
    return 0;
  }
  static std::string Padded(const std::string& s) { return s + std::string(40 - s.size(), ' '); }
};

TEST_F(SchemeTest, FirstVisitCreatesTheFileFromTheStartingColours) {
  // With no keys the run ends inside the list, before the write on leaving; the file found below
  // therefore comes from LoadStoredSchemes.
  EXPECT_EQ(List({}), 255);
  EXPECT_EQ(Name(1), Padded("Start"));
  EXPECT_EQ(Name(2), Padded("Edited"));
  for (int k = 3; k <= 6; ++k) EXPECT_EQ(Name(k), Padded("Start"));
  EXPECT_EQ(At(2, 2).attr, 0x70);
  EXPECT_TRUE(MarkersAt(2));
  EXPECT_EQ(BarSlot7(1), 0x1F);
  EXPECT_EQ(BarSlot7(2), 0x2E) << "the editor's mark is cleared";
  const ColourScheme start = MakeScheme("Start", Table(0x1F));
  EXPECT_EQ(Read("QXINST.DAT"), Stored({start, start, start, start}))
      << "written when created, so that a break leaves a file the next visit can read";

  EXPECT_EQ(List({27}), -1);
  EXPECT_TRUE(st_->ScreensDone);
  // Esc sets EditorMode as well as ScreensDone, because the list's own loop looks at EditorMode
  // alone.
  EXPECT_TRUE(st_->EditorMode);
  EXPECT_EQ(Read("QXINST.DAT"), Stored({start, start, start, start}));
  EXPECT_EQ(st_->WorkingColours, Table(0x2E)) << "slot 2 chosen";
}

TEST_F(SchemeTest, DownAndUpWrapAndChooseTheColours) {
  struct Case {
    std::vector<int> keys;
    int k;
  } cases[] = {{kUp, 1},
               {kUp + kUp, 6},
               {kDown + kDown + kDown + kDown, 6},
               {kDown + kDown + kDown + kDown + kDown, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(List(c.keys), 255);
    EXPECT_TRUE(MarkersAt(c.k)) << c.k;
    for (int k = 1; k <= 6; ++k) {
      if (k != c.k) {
        // The old markers are overwritten with blanks before the slot changes, so no other slot
        // may still show one.
        EXPECT_EQ(At(1, 2 * k), (host::Cell{' ', 0x70})) << k;
      }
    }
  }
  EXPECT_EQ(List(kUp + std::vector<int>{'i'}), -1);
  EXPECT_TRUE(st_->EditorMode);
  EXPECT_FALSE(st_->ScreensDone);
  EXPECT_EQ(st_->WorkingColours, Table(0x1F)) << "slot 1's colours are the working colours";
  const auto [c7, r7] = SampleCellOfCode(*st_, 0x3F);
  EXPECT_EQ(At(c7, r7).attr, 0x1F);
}

TEST_F(SchemeTest, CopyIntoAUserSlotButNotIntoSlots1And2) {
  EXPECT_EQ(List({'c', 27}), -1);
  // The message starts where erasing slot 2's right marker left the cursor: row 4, just after
  // column 42. It also takes its colour, 0x70, from that erasing.
  EXPECT_EQ(Chars(4, 43, 50), "Not here");
  EXPECT_EQ(At(43, 4).attr, 0x70);
  EXPECT_EQ(DelayedMs(), 1000);

  // Slot 4 takes slot 2's colours (the edited ones), keeps its name, and is redrawn.
  EXPECT_EQ(List(kDown + kDown + std::vector<int>{'C', 27}), -1);
  const ColourScheme start = MakeScheme("Start", Table(0x1F));
  const ColourScheme copied = MakeScheme("Start", Table(0x2E));
  // Slot 4 is the second stored record. MakeScheme("Start", ...) fits here because copying
  // replaces the colours and leaves the name.
  EXPECT_EQ(Read("QXINST.DAT"), Stored({start, copied, start, start}));
  EXPECT_EQ(BarSlot7(4), 0x2E);
  EXPECT_EQ(st_->WorkingColours, Table(0x2E));
}

TEST_F(SchemeTest, RenameCutsTo40Characters) {
  const std::string long_name(45, 'L');
  // The script renames slot 3 with 45 letters, slot 4 with Enter alone, then goes up from 4 to 1
  // and renames that; the Esc passed to List ends it.
  Keys(kDown + std::vector<int>{'n'});
  Type(long_name + "\r");
  Keys(kDown + std::vector<int>{'N'});
  Type("\r");
  Keys(kUp + kUp + kUp + std::vector<int>{'N'});
  Type("Mine\r");
  EXPECT_EQ(List({27}), -1);
  EXPECT_EQ(Name(3), std::string(40, 'L'));
  EXPECT_EQ(At(43, 6).ch, ' ') << "the echo stays inside the name's row";
  EXPECT_EQ(Name(4), Padded(""));
  // Slot 1's new name lives on the screen and in memory during this visit; the file holds slots 3
  // to 6, so the name is not stored.
  EXPECT_EQ(Name(1), Padded("Mine"));
  const std::string dat = Read("QXINST.DAT");
  ASSERT_EQ(dat.size(), kSchemeFileBytes);
  const auto* bytes = reinterpret_cast<const uint8_t*>(dat.data());
  EXPECT_EQ(formats::GetText(bytes, 0, 40), std::string(40, 'L'));
  // Offsets 0, 73 and 146 are slots 3, 4 and 5; Enter alone stored an empty name, and slot 5 was
  // left as created.
  EXPECT_EQ(formats::GetText(bytes, 73, 40), "");
  EXPECT_EQ(formats::GetText(bytes, 146, 40), "Start");
}

TEST_F(SchemeTest, MarkersStayWhileANameIsTyped) {
  Keys(kDown + std::vector<int>{'n'});
  Type("abc");
  EXPECT_EQ(List({}), 255);
  // ChooseScheme skips the erasing for N, and the keys run out in the middle of the name, so slot
  // 3 still has its markers.
  EXPECT_TRUE(MarkersAt(3));
  EXPECT_EQ(Chars(6, 2, 5), "abc^");
}

TEST_F(SchemeTest, StoredSchemesAreReadAndExtraBytesKept) {
  const ColourScheme mine = MakeScheme("Mine", Table(0x4A));
  ColourScheme odd = MakeScheme("Odd", Table(0x5B));
  // Byte 0 is the length and "Odd" fills bytes 1 to 3, so byte 30 is unused name space. It
  // survives because records are copied whole, not rebuilt from name and colours.
  odd[30] = 0xEE;  // a byte after the name survives
  const std::string extra = "extra bytes beyond the four schemes";
  Write("QXINST.DAT", Stored({mine, odd, mine, mine}) + extra);
  // Two Downs from slot 2 reach slot 4, the second record, which is odd.
  EXPECT_EQ(List(kDown + kDown + std::vector<int>{27}), -1);
  EXPECT_EQ(st_->WorkingColours, Table(0x5B));
  EXPECT_EQ(Read("QXINST.DAT"), Stored({mine, odd, mine, mine}) + extra);
  EXPECT_EQ(Name(4), Padded("Odd"));
}

// Creating the file on the first visit, with each file operation failing in turn (a short
// write, then everything after it): the file is whole or absent, never a short one that every
// later visit would refuse, and no half-made file stays beside it.
TEST_F(SchemeTest, FailingDiskOnTheFirstVisitLeavesTheFileWholeOrAbsent) {
  const ColourScheme start = MakeScheme("Start", Table(0x1F));
  const std::string whole = Stored({start, start, start, start});
  ASSERT_EQ(List({27}), -1);
  // An undisturbed first visit gives the number of operations, so the loop below puts the fault at
  // each of them once.
  const long operations = dos().FileOperationCount();
  ASSERT_GT(operations, 0);
  for (long k = 1; k <= operations; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k));
    // Without this, a file left by the round before would turn the visit into an ordinary one that
    // reads it.
    std::filesystem::remove(File("QXINST.DAT"));
    // Counted from here, as on a machine just started.
    host::FaultPlan plan =
        host::FaultPlan::FailFrom(dos().FileOperationCount() + k, host::kErrDiskFull);
    plan.short_write = true;
    dos().SetFaultPlan(plan);
    const int code = List({27});
    // A visit either goes through or ends with the runtime error whose number is its exit code.
    EXPECT_TRUE(code == -1 || Shown("Runtime error " + std::to_string(code) + " at SchemeList."))
        << code;
    if (Exists("QXINST.DAT")) {
      EXPECT_EQ(Read("QXINST.DAT"), whole);
    }
    for (const auto& entry : std::filesystem::directory_iterator(machine_.root())) {
      // The finished file has no dot before its name and does not match, so a match is a leftover
      // of the replacement.
      EXPECT_EQ(entry.path().filename().string().find(".QXINST.DAT"), std::string::npos)
          << entry.path();
    }
  }
}

TEST_F(SchemeTest, ShortFileIsFatal) {
  // Four records take 4 * 73 = 292 bytes; 291 is the longest file that is still too short.
  Write("QXINST.DAT", std::string(291, '\0'));
  EXPECT_EQ(List({27}), 100);
  EXPECT_TRUE(Shown("Runtime error 100 at SchemeList."));
}

TEST_F(SchemeTest, FailuresKeepTheStoredSchemesWhole) {
  const ColourScheme mine = MakeScheme("Mine", Table(0x4A));
  // The tail checks that a failure keeps the bytes after the four schemes too.
  const std::string old = Stored({mine, mine, mine, mine}) + "tail";
  struct Case {
    const char* what;
    host::FaultPlan plan;
  };
  // The file there but failing to open is not a missing one; a failing write on leaving (the
  // copy key changed slot 3) leaves the old file, not half of the new one.
  host::FaultPlan short_write =
      host::FaultPlan::FailCall(1, host::kErrDiskFull, host::FileOp::kWrite);
  short_write.short_write = true;
  // The first close ends the reading of the old file, so the commit case fails the second one,
  // which belongs to the replacement.
  const Case cases[] = {
      {"open", host::FaultPlan::FailCall(1, host::kErrReadFault, host::FileOp::kOpen)},
      {"write", short_write},
      {"commit", host::FaultPlan::FailCall(2, host::kErrWriteFault, host::FileOp::kClose)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("QXINST.DAT", old);
    host::FaultPlan plan = c.plan;  // counted from here, as on a machine just started
    // The plans count from 1, but the count of operations runs on from case to case: after 3
    // opens, a plan for open 1 has to name open 4. Operations of the plan's own kind are counted.
    plan.fail_at += dos().FileOperationCount(plan.only);
    dos().SetFaultPlan(plan);
    ClearTranscript();
    // Down reaches slot 3 and C gives it slot 2's colours, so the bytes to be written differ from
    // the old ones and a partial write could not pass for them.
    const int code = List(kDown + std::vector<int>{'C', 27});
    EXPECT_EQ(code, c.plan.error);
    EXPECT_TRUE(Shown("Runtime error " + std::to_string(c.plan.error) + " at SchemeList."));
    EXPECT_EQ(Read("QXINST.DAT"), old);
    size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(machine_.root())) ++files;
    // The fixture's messages are set in memory, so no catalogue lies in this directory and
    // QXINST.DAT is the one file expected.
    EXPECT_EQ(files, 1u) << "no half-written file is left behind";
  }
}

TEST_F(SchemeTest, FailingFirstWriteLeavesNoFile) {
  host::FaultPlan plan = host::FaultPlan::FailCall(1, host::kErrDiskFull, host::FileOp::kWrite);
  plan.short_write = true;
  dos().SetFaultPlan(plan);
  // With no file to read, the first write is the one that creates it, before the list is drawn;
  // the queued Esc is not reached.
  EXPECT_EQ(List({27}), host::kErrDiskFull);
  EXPECT_FALSE(Exists("QXINST.DAT")) << "an empty or short file would be refused by every visit";
}

}  // namespace
}  // namespace qxinst
