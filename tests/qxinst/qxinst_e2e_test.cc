// qxinst in a terminal: the emulator's cells and colours after keys, and the files it leaves.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "host/testing/pc_colours.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/road.h"
#include "tests/harness/screen_colours.h"
#include "tests/harness/terminal_session.h"

namespace {

using harness::TerminalSession;
using host::testing::ScratchDir;
namespace key = harness::key;

using host::testing::kPcOn256;
using host::testing::kPcRgb;
constexpr int kBlue = kPcOn256[1], kRed = kPcOn256[4], kBlack = kPcOn256[0], kWhite = kPcOn256[15];

std::string Qxinst() { return harness::BinPath("qxinst"); }

std::string Shipped(const std::string& name) {
  ScratchDir none;
  std::ifstream in(harness::SourcePath("data/" + name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class QxinstE2eTest : public ::testing::Test {
 protected:
  // Starts qxinst in the test's directory and waits for the colour editor.
  void Start(std::map<std::string, std::string> env = {}) {
    env["QX_DELAY_SCALE"] = "10";  // the copy key's notice lasts 100 ms
    s = std::make_unique<TerminalSession>(Qxinst(),
                                          harness::SessionOptions{.cwd = dir.path(), .env = env});
    ASSERT_TRUE(s->WaitForText("Screen colours")) << s->ScreenText();
    ASSERT_TRUE(s->WaitForInputWait()) << s->ScreenText();
  }
  // Types the key, then waits until qxinst has answered it and waits for the next.
  void Press(const std::string& k, int times = 1) {
    for (int i = 0; i < times; ++i) s->Type(k);
    EXPECT_TRUE(s->WaitForInputWait()) << s->ScreenText();
  }
  // Esc in a menu, then the answer to the save question; returns the exit code.
  int Finish(const std::string& answer) {
    Press(key::kEsc);
    EXPECT_TRUE(s->WaitForText("(Y/N)?")) << s->ScreenText();
    s->Type(answer);
    return s->WaitForExit();
  }
  bool Marker(int col, int row) {
    return s->Cell(col, row).text == "\u25C4" && s->Cell(col + 1, row).text == "\u25BA";
  }
  std::string Bytes(const std::string& name) { return dir.Read(name); }

  ScratchDir dir;
  std::unique_ptr<TerminalSession> s;
};

// Sample cells: the frame of the sample's window (slot 7), its text (slot 3), the desk (slot 4).
constexpr int kFrameCol = 3, kFrameRow = 15;
constexpr int kTextCol = 5, kTextRow = 17;
constexpr int kDeskCol = 1, kDeskRow = 15;

TEST_F(QxinstE2eTest, FirstPassAndArrowWraps) {
  Start();
  EXPECT_TRUE(Marker(36, 4)) << s->ScreenText();
  harness::ScreenCell m = s->Cell(36, 4);
  EXPECT_TRUE(m.blink);
  EXPECT_EQ(m.fg, kWhite);
  EXPECT_EQ(m.bg, kBlue);
  harness::ScreenCell frame = s->Cell(kFrameCol, kFrameRow);
  EXPECT_EQ(frame.text, "\u2554");
  EXPECT_TRUE(frame.blink) << "slot 7 blinks in the sample";
  EXPECT_FALSE(s->Cell(kTextCol, kTextRow).blink);

  Press(key::kRight);  // foreground 15 -> 0
  EXPECT_TRUE(Marker(6, 4));
  // The cell left behind is the grid's own again: the marker glyphs in their colour, steady.
  EXPECT_TRUE(Marker(36, 4));
  EXPECT_FALSE(s->Cell(36, 4).blink);
  EXPECT_EQ(s->Cell(36, 4).fg, kWhite);
  EXPECT_TRUE(Marker(34, 4)) << "as every other cell of the grid";
  EXPECT_FALSE(s->Cell(34, 4).blink);
  EXPECT_EQ(s->Cell(kFrameCol, kFrameRow).fg, kBlack);
  Press(key::kPgUp);  // 10h -> 01h... background 1 - 1, foreground 0 + 1
  EXPECT_TRUE(Marker(8, 3));
  Press(key::kLeft);  // 00h
  Press(key::kHome);  // 00h -> 7Fh
  EXPECT_TRUE(Marker(36, 10));
  Press(key::kDown);  // background 7 -> 0
  EXPECT_TRUE(Marker(36, 3));
  EXPECT_EQ(Finish("n"), 0);
  EXPECT_FALSE(dir.Exists("QXCONFIG"));
  EXPECT_FALSE(dir.Exists("QXINST.DAT"));
}

TEST_F(QxinstE2eTest, SpaceOrderLinkedSlotRestoreAndSave) {
  Start();
  Press(" ", 3);  // 7 -> 6 -> 5 -> 3
  EXPECT_TRUE(Marker(28, 4)) << "slot 3 is 1Bh";
  EXPECT_TRUE(s->Cell(kTextCol, kTextRow).blink);
  Press(key::kDown, 3);
  Press(key::kRight, 3);  // 4Eh: yellow on red
  EXPECT_TRUE(Marker(34, 7));
  EXPECT_EQ(s->Cell(kTextCol, kTextRow).bg, kRed);
  EXPECT_EQ(s->Cell(kDeskCol, kDeskRow).bg, kRed) << "slot 4 follows slot 3 at once";
  EXPECT_EQ(s->Cell(kDeskCol, kDeskRow).fg, kRed);
  Press("r");
  EXPECT_EQ(s->Cell(kTextCol, kTextRow).bg, kBlue);
  EXPECT_EQ(s->Cell(kDeskCol, kDeskRow).bg, kRed) << "R leaves the linked slot";
  Press(key::kDown);  // 2Bh, slot 4 22h
  Press("X");
  EXPECT_EQ(s->Cell(kDeskCol, kDeskRow).bg, kBlue);
  Press(" ", 3);  // 3 -> 2 -> 1 -> 7
  EXPECT_TRUE(Marker(36, 4));
  Press(key::kRight);
  EXPECT_EQ(Finish("y"), 0);
  const std::string config = Bytes("QXCONFIG");
  ASSERT_EQ(config.size(), 407u);
  EXPECT_EQ(config.substr(0, 9), std::string("\x02U2\x81\0\0\0\0\0", 9));
  EXPECT_EQ(config.substr(187, 12), std::string("\0\0\0\0\x01\x01\x01\0\x01\0\x01\0", 12));
  EXPECT_EQ(config[293], 1);
  EXPECT_EQ(config.substr(294, 32),
            std::string("\x20\x0F\x2F\x7F\x31\x1B\x33\x11\x3A\x1D\x3E\x1A\x3F\x10", 14) +
                std::string(18, '\0'));
  EXPECT_EQ(config.find_first_not_of('\0', 326), std::string::npos);
}

TEST_F(QxinstE2eTest, SchemeListAddChooseRenameAndSave) {
  Start();
  Press(key::kRight);  // slot 7 = 10h: the colours being edited
  Press("f");
  ASSERT_TRUE(s->WaitForText("Colour schemes"));
  ASSERT_TRUE(s->WaitForInputWait());
  EXPECT_EQ(s->RowText(2), " Colours at start") << s->ScreenText();
  EXPECT_EQ(s->RowText(4).substr(0, 23), "\u25BAColours being edited");
  EXPECT_EQ(s->Cell(1, 3).text, "\u25BA");
  EXPECT_EQ(s->Cell(42, 4).text, "\u25C4");
  EXPECT_EQ(Bytes("QXINST.DAT").size(), 292u);

  Press(key::kUp);  // slot 1
  EXPECT_EQ(s->Cell(1, 1).text, "\u25BA");
  EXPECT_EQ(s->Cell(kFrameCol, kFrameRow).fg, kWhite) << "the sample shows slot 1";
  Press("c");
  EXPECT_TRUE(s->WaitForText("Copy into schemes 3 to 6 only"));
  ASSERT_TRUE(s->WaitForInputWait());  // the notice's pause is over
  Press(key::kUp);                     // slot 6
  EXPECT_EQ(s->Cell(1, 11).text, "\u25BA");
  Press(key::kDown);     // slot 1
  Press(key::kDown, 3);  // slot 4
  Press("C");            // slot 2's colours into slot 4
  EXPECT_EQ(s->Cell(kFrameCol, kFrameRow).fg, kBlack);
  Press("n");
  s->TypeText(std::string(41, 'A') + "BCDE");
  Press(key::kEnter);
  EXPECT_EQ(s->RowText(8).substr(0, 43), "\u25BA" + std::string(40, 'A'));
  Press("i");
  ASSERT_TRUE(s->WaitForText("Screen colours"));
  Press(key::kRight);  // slot 7 = 11h
  EXPECT_EQ(Finish("Y"), 0);

  const std::string dat = Bytes("QXINST.DAT");
  ASSERT_EQ(dat.size(), 292u);
  const std::string start =
      std::string(
          "\x10"
          "Colours at start",
          17) +
      std::string(24, '\0') +
      std::string("\x20\x0F\x2F\x7F\x31\x1B\x33\x11\x3A\x1D\x3E\x1A\x3F\x1F", 14) +
      std::string(18, '\0');
  EXPECT_EQ(dat.substr(0, 73), start);
  EXPECT_EQ(dat.substr(73, 41), std::string("\x28", 1) + std::string(40, 'A'));
  EXPECT_EQ(dat.substr(114, 14),
            std::string("\x20\x0F\x2F\x7F\x31\x1B\x33\x11\x3A\x1D\x3E\x1A\x3F\x10", 14));
  EXPECT_EQ(dat.substr(146), start + start);
  EXPECT_EQ(Bytes("QXCONFIG").substr(294 + 13, 1), "\x11");
}

TEST_F(QxinstE2eTest, SaveQuestionIgnoresOtherKeysAndReportsAFailedCreate) {
  Start();
  Press(key::kEsc);
  ASSERT_TRUE(s->WaitForText("Save the new colours in QXCONFIG (Y/N)?")) << s->ScreenText();
  EXPECT_EQ(s->CursorRow(), 25);
  s->Type(key::kEsc);
  s->Type("q");
  ASSERT_TRUE(s->WaitForInputWait());
  EXPECT_EQ(s->RowText(25), "Save the new colours in QXCONFIG (Y/N)?");
  // A directory in the way: QXCONFIG cannot be created.
  std::filesystem::create_directory(dir.File("QXCONFIG"));
  s->Type("y");
  EXPECT_EQ(s->WaitForExit(), 0);
  // The report stays whole: the shell writes on a fresh line below it.
  EXPECT_EQ(s->RowText(23), "Cannot create QXCONFIG in this directory.");
  EXPECT_EQ(s->RowText(24), "The colours have not been saved.");
  EXPECT_EQ(s->CursorCol(), 1);
  EXPECT_EQ(s->CursorRow(), 25);
  s->EmulatorWrite("user@host$ ");
  EXPECT_EQ(s->RowText(24), "The colours have not been saved.");
}

TEST_F(QxinstE2eTest, MonochromeWhenAsked) {
  Start({{"QX_MONO", "1"}});
  EXPECT_TRUE(Marker(28, 4)) << "slot 7 of the monochrome table is 1Bh";
  EXPECT_EQ(Finish("y"), 0);
  const std::string config = Bytes("QXCONFIG");
  ASSERT_EQ(config.size(), 407u);
  EXPECT_EQ(config[293], 0);
  EXPECT_EQ(config.substr(294, 14),
            std::string("\x20\x70\x2F\x70\x31\x1B\x33\x11\x3A\x1D\x3E\x13\x3F\x1B", 14));
}

TEST_F(QxinstE2eTest, OldRecordIsConvertedWhenSaved) {
  std::string old(407, '\x5A');
  old.replace(0, 2,
              "\x01"
              "D");
  old.replace(2, 8, "\x07\\LABELS");
  const char* reals[] = {"\x00\x00\x00\x00\x00\x00", "\x00\x00\x00\x00\x00\x00",
                         "\x82\x00\x00\x00\x00\x20",  // 2.5: code 3
                         "\x00\x00\x00\x00\x00\x00", "\x00\x00\x00\x00\x00\x00",
                         "\x83\x00\x00\x00\x00\x10"};  // 4.5
  for (int k = 0; k < 6; ++k) old.replace(29 + 6 * k, 6, std::string(reals[k], 6));
  dir.Write("QXCONFIG", old);
  Start();
  EXPECT_EQ(Finish("y"), 0);
  const std::string config = Bytes("QXCONFIG");
  ASSERT_EQ(config.size(), 407u);
  EXPECT_EQ(config.substr(0, 20), std::string("\x02U2\x81\0\0\0\0\0\x09"
                                              "D:\\LABELS",
                                              20));
  EXPECT_EQ(config.substr(187, 12), std::string("\0\0\0\0\x03\x02\0\0\0\0\x06\0", 12));
  EXPECT_EQ(config.find_first_not_of('\0', 20), 191u);
}

TEST_F(QxinstE2eTest, ShortConfigIsFatalBeforeAnythingIsDrawn) {
  dir.Write("QXCONFIG", std::string(406, '\0'));
  TerminalSession t(Qxinst(), {.cwd = dir.path()});
  EXPECT_EQ(t.WaitForExit(), 100);
  EXPECT_NE(t.ScreenText().find("Runtime error 100 at LoadConfig."), std::string::npos);
  EXPECT_EQ(t.ScreenText().find("Screen colours"), std::string::npos);
}

TEST_F(QxinstE2eTest, MissingWindowFileIsReportedOnLine25) {
  // A copy of the program with no data beside it; the catalogue in the working directory.
  std::filesystem::create_directory(dir.File("bin"));
  std::filesystem::copy_file(Qxinst(), dir.File("bin/qxinst"));
  dir.Write("QXINST.MSG", Shipped("QXINST.MSG"));
  TerminalSession t(dir.File("bin/qxinst"), {.cwd = dir.path()});
  EXPECT_EQ(t.WaitForExit(), 0);
  // Line 25; the terminal scrolls once more when the program leaves the cursor after it.
  const std::string report =
      "The window file QXINST.WIN is missing or damaged.  Please reinstall the program.";
  EXPECT_TRUE(t.RowText(25) == report || t.RowText(24) == report) << t.ScreenText();
  EXPECT_EQ(t.ScreenText().find("Screen colours"), std::string::npos);
}

TEST_F(QxinstE2eTest, TooSmallATerminalGetsANoticeUntilItIsLargeEnough) {
  TerminalSession t(Qxinst(), {.cwd = dir.path(), .rows = 23});
  ASSERT_TRUE(t.WaitForText("qxinst needs a terminal of at least 80x24; this one is 80x23."))
      << t.ScreenText();
  t.Type(key::kEsc);  // keys act on nothing meanwhile
  t.Type("y");
  ASSERT_TRUE(t.WaitForInputWait());
  EXPECT_EQ(t.ScreenText().find("Screen colours"), std::string::npos);
  t.Resize(80, 24);
  ASSERT_TRUE(t.WaitUntil([&] { return t.RowText(1).find("Screen colours") == 2; }))
      << t.ScreenText();
  EXPECT_TRUE(t.WaitUntil([&] { return t.Cell(36, 4).text == "\u25C4"; })) << t.ScreenText();
  // Narrower than the notice's first line: fitted to the width.
  t.Resize(40, 12);
  ASSERT_TRUE(t.WaitForText("this one is 40x12.")) << t.ScreenText();
  for (int row = 1; row <= 12; ++row) EXPECT_LE(t.RowText(row).size(), 40u);
  t.Type(key::kEsc);
  ASSERT_TRUE(t.WaitForInputWait());
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitUntil([&] { return t.RowText(1).find("Screen colours") == 2; }))
      << t.ScreenText();
  EXPECT_EQ(t.ScreenText().find("(Y/N)?"), std::string::npos) << "the Esc typed on the notice";
  t.Type(key::kEsc);
  ASSERT_TRUE(t.WaitForText("(Y/N)?"));
  t.Type("n");
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_FALSE(dir.Exists("QXCONFIG"));
}

// Both menus and the save question at every size, the window resized on the way: at 80x24 row
// 25 gives way while the menus run (nothing of theirs is there) and row 1 once the question is
// on row 25, as the view follows the cursor.
TEST_F(QxinstE2eTest, TheRoadAtEverySizeWithResizesOnTheWay) {
  constexpr int kRowsNeeded = 24;
  const std::string title = "Screen colours of the label program";
  const std::string marker = "\u25C4";
  const std::vector<harness::RoadStop> road = {
      {title, {"SHIP1.LBL  100 x 50 mm  5 fields", "Keys"}, {key::kRight}},
      {title, {}, {"f"}},
      {marker, {"Colours being edited", "Colour schemes"}, {key::kDown}},
      {marker, {"Colours being edited"}, {"i"}},
      {title, {"SHIP1.LBL"}, {key::kEsc}},
      {"Save the new colours in QXCONFIG (Y/N)?", {}, {"n"}},
  };
  for (const harness::TermSize size : harness::kTermSizes) {
    SCOPED_TRACE(::testing::Message() << "started at " << size.cols << "x" << size.rows);
    TerminalSession t(Qxinst(), {.cwd = dir.path(),
                                 .env = {{"QX_DELAY_SCALE", "10"}},
                                 .rows = size.rows,
                                 .cols = size.cols});
    ASSERT_TRUE(harness::DriveRoad(t, road,
                                   harness::ResizesOnTheWay(road.size(), size, kRowsNeeded),
                                   kRowsNeeded, {key::kEsc}));
    EXPECT_EQ(t.WaitForExit(), 0);
    // The shell's prompt goes on a fresh line below the picture.
    EXPECT_EQ(t.CursorCol(), 1);
    EXPECT_EQ(t.RowText(t.CursorRow()), "");
    EXPECT_EQ(t.RowText(t.CursorRow() - 1), "Save the new colours in QXCONFIG (Y/N)? N");
    EXPECT_FALSE(dir.Exists("QXCONFIG"));
  }
}

// Every cell in colours of its own, whatever the terminal's theme: white on black is white on
// black on a light terminal too, and the grid's row of black backgrounds is black.
TEST_F(QxinstE2eTest, EveryCellHasItsOwnColoursInEitherTheme) {
  for (const harness::Theme theme : {harness::Theme::kDark, harness::Theme::kLight}) {
    SCOPED_TRACE(theme == harness::Theme::kDark ? "dark" : "light");
    TerminalSession t(Qxinst(), {.cwd = dir.path(), .rows = 24, .theme = theme});
    ASSERT_TRUE(t.WaitForText("Screen colours")) << t.ScreenText();
    ASSERT_TRUE(t.WaitForInputWait());
    for (int row = 1; row <= 24; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const harness::ScreenCell c = t.Cell(col, row);
        ASSERT_TRUE(c.fg >= 0 && c.bg >= 0) << "cell " << col << "," << row;
      }
    }
    // A key name (0Fh).
    const std::string keys = "Esc         finish";
    int esc_row = 0;
    for (int row = 1; row <= 24 && !esc_row; ++row)
      if (t.RowText(row).find(keys) != std::string::npos) esc_row = row;
    ASSERT_GT(esc_row, 0) << t.ScreenText();
    // The column in cells: the row's text holds multibyte glyphs before it.
    int esc_col = 1;
    while (esc_col <= 80 && t.Cell(esc_col, esc_row).text + t.Cell(esc_col + 1, esc_row).text +
                                    t.Cell(esc_col + 2, esc_row).text !=
                                "Esc")
      ++esc_col;
    ASSERT_LE(esc_col, 80);
    const harness::ScreenCell key_name = t.Cell(esc_col, esc_row);
    EXPECT_EQ(key_name.fg_rgb, 0xFFFFFFu);
    EXPECT_EQ(key_name.bg_rgb, 0x000000u);
    EXPECT_EQ(t.Cell(6, 3).bg_rgb, 0x000000u) << "the grid's row on black";
    t.Type(key::kEsc);
    ASSERT_TRUE(t.WaitForText("(Y/N)?"));
    const harness::ScreenCell question = t.Cell(1, t.CursorRow());
    EXPECT_EQ(question.text, "S");
    EXPECT_NE(question.fg_rgb, question.bg_rgb);
    EXPECT_EQ(question.bg_rgb, 0x000000u);
    t.Type("n");
    EXPECT_EQ(t.WaitForExit(), 0);
    // The shell's line below is in the shell's colours.
    EXPECT_EQ(t.Cell(40, t.CursorRow()).bg, -1);
  }
}

// The PC's own colours, whatever the terminal's palette: exact where the terminal takes 24-bit
// colour, the nearest of xterm's 256 on a 256-colour terminal, the palette's own eight (bright
// as bold) on the Linux console, whose palette is the PC's, and on an 8-colour xterm. The colour
// grid shows every foreground on every background; the scheme list and the save question have
// no colour that is not one of the PC's.
TEST_F(QxinstE2eTest, ThePcsOwnColoursOnEveryKindOfTerminal) {
  using enum harness::PcColours;
  const struct {
    const char* what;
    std::string term;
    std::map<std::string, std::string> env;
    harness::PcColours kind;
  } terminals[] = {
      {"COLORTERM=truecolor", "xterm-256color", {{"COLORTERM", "truecolor"}}, kRgb},
      {"COLORTERM=24bit on screen", "screen", {{"COLORTERM", "24bit"}}, kRgb},
      {"256 colours", "xterm-256color", {}, k256},
      {"the Linux console, COLORTERM or not", "linux", {{"COLORTERM", "truecolor"}}, kPalette},
      {"8 colours", "xterm", {}, kPalette},
  };
  for (const auto& t : terminals) {
    SCOPED_TRACE(t.what);
    TerminalSession q(Qxinst(), {.cwd = dir.path(), .env = t.env, .term = t.term});
    ASSERT_TRUE(q.WaitForText("Screen colours")) << q.ScreenText();
    ASSERT_TRUE(q.WaitForInputWait());
    auto expect_colour = [&](const harness::ScreenCell& c, int fg, int bg) {
      if (t.kind == kRgb) {
        EXPECT_TRUE(c.fg == -2 && c.bg == -2);
      }
      EXPECT_TRUE(harness::ShowsPcColours(c, fg, bg, t.kind));
    };
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        SCOPED_TRACE(::testing::Message() << "grid colour " << fg << " on " << bg);
        const harness::ScreenCell c = q.Cell(6 + 2 * fg, 3 + bg);
        ASSERT_EQ(c.text, "\u25C4");
        expect_colour(c, fg, bg);
      }
    }
    // Every cell of a screen (rows 1 to 24: all of a menu's) in colours of the PC's.
    auto expect_pc_colours_only = [&](const char* screen) {
      if (t.kind == kPalette) return;
      auto is_pc = [&](int index, uint32_t rgb) {
        return t.kind == kRgb
                   ? std::find(std::begin(kPcRgb), std::end(kPcRgb), rgb) != std::end(kPcRgb)
                   : std::find(std::begin(kPcOn256), std::end(kPcOn256), index) !=
                         std::end(kPcOn256);
      };
      for (int row = 1; row <= 24; ++row) {
        for (int col = 1; col <= 80; ++col) {
          const harness::ScreenCell c = q.Cell(col, row);
          ASSERT_TRUE(is_pc(c.fg, c.fg_rgb) && is_pc(c.bg, c.bg_rgb))
              << screen << ", cell " << col << "," << row;
        }
      }
    };
    expect_pc_colours_only("colour editor");
    q.Type("f");
    ASSERT_TRUE(q.WaitForText("Colour schemes"));
    ASSERT_TRUE(q.WaitForInputWait());
    expect_pc_colours_only("scheme list");
    q.Type(key::kEsc);
    ASSERT_TRUE(q.WaitForText("(Y/N)?"));
    ASSERT_TRUE(q.WaitForInputWait());
    expect_colour(q.Cell(1, q.CursorRow()), 15, 0);  // white on black
    expect_pc_colours_only("save question");
    q.Type("n");
    EXPECT_EQ(q.WaitForExit(), 0);
  }
}

