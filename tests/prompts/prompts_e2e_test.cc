// prompts from end to end in a terminal: labels made by qxtool, keys typed as a terminal sends
// them, job files checked byte for byte. Most tests put a catalogue in the working directory
// whose message N reads [N] and whose letters are J and X, so the screen shows which message
// stands where and which letters answer; one test runs with the shipped catalogue.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/testing/numbered_catalogue.h"
#include "formats/testing/job_builder.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/road.h"
#include "tests/harness/terminal_session.h"

namespace harness {
namespace {

using host::testing::ScratchDir;

using std::string;

using formats::testing::DosLines;
using formats::testing::JobBytes;

// The tests' PROMPTS.MSG: 46 lines, message N reading [N].
string NumberedCatalogue() { return DosLines(console::testing::NumberedMessages("JX", 46)); }

string FieldLine(int i, const string& code = "C39", const string& m1 = "0.00",
                 const string& m2 = "0.00") {
  return "[11]" + std::to_string(i) + "[12]" + code + "[13]" + m1 + "[14]" + m2 + "[15]";
}

class PromptsE2E : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Write("PROMPTS.MSG", NumberedCatalogue()); }

  /// Makes the label file `name` from a qxtool description.
  void MakeLabel(const string& name, const string& description) {
    dir_.Write(name + ".txt", description);
    StreamResult made = RunStream(BinPath("qxtool"),
                                  {"label", "make", dir_.File(name + ".txt"), dir_.File(name)}, "");
    ASSERT_EQ(made.exit_code, 0) << made.output;
  }
  std::unique_ptr<TerminalSession> Start(std::vector<string> args, TermSize size = {80, 25}) {
    return std::make_unique<TerminalSession>(
        BinPath("prompts"),
        SessionOptions{.args = args, .cwd = dir_.path(), .rows = size.rows, .cols = size.cols});
  }
  /// Waits for the text, then types the keys.
  static void At(TerminalSession& s, const string& text, const string& keys) {
    ASSERT_TRUE(s.WaitForText(text)) << "waiting for " << text << "\n" << s.ScreenText();
    s.TypeText(keys);
  }
  static void Enter(TerminalSession& s) { s.Type(key::kEnter); }
  static void Esc(TerminalSession& s) { s.Type(key::kEsc); }
  static void Finished(TerminalSession& s, const string& last_text) {
    ASSERT_TRUE(s.WaitForText(last_text)) << s.ScreenText();
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
  }

  ScratchDir dir_;
};

// Fields 2 to 8 are excluded by the skip rules; 9 to 12 are their near misses; 13 to 16 are
// serial fields answered with each letter and left with Esc.
const char kSkipRulesLabel[] = R"(fill 11
field C39 text "A1" measure1 1.5 measure2 0.25
field C39 options "D" text "x"
field E13 options "2F" text "x"
field "   " text "@NAME@"
field HED text "Title"
field NOT text "note"
field HZL
field VTL
field hed text "lower"
field C39 options "df" text "x"
field "   " text "@"
field "   " text "NAME@"
field "   " text "LOT !0001!"
field "   " text "!1!"
field "   " text "A!2!"
field "   " text "B!!"
)";

