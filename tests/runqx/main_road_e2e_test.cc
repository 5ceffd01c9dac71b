// The operator's whole road in a terminal: the demo label over two batches, and a long label
// whose review takes two pages.
#include "tests/runqx/runqx_fixture.h"

namespace runqx_e2e {
namespace {

class MainRoad : public RunqxSession {
 protected:
  // demo/run-demo as `make demo` starts it, on its scratch copy in the scratch directory.
  void StartDemo(int rows) {
    harness::SessionOptions o;
    std::string bin = harness::BinPath("runqx");
    o.env["QX_BIN_DIR"] = bin.substr(0, bin.rfind('/'));
    o.env["QX_DEMO_DIR"] = dir_.File("demo");
    o.rows = rows;
    s_ = std::make_unique<TerminalSession>(harness::SourcePath("demo/run-demo"), o);
  }
};

TEST_F(MainRoad, TwoBatchesOnTheDemoLabel) {
  UseDemo();
  Start({"DEMO.JOB", "/K", "/x", "/6", "/s"});

  // Batch 1. The designed text is the default and Enter keeps it.
  Answer("Customer name: ACME TOOLS LTD", "");
  AtPrompt("Change the serial number (Y/N)?");
  EXPECT_NE(s_->RowText(s_->CursorRow() - 1).find("LOT !0001!"), std::string::npos);
  s_->Type("y");
  AtPrompt("Lot number: LOT !0001!");
  Enter("LOT !100!");
  // Code 39 takes no small letters; the refused value is offered again.
  Answer("Part number (Code 39, capitals): PART-100", "part-7");
  Shows("Not accepted for C39: use only these characters:");
  Shows("  A-Z 0-9 $ % + - . / and the blank");
  Answer("Part number (Code 39, capitals): part-7", "PART-7");
  // UPC-A with a 2-digit add-on takes 13 digits.
  Answer("Article number (UPC-A, 11 digits + 2): 0123456789012", "01234567890");
  Shows("Not accepted for UPA+2: the value must have 13 characters.");
  Answer("Article number (UPC-A, 11 digits + 2): 01234567890", "0369000012345");

  // The review: one page of four fields; field 1 entered again from it.
  AtPrompt("Number of a field to change, or Enter to go on:");
  EXPECT_EQ(s_->RowText(1), "Field  1: ACME TOOLS LTD");
  EXPECT_EQ(s_->RowText(2), "Field  2: LOT !0100!");
  EXPECT_EQ(s_->RowText(3), "Field  3: PART-7");
  EXPECT_EQ(s_->RowText(4), "Field  4: 0369000012345");
  EXPECT_EQ(s_->RowText(5), "");
  Enter("1");
  Answer("Customer name: ACME TOOLS LTD", "ACME & SONS");
  AtPrompt("Number of a field to change, or Enter to go on:");
  EXPECT_EQ(s_->RowText(1), "Field  1: ACME & SONS");
  s_->Type(key::kEnter);

  // Quantity with "@", step and duplicates (0 duplicates asked again), the double bar.
  Answer("Number of labels (Enter for 1):", "25@3");
  Answer("Serial number step (Enter for 1):", "2");
  Answer("Labels per serial number (Enter for 1):", "0");
  Shows("The count must be 1 or more.");
  Answer("Labels per serial number (Enter for 1):", "5");
  Shows("Serial numbering set for this batch.");
  AtPrompt("Finish this batch with a double bar (Y/N)?");
  s_->Type("y");
  AtPrompt("Another batch (Y/N)?");
  s_->Type("y");

  // Batch 2: the previous values are the defaults; Esc ends an entry like Enter; the serial
  // number moved by (25 div 5) x 2 = 10.
  AtPrompt("Customer name: ACME & SONS");
  s_->Type(key::kEsc);
  AtPrompt("Change the serial number (Y/N)?");
  EXPECT_EQ(s_->RowText(s_->CursorRow() - 1), "LOT !0110!");
  s_->Type("n");
  Answer("Part number (Code 39, capitals): PART-7", "");
  Answer("Article number (UPC-A, 11 digits + 2): 0369000012345", "");
  AtPrompt("Number of a field to change, or Enter to go on:");
  EXPECT_EQ(s_->RowText(2), "Field  2: LOT !0110!");
  s_->Type(key::kEnter);
  Answer("Number of labels (Enter for 1):", "");
  Answer("Serial number step (Enter for 1):", "");
  Answer("Labels per serial number (Enter for 1):", "");
  AtPrompt("Finish this batch with a double bar (Y/N)?");
  s_->Type("n");
  AtPrompt("Another batch (Y/N)?");
  s_->Type("n");

  AtPrompt("Press Enter to leave the label program.");
  EXPECT_NE(s_->Output().find("Data file \"DEMO.DAT\" is complete. Starting the label program."),
            std::string::npos);
  s_->Type(key::kEnter);
  EXPECT_EQ(s_->WaitForExit(), 0);

  EXPECT_EQ(dir_.Read("DEMO.DAT"), DosLines({
                                       "\"##25##\"",
                                       "\"@@3@@\"",
                                       ":INCSTEP:2",
                                       ":INCDUPES:5",
                                       ":DATA:2:LOT !0100!",
                                       "\"ACME & SONS\"",
                                       "\"PART-7\"",
                                       "\"0369000012345\"",
                                       "||",
                                       "\"##1##\"",
                                       ":INCSTEP:1",
                                       ":INCDUPES:1",
                                       "\"ACME & SONS\"",
                                       "\"PART-7\"",
                                       "\"0369000012345\"",
                                   }));
  // QX.EXE was started once, with the label file name and the exact switches handed on.
  std::string log = dir_.Read("standin.log");
  EXPECT_NE(log.find("Command tail: \" DEMO.LBL /K /6\" (15 characters)"), std::string::npos)
      << log;
  EXPECT_NE(log.find("serial      field 2 starts at LOT !0100!"), std::string::npos) << log;
  EXPECT_EQ(log.find("qxstandin", 1), std::string::npos) << "started more than once";
}

// The first thing a newcomer types is a customer name in small letters. Its refusal lists the
// characters a text field takes, each line within the 80 columns.
TEST_F(MainRoad, ARefusedCustomerNameSaysWhichCharactersTheFieldTakes) {
  UseDemo();
  Start({"DEMO.JOB"});
  Answer("Customer name: ACME TOOLS LTD", "Globex Corp");
  Shows(
      "Not accepted for .10: use only these characters:\n"
      "  A-Z 0-9 d \u00d1 ! \" # $ % & ' ( ) + , - . / : < = \\ and the blank\n"
      "  .50 and .5T take no \\\n");
  Answer("Customer name: Globex Corp", "GLOBEX CORP");
  AtPrompt("Change the serial number (Y/N)?");
}

// The demo as a newcomer starts it, in an 80 x 24 terminal: the whole guide, which says what
// each field takes, stays on the screen, one row a line.
TEST_F(MainRoad, TheDemoGuideFitsAnEightyByTwentyFourTerminal) {
  StartDemo(24);
  Shows("Press Enter to start.");
  EXPECT_EQ(s_->RowText(1).rfind("runqx demo: ", 0), 0u) << s_->ScreenText();
  EXPECT_EQ(s_->RowText(s_->CursorRow() - 1), "Press Enter to start.");
  EXPECT_EQ(s_->CursorRow(), 23) << "a guide line took more than one row:\n" << s_->ScreenText();
  for (const char* told : {"- Customer name, a text field: capital letters, digits, blanks, ",
                           "- Part number, Code 39: capital letters, digits, blanks and ",
                           "- Article number, UPC-A with a 2-digit add-on: exactly 13 digits.",
                           "in 25@3 the \"@3\" goes on to QX.EXE", "a double bar?"}) {
    Shows(told);
  }
}

// Ctrl-C, the way the guide offers to stop, ends the demo as a success (make reports no
// error), with the batches kept so far shown.
TEST_F(MainRoad, CtrlCEndsTheDemoWithTheBatchesKept) {
  StartDemo(25);
  Shows("Press Enter to start.");
  s_->TypeLine("");
  Answer("Customer name: ACME TOOLS LTD", "");
  AtPrompt("Change the serial number (Y/N)?");
  s_->Type("n");
  Answer("Part number (Code 39, capitals): PART-100", "");
  Answer("Article number (UPC-A, 11 digits + 2): 0123456789012", "");
  Answer("Number of a field to change, or Enter to go on:", "");
  Answer("Number of labels (Enter for 1):", "25@3");
  Answer("Serial number step (Enter for 1):", "");
  Answer("Labels per serial number (Enter for 1):", "");
  AtPrompt("Finish this batch with a double bar (Y/N)?");
  s_->Type("y");
  AtPrompt("Another batch (Y/N)?");
  s_->Type("y");
  AtPrompt("Customer name: ACME TOOLS LTD");
  s_->Type(key::kCtrlC);
  EXPECT_EQ(s_->WaitForExit(), 0) << s_->ScreenText();
  Shows("Stopped with Ctrl-C: runqx ended at once and QX.EXE was not started.");
  Shows("  \"@@3@@\"");
  Shows("  ||");
  EXPECT_EQ(dir_.Read("demo/DEMO.DAT"),
            DosLines({"\"##25##\"", "\"@@3@@\"", ":INCSTEP:1", ":INCDUPES:1", "\"ACME TOOLS LTD\"",
                      "\"PART-100\"", "\"0123456789012\"", "||"}));
}

// A label of 26 fields, all prompted but field 13, and field 27 not in the job.
std::string LongLabel() {
  std::string d = "fill 11\ndatafile LONG.DAT\n";
  for (int i = 1; i <= 27; ++i) d += "field PIC text \"VALUE " + std::to_string(i) + "\"\n";
  return d;
}

TEST_F(MainRoad, ReviewOfTwentyFivePromptedFieldsTakesTwoPages) {
  MakeLabel("LONG.LBL", LongLabel());
  std::vector<std::string> prompts = {"/X"};
  for (int i = 1; i <= 26; ++i) prompts.push_back(i == 13 ? "" : "F" + std::to_string(i) + ":");
  dir_.Write("LONG.JOB", JobBytes("LONG.LBL", prompts));
  Start({"LONG.JOB"});
  for (int i = 1; i <= 26; ++i) {
    if (i == 13) continue;
    Answer("F" + std::to_string(i) + ": VALUE " + std::to_string(i), i == 26 ? "LAST" : "");
  }
  // Page 1: fields 1..21 without 13, twenty lines.
  AtPrompt("Number of a field to change, or Enter to go on:");
  EXPECT_EQ(s_->RowText(1), "Field  1: VALUE 1");
  EXPECT_EQ(s_->RowText(12), "Field 12: VALUE 12");
  EXPECT_EQ(s_->RowText(13), "Field 14: VALUE 14");
  EXPECT_EQ(s_->RowText(20), "Field 21: VALUE 21");
  EXPECT_EQ(s_->RowText(21), "");
  // 13 is not prompted: the same page again, nothing asked.
  Enter("13");
  ASSERT_TRUE(s_->WaitUntil([&] {
    return s_->RowText(22) == "Number of a field to change, or Enter to go on:";
  })) << s_->ScreenText();
  EXPECT_EQ(s_->RowText(13), "Field 14: VALUE 14");
  s_->Type(key::kEnter);
  // Page 2: the last five; 25 is entered again from it.
  ASSERT_TRUE(s_->WaitUntil([&] { return s_->RowText(1) == "Field 22: VALUE 22"; }))
      << s_->ScreenText();
  EXPECT_EQ(s_->RowText(5), "Field 26: LAST");
  Enter("25");
  Answer("F25: VALUE 25", "CHANGED");
  ASSERT_TRUE(s_->WaitUntil([&] { return s_->RowText(4) == "Field 25: CHANGED"; }))
      << s_->ScreenText();
  s_->Type(key::kEsc);  // Esc turns the page like Enter: past the last one
  Answer("Number of labels (Enter for 1):", "3");
  AtPrompt("Another batch (Y/N)?");
  s_->Type("n");
  LeaveStandIn();
  EXPECT_EQ(s_->WaitForExit(), 0);

  std::vector<std::string> expected = {"\"##3##\""};
  for (int i = 1; i <= 26; ++i) {
    if (i == 13) continue;
    expected.push_back(i == 25   ? "\"CHANGED\""
                       : i == 26 ? "\"LAST\""
                                 : "\"VALUE " + std::to_string(i) + "\"");
  }
  EXPECT_EQ(dir_.Read("LONG.DAT"), DosLines(expected));
  // The launch options come before the label file name.
  EXPECT_NE(dir_.Read("standin.log").find("Command tail: \" /X LONG.LBL\""), std::string::npos)
      << dir_.Read("standin.log");
}

}  // namespace
}  // namespace runqx_e2e
