// The operator's road on the demo label in the terminals people use: every size, the window
// resized on the way, light and dark themes, and a terminal without cursor addressing.
#include "tests/harness/road.h"
#include "tests/runqx/runqx_fixture.h"

namespace runqx_e2e {
namespace {

using harness::RoadStop;

constexpr int kRowsNeeded = 22;

std::vector<RoadStop> DemoRoad() {
  const std::string enter = key::kEnter;
  std::vector<std::string> article;
  for (char c : std::string("0369000012345")) article.emplace_back(1, c);
  article.push_back(enter);
  return {
      {"Customer name: ACME TOOLS LTD", {}, {enter}},
      {"Change the serial number (Y/N)?", {"LOT !0001!"}, {"n"}},
      {"Part number (Code 39, capitals): PART-100", {"Customer name: ACME TOOLS LTD"}, {enter}},
      {"Article number (UPC-A, 11 digits + 2): 0123456789012", {}, article},
      {"Number of a field to change, or Enter to go on:",
       {"Field  1: ACME TOOLS LTD", "Field  2: LOT !0001!", "Field  3: PART-100",
        "Field  4: 0369000012345"},
       {enter}},
      {"Number of labels (Enter for 1):", {}, {"3", enter}},
      {"Serial number step (Enter for 1):", {}, {enter}},
      {"Labels per serial number (Enter for 1):", {}, {enter}},
      {"Finish this batch with a double bar (Y/N)?", {}, {"n"}},
      {"Another batch (Y/N)?", {}, {"n"}},
      {"Press Enter to leave the label program.", {}, {enter}, true},
  };
}

class TerminalSizes : public RunqxSession {};

TEST_F(TerminalSizes, TheDemoRoadAtEverySizeWithResizesOnTheWay) {
  UseDemo();
  const std::vector<RoadStop> road = DemoRoad();
  for (const harness::TermSize size : harness::kTermSizes) {
    SCOPED_TRACE(::testing::Message() << "started at " << size.cols << "x" << size.rows);
    std::filesystem::remove(dir_.File("DEMO.DAT"));
    StartIn({.rows = size.rows, .cols = size.cols}, {"DEMO.JOB"});
    ASSERT_TRUE(harness::DriveRoad(
        *s_, road, harness::ResizesOnTheWay(road.size(), size, kRowsNeeded), kRowsNeeded, {"y"}));
    EXPECT_EQ(s_->WaitForExit(), 0);
    // What the label program wrote stays: runqx goes on below it.
    EXPECT_NE(s_->ScreenText().find("Press Enter to leave the label program."), std::string::npos)
        << s_->ScreenText();
    const std::string data = dir_.Read("DEMO.DAT");
    EXPECT_NE(data.find("\"##3##\"\r\n"), std::string::npos) << data;
    EXPECT_EQ(data.find("||"), std::string::npos) << "a key typed on the notice was taken";
  }
}

TEST_F(TerminalSizes, AtEightyByTwentyFourTheFirstPromptIsOnTheFirstRow) {
  UseDemo();
  StartIn({.rows = 24}, {"DEMO.JOB"});
  AtPrompt("Customer name: ACME TOOLS LTD");
  EXPECT_EQ(s_->CursorRow(), 1);
  // Ten refused values push the first rows off the top: they go to the terminal's scrollback.
  Enter("");
  AtPrompt("Change the serial number (Y/N)?");
  s_->Type("n");
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(s_->WaitForInputWait());
    Enter("bad");
  }
  ASSERT_TRUE(s_->WaitForInputWait());
  AtPrompt("Part number (Code 39, capitals): bad");
  EXPECT_EQ(s_->CursorRow(), 24);
  const std::vector<std::string> gone = s_->Scrollback();
  ASSERT_FALSE(gone.empty());
  EXPECT_EQ(gone.front(), "Customer name: ACME TOOLS LTD");
}

// What a program writes while its notice is up is not lost: when it ends, the notice gives way
// to the screen's rows down to the cursor.
TEST_F(TerminalSizes, AReportWrittenWhileTheTerminalIsTooSmallIsShownAtTheEnd) {
  StartIn({.rows = 12, .cols = 40}, {"JOB1"});
  EXPECT_EQ(s_->WaitForExit(), 0);
  std::string screen = s_->ScreenText();
  EXPECT_EQ(screen.find("needs a terminal"), std::string::npos) << screen;
  for (size_t at = screen.find('\n'); at != std::string::npos; at = screen.find('\n'))
    screen.erase(at, 1);
  EXPECT_NE(screen.find("Cannot open the job file \"JOB1\"."), std::string::npos) << screen;
}

TEST_F(TerminalSizes, PlainTextKeepsTheTerminalsOwnColoursInEitherTheme) {
  for (const harness::Theme theme : {harness::Theme::kDark, harness::Theme::kLight}) {
    UseDemo();
    StartIn({.rows = 24, .theme = theme}, {"DEMO.JOB"});
    AtPrompt("Customer name: ACME TOOLS LTD");
    const harness::ScreenCell c = s_->Cell(1, 1);
    EXPECT_EQ(c.text, "C");
    EXPECT_EQ(c.fg, -1);
    EXPECT_EQ(c.bg, -1);
    EXPECT_NE(c.fg_rgb, c.bg_rgb);
    s_->Type(key::kCtrlC);
    EXPECT_EQ(s_->WaitForExit(), 255);
  }
}

// TERM=dumb: keys are read one at a time, so the yes/no answer needs no Enter (and no Enter
// is left over for the next entry); the editor's erasure is backspace, blank, backspace.
TEST_F(TerminalSizes, ATerminalWithoutCursorAddressingRunsTheRoadWithPlainOutput) {
  UseDemo();
  std::vector<RoadStop> road = DemoRoad();
  road[0].keys = {key::kBackspace, key::kBackspace, "X", key::kEnter};
  road[2].shown = {"Customer name: ACME TOOLS LX"};
  road[4].shown[0] = "Field  1: ACME TOOLS LX";
  StartIn({.term = "dumb"}, {"DEMO.JOB"});
  ASSERT_TRUE(harness::DriveRoad(*s_, road, {}, kRowsNeeded, {}));
  EXPECT_EQ(s_->WaitForExit(), 0);
  EXPECT_EQ(s_->Output().find('\x1b'), std::string::npos)
      << "an escape sequence on a dumb terminal";
  EXPECT_NE(s_->Output().find("Customer name: ACME TOOLS LTD\b \b\b \bX\r\n"), std::string::npos);
  EXPECT_EQ(s_->TerminalModes(), s_->InitialTerminalModes());
  const std::string data = dir_.Read("DEMO.DAT");
  EXPECT_NE(data.find("\"ACME TOOLS LX\""), std::string::npos) << data;
  EXPECT_EQ(data.find(":DATA:"), std::string::npos) << "the serial number was not changed";
}

}  // namespace
}  // namespace runqx_e2e