TEST_F(PromptsE2E, NewJobOverEverySkipRule) {
  MakeLabel("SHIP.LBL", kSkipRulesLabel);
  string label_before = dir_.Read("SHIP.LBL");
  auto s = Start({"SHIP.LBL", "SHIP.JOB"});
  At(*s, "[6]", "");
  At(*s, "[7]", "");
  Enter(*s);  // the empty answer writes the label back unchanged and asks again
  At(*s, "[7]\n[7]", "");
  s->TypeText("SHIP.DAT");
  Enter(*s);
  At(*s, "[10]", "/X /Y");
  Enter(*s);
  At(*s, "[23]65[24]", "");
  At(*s, "[25]16[27]", "");
  At(*s, FieldLine(1, "C39", "1.50", "0.25"), "");
  Enter(*s);  // an empty prompt is refused
  At(*s, "[21]", "Part number");
  Enter(*s);
  for (int i = 2; i <= 8; ++i) At(*s, "[11]" + std::to_string(i) + "[28]", "");
  At(*s, FieldLine(9, "hed"), "Lower code");
  Enter(*s);
  At(*s, FieldLine(10), "Small letters");
  Enter(*s);
  At(*s, FieldLine(11, "   "), "At sign");
  Enter(*s);
  At(*s, FieldLine(12, "   "), "Trailing at");
  Enter(*s);
  At(*s, "[16]LOT !0001![17]", "yX");  // Y is no letter of this catalogue
  At(*s, "[16]!1![17]", "j");
  At(*s, "[19]", "Serial");
  Enter(*s);
  At(*s, "[16]A!2![17]", "J");
  At(*s, FieldLine(15, "   ") + "\n[16]A!2![17]\n[18]J\n[19]\n>", "");
  Enter(*s);
  At(*s, "[21][22]", "");
  Esc(*s);  // leaves the serial field without a prompt
  At(*s, "[16]B!![17]", "J");
  At(*s, FieldLine(16, "   ") + "\n[16]B!![17]\n[18]J\n[19]\n>", "");
  s->TypeText("Kept");
  Esc(*s);  // Esc keeps what was typed
  At(*s, "[33]", "");
  string review = s->ScreenText();
  EXPECT_NE(review.find("[29][32]/X /Y[17]"), string::npos) << review;
  EXPECT_NE(review.find("[30] 1[31][32]Part number[17]"), string::npos) << review;
  EXPECT_NE(review.find("[30]14[31][32]Serial[17]"), string::npos) << review;
  EXPECT_EQ(review.find("[30]13[31]"), string::npos) << review;
  EXPECT_EQ(review.find("[30]15[31]"), string::npos) << review;
  Enter(*s);
  At(*s, "[42]", "");
  At(*s, "[43]", "xjy");  // the option questions take Y and N only
  At(*s, "[45]", "n");
  Finished(*s, "[39]SHIP.JOB[40]");

  EXPECT_EQ(dir_.Read("SHIP.JOB"),
            JobBytes("SHIP.LBL",
                     {"/X /Y", "Part number", "", "", "", "", "", "", "", "Lower code",
                      "Small letters", "At sign", "Trailing at", "", "Serial", "", "Kept"},
                     'N', 'Y'));
  string label_after = dir_.Read("SHIP.LBL");
  ASSERT_EQ(label_after.size(), label_before.size());
  EXPECT_EQ(label_after.substr(0, 9), label_before.substr(0, 9));
  EXPECT_EQ(label_after.substr(9, 9), "\x08SHIP.DAT");
  EXPECT_EQ(label_after.substr(76), label_before.substr(76));
}

TEST_F(PromptsE2E, ReviewOverThreePagesWithFortyFivePrompts) {
  string description = "datafile D.DAT\n";
  for (int i = 1; i <= 45; ++i) description += "field C39 text \"v\"\n";
  MakeLabel("L.LBL", description);
  auto s = Start({"L.LBL"});
  At(*s, "[10]", "");
  Enter(*s);
  for (int i = 1; i <= 45; ++i) {
    At(*s, FieldLine(i), "P" + std::to_string(i));
    Enter(*s);
  }
  At(*s, "[33]", "");
  EXPECT_EQ(s->RowText(1), "[29][32][17]");
  EXPECT_EQ(s->RowText(20), "[30]19[31][32]P19[17]");
  s->TypeText("7");  // a listed field, then the same page again
  Enter(*s);
  At(*s, FieldLine(7), "");
  At(*s, ">P7", "");
  s->Type(key::kBackspace);
  s->TypeText("seven");
  Enter(*s);
  At(*s, "[30] 7[31][32]Pseven[17]", "75");  // a field the label does not have
  Enter(*s);
  At(*s, FieldLine(75, string(3, ' ')), "Hidden");  // its all-zero entry reads as blanks
  Enter(*s);
  At(*s, "[30] 7[31][32]Pseven[17]", "");
  EXPECT_EQ(s->ScreenText().find("Hidden[17]"), string::npos);
  Esc(*s);  // next page
  At(*s, "[30]39[31][32]P39[17]", "");
  EXPECT_EQ(s->RowText(1), "[30]20[31][32]P20[17]");
  s->TypeText("0");
  Enter(*s);
  At(*s, "[30]45[31][32]P45[17]", "");
  EXPECT_EQ(s->RowText(1), "[30]40[31][32]P40[17]");
  s->TypeText("-1");
  Enter(*s);
  At(*s, "[45]", "Y");
  At(*s, "[34]", "L.JOB");
  Enter(*s);
  Finished(*s, "[39]L.JOB[40]");
  EXPECT_FALSE(s->ScreenText().find("[43]") != string::npos);

  std::vector<string> prompts = {""};
  for (int i = 1; i <= 45; ++i) prompts.push_back(i == 7 ? "Pseven" : "P" + std::to_string(i));
  EXPECT_EQ(dir_.Read("L.JOB"), JobBytes("L.LBL", prompts, 'Y', 'N'));
}