TEST_F(QxinstE2eTest, ATerminalWithoutCursorAddressingIsToldAndNothingIsDrawn) {
  TerminalSession t(Qxinst(), {.cwd = dir.path(), .term = "dumb"});
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_NE(t.ScreenText().find("qxinst needs a terminal that can place its cursor (TERM=dumb "
                                "cannot)."),
            std::string::npos)
      << t.ScreenText();
  EXPECT_EQ(t.Output().find('\x1b'), std::string::npos);
  EXPECT_EQ(t.TerminalModes(), t.InitialTerminalModes());
}

// Every way out of a menu leaves the cursor on a fresh line below the picture, not inside it;
// "^C" goes there too.
TEST_F(QxinstE2eTest, EveryWayOutLeavesTheCursorBelowThePicture) {
  const struct {
    const char* what;
    int signo;  // 0: Ctrl-C typed
    int exit_code;
  } cases[] = {
      {"Ctrl-C", 0, 255}, {"SIGTERM", SIGTERM, 128 + SIGTERM}, {"SIGHUP", SIGHUP, 128 + SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    if (c.signo == 0) {
      s->Type(key::kCtrlC);
    } else {
      s->Signal(c.signo);
    }
    EXPECT_EQ(s->WaitForExit(), c.exit_code);
    int row = s->CursorRow() - 1;
    if (c.signo == 0) {
      EXPECT_EQ(s->RowText(row--), "^C") << s->ScreenText();
    }
    EXPECT_EQ(s->RowText(row).substr(0, 10), " SHIP1.LBL") << "the sample's last row";
    EXPECT_EQ(s->RowText(s->CursorRow()), "");
    EXPECT_EQ(s->CursorCol(), 1);
    EXPECT_EQ(s->TerminalModes(), s->InitialTerminalModes());
  }
}

TEST(QxtoolWinTest, MakeAndShow) {
  ScratchDir dir;
  dir.Write("w.txt",
            "code A 31\ncode b 07\nimage one\nat 41 2\ntext |\u2554\u2550x|\nattr |Ab|\n"
            "text |\u25C4 y|\nimage two\nat 1 1\ntext |z|\nattr |A|\n");
  harness::StreamResult made = harness::RunStream(
      harness::BinPath("qxtool"), {"win", "make", dir.File("w.txt"), dir.File("W.WIN")}, "");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const std::string one =
      std::string("\x03\x02\x29\x02\xC9\x31\xCD\x07x\x07\x11\x31 \x07y\x07", 16);
  const std::string two = std::string("\x01\x01\x01\x01z\x31", 6);
  EXPECT_EQ(dir.Read("W.WIN"),
            std::string("\x02\x85\0\0\0\0\x08\x10\0\x86\0\0\0\0\x04\x06\0", 17) + one + two);
  harness::StreamResult shown =
      harness::RunStream(harness::BinPath("qxtool"), {"win", "show", dir.File("W.WIN")}, "");
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_NE(shown.output.find("  1        17      16  3x2      41,2      ok"), std::string::npos)
      << shown.output;
  dir.Write("bad.txt", "code A 31\nimage\nat 1 1\ntext |ab|\nattr |A|\ntext |abc|\n");
  harness::StreamResult bad = harness::RunStream(
      harness::BinPath("qxtool"), {"win", "make", dir.File("bad.txt"), dir.File("B.WIN")}, "");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.output.find("line 6: row of 3 characters in an image 2 wide"), std::string::npos)
      << bad.output;
}

}  // namespace