TEST_F(PromptsE2E, EditModeWithTheSwitchInAnyPosition) {
  const string job = JobBytes("C:\\LABELS\\SHIP.LBL", {"/Q", "One", "", "Three"}, 'Y', 'Y');
  struct Case {
    std::vector<string> args;
  };
  const Case cases[] = {
      {{"/e", "JOB"}},
      {{"JOB", "/E"}},
      {{"NOLABEL", "JOB", "/e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    dir_.Write("JOB", job);
    auto s = Start(c.args);
    At(*s, "[33]", "");
    EXPECT_NE(s->ScreenText().find("[30] 3[31][32]Three[17]"), string::npos);
    s->TypeText("2");
    Enter(*s);
    At(*s, FieldLine(2, string(3, ' ')), "Two");  // nothing of the label is read
    Enter(*s);
    At(*s, "[30] 2[31][32]Two[17]", "");
    Enter(*s);
    At(*s, "[45]", "N");  // no serial field is known: no increments question, the job's kept
    At(*s, "[35]JOB[36]", "J");
    Finished(*s, "[39]JOB[40]");
    EXPECT_EQ(s->ScreenText().find("[6]"), string::npos);
    EXPECT_EQ(dir_.Read("JOB"),
              JobBytes("C:\\LABELS\\SHIP.LBL", {"/Q", "One", "Two", "Three"}, 'N', 'Y'));
  }
}

TEST_F(PromptsE2E, LoadRetriesAfterMissingFileAndBadCount) {
  dir_.Write("BAD", DosLines({"L.LBL", "3x", "Y"}));
  dir_.Write("GOOD", JobBytes("L.LBL", {"", "Name"}));
  auto s = Start({"/E"});
  At(*s, "[46]", "NONE");
  Enter(*s);
  At(*s, "[8][46]", "BAD");
  Enter(*s);
  At(*s, "[38]BAD[4]", "");
  At(*s, "[41]", "J");
  At(*s, "[41]J", "GOOD");
  Enter(*s);
  At(*s, "[30] 1[31][32]Name[17]", "");
  Enter(*s);
  At(*s, "[45]", "y");
  At(*s, "[34]", "NEW");  // asked again for the save
  Enter(*s);
  Finished(*s, "[39]NEW[40]");
  EXPECT_EQ(dir_.Read("NEW"), JobBytes("L.LBL", {"", "Name"}, 'Y', 'N'));
  EXPECT_EQ(dir_.Read("GOOD"), JobBytes("L.LBL", {"", "Name"}));
}

TEST_F(PromptsE2E, OverwriteQuestionAndRetryAfterAMissingDirectory) {
  MakeLabel("L.LBL", "datafile D.DAT\nfield C39 text \"v\"\n");
  dir_.Write("OLD", "old job\r\n");
  auto s = Start({"L.LBL", "OLD"});
  At(*s, "[10]", "");
  Enter(*s);
  At(*s, FieldLine(1), "Value");
  Enter(*s);
  At(*s, "[33]", "");
  Enter(*s);
  At(*s, "[45]", "n");
  At(*s, "[35]OLD[36]", "X");  // keep the old job: another name
  At(*s, "[34]", "NODIR/JOB");
  Enter(*s);
  At(*s, "[37]NODIR/JOB[4]", "");
  At(*s, "[41]", "J");
  At(*s, "[34]", "OLD");
  Enter(*s);
  At(*s, "[35]OLD[36]", "J");
  Finished(*s, "[39]OLD[40]");
  EXPECT_EQ(dir_.Read("OLD"), JobBytes("L.LBL", {"", "Value"}));
}

TEST_F(PromptsE2E, NoAtTheRetryEndsWithoutAJob) {
  MakeLabel("L.LBL", "datafile D.DAT\nfield HED text \"v\"\n");
  auto s = Start({"L.LBL", "NODIR/JOB"});
  At(*s, "[10]", "");
  Enter(*s);
  At(*s, "[33]", "");
  Enter(*s);
  At(*s, "[45]", "n");
  At(*s, "[41]", "X");
  ASSERT_TRUE(s->WaitForText("[41]X")) << s->ScreenText();
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(PromptsE2E, LabelThatCannotBeOpenedEndsTheRun) {
  auto s = Start({});
  At(*s, "[2]", "MISSING.LBL");
  Enter(*s);
  Finished(*s, "[3]MISSING.LBL[4]");
}

TEST_F(PromptsE2E, ShippedCatalogueRunsANewJob) {
  std::remove(dir_.File("PROMPTS.MSG").c_str());  // the catalogue beside the program, then
  MakeLabel("L.LBL", "field C39 text \"v\" measure1 2 measure2 0.5\n");
  auto s = Start({});
  At(*s, "Label file name:", "L.LBL");
  Enter(*s);
  At(*s, "Data file name for this label:", "L.DAT");
  Enter(*s);
  At(*s, "Launch options", "");
  Enter(*s);
  At(*s, "Field 1: object C39, measures 2.00 x 0.50.", "Part");
  Enter(*s);
  At(*s, "Field number to change (Enter to go on):", "");  // the last page: Enter ends it
  Enter(*s);
  At(*s, "(Y/N)?", "y");
  At(*s, "Save the job as:", "L.JOB");
  Enter(*s);
  Finished(*s, "The job was saved as \"L.JOB\".");
  EXPECT_EQ(dir_.Read("L.JOB"), JobBytes("L.LBL", {"", "Part"}, 'Y', 'N'));
}

TEST_F(PromptsE2E, CtrlCInThePromptWalkLeavesTheOldJobAndTheTerminal) {
  MakeLabel("L.LBL", "datafile D.DAT\nfield C39 text \"v\"\n");
  dir_.Write("JOB", "old job\r\n");
  auto s = Start({"L.LBL", "JOB"});
  At(*s, "[10]", "");
  Enter(*s);
  At(*s, FieldLine(1), "half a prompt");
  s->Type(key::kCtrlC);
  ASSERT_TRUE(s->WaitForText("^C")) << s->ScreenText();
  EXPECT_EQ(s->WaitForExit(), 255);
  EXPECT_EQ(s->TerminalModes(), s->InitialTerminalModes());
  EXPECT_EQ(dir_.Read("JOB"), "old job\r\n");
}

// The supervisor builds the demo's job and the operator runs it: runqx reads what prompts wrote.
TEST_F(PromptsE2E, DemoJobBuiltWithPromptsRunsInRunqx) {
  std::remove(dir_.File("PROMPTS.MSG").c_str());
  StreamResult made =
      RunStream(BinPath("qxtool"),
                {"label", "make", SourcePath("demo/demo-label.txt"), dir_.File("DEMO.LBL")}, "");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  std::filesystem::copy_file(BinPath("qxstandin"), dir_.File("QX.EXE"));

  auto s = Start({"DEMO.LBL", "SUPER.JOB"});
  At(*s, "Launch options", "/X");
  Enter(*s);
  At(*s, "Field 1: object .10", "Customer:");
  Enter(*s);
  At(*s, "Give this field an operator prompt (Y/N)?", "y");
  At(*s, "(Esc on an empty line for none):", "Lot:");  // Esc keeps a typed text
  Enter(*s);
  At(*s, "Field 3: object C39", "Part:");
  Enter(*s);
  At(*s, "Field 4: object UPA", "Article:");
  Enter(*s);
  At(*s, "Field number to change", "");
  Enter(*s);
  At(*s, "increment step and a duplicate count (Y/N)?", "y");
  At(*s, "Ask that question after every batch (Y/N)?", "n");
  Finished(*s, "The job was saved as \"SUPER.JOB\".");
  EXPECT_EQ(dir_.Read("SUPER.JOB"),
            JobBytes("DEMO.LBL", {"/X", "Customer:", "Lot:", "Part:", "Article:", ""}, 'N', 'Y'));

  TerminalSession r(BinPath("runqx"),
                    SessionOptions{.args = {"SUPER.JOB"},
                                   .cwd = dir_.path(),
                                   .env = {{"QXSTANDIN_LOG", dir_.File("standin.log")}}});
  At(r, "Customer: ACME TOOLS LTD", "");
  Enter(r);
  At(r, "Change the serial number (Y/N)?", "n");
  At(r, "Part: PART-100", "");
  Enter(r);
  At(r, "Article: 0123456789012", "");
  Enter(r);
  At(r, "Number of a field to change", "");
  Enter(r);
  At(r, "Number of labels", "2");
  Enter(r);
  At(r, "Serial number step", "");  // asked: the job turned the increments on
  Enter(r);
  At(r, "Labels per serial number", "");
  Enter(r);
  At(r, "Another batch (Y/N)?", "n");  // no double-bar question: the job turned it off
  At(r, "Press Enter to leave the label program.", "");
  Enter(r);
  EXPECT_EQ(r.WaitForExit(), 0);
  EXPECT_EQ(r.ScreenText().find("double bar"), string::npos);
  EXPECT_NE(dir_.Read("standin.log").find("Command tail: \" /X DEMO.LBL\""), string::npos)
      << dir_.Read("standin.log");
  EXPECT_NE(dir_.Read("DEMO.DAT").find(":INCSTEP:1\r\n"), string::npos) << dir_.Read("DEMO.DAT");
}

// The demo's job with the shipped catalogue at every size, the window resized on the way: the
// review page's first row (the launch options) is on the terminal too.
TEST_F(PromptsE2E, TheRoadAtEverySizeWithResizesOnTheWay) {
  constexpr int kRowsNeeded = 22;
  std::remove(dir_.File("PROMPTS.MSG").c_str());
  StreamResult made =
      RunStream(BinPath("qxtool"),
                {"label", "make", SourcePath("demo/demo-label.txt"), dir_.File("DEMO.LBL")}, "");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const string enter = key::kEnter;
  auto typed = [&](const string& text) {
    std::vector<string> keys;
    for (char c : text) keys.emplace_back(1, c);
    keys.push_back(enter);
    return keys;
  };
  const std::vector<RoadStop> road = {
      {"Launch options for the label program (Enter for none):", {}, typed("/X")},
      {">", {"Field 1: object .10", "Type the prompt the operator will see:"}, typed("Customer:")},
      {"Give this field an operator prompt (Y/N)?", {"text \"LOT !0001!\""}, {"y"}},
      {">", {"(Esc on an empty line for none):"}, typed("Lot:")},
      {">", {"Field 3: object C39"}, typed("Part:")},
      {">", {"Field 4: object UPA"}, typed("Article:")},
      {"Field number to change (Enter to go on):",
       {"Launch options: \"/X\"", "Field  1      : \"Customer:\"", "Field  4      : \"Article:\""},
       {enter}},
      {"increment step and a duplicate count (Y/N)?", {}, {"y"}},
      {"Ask that question after every batch (Y/N)?", {}, {"n"}},
  };
  for (const TermSize size : kTermSizes) {
    SCOPED_TRACE(::testing::Message() << "started at " << size.cols << "x" << size.rows);
    std::remove(dir_.File("SUPER.JOB").c_str());
    auto s = Start({"DEMO.LBL", "SUPER.JOB"}, size);
    // Keys typed on the notice would answer a yes/no question or end an entry.
    ASSERT_TRUE(DriveRoad(*s, road, ResizesOnTheWay(road.size(), size, kRowsNeeded), kRowsNeeded,
                          {"n", enter}));
    Finished(*s, "The job was saved as \"SUPER.JOB\".");
    EXPECT_EQ(dir_.Read("SUPER.JOB"),
              JobBytes("DEMO.LBL", {"/X", "Customer:", "Lot:", "Part:", "Article:", ""}, 'N', 'Y'));
  }
}

}  // namespace
}  // namespace harness
