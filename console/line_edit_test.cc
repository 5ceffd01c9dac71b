/*
 * Runs the line editor and the number entry on a simulated machine with scripted keys and compares
 * the returned value, the last key and the output. In the table tests Check hands each row to
 * Edit, which queues the keys, calls LineEdit with a new machine and editor state, and condenses
 * the transcript through Shown. The keys are queued before the call, because nothing types while
 * the editor runs. The wrap test reads the screen cells instead, since a transcript does not tell
 * in which row or column an erasure landed. One test passes the same EditorState to two entries to
 * follow insert mode from one to the next.
 */
#include "console/line_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/testing/machine.h"

namespace console {
namespace {

constexpr int kEnter = 13, kEsc = 27, kBs = 8;
// '@' is 64, so Ctrl('A') is 1 and Ctrl('Z') is 26. The letter must be upper case: Ctrl('s') would
// give 115 - 64 = 51, the digit 3.
int Ctrl(char letter) { return letter - '@'; }
// An extended key as the console delivers it: 0, then the scan code.
std::vector<int> Ext(int scan) { return {0, scan}; }

std::vector<int> Keys(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}
// A '\r' in the typed string becomes 13, the same key as kEnter. The cases list key codes above
// 127 as numbers, because a signed char would turn 0x82 into -126 here.
std::vector<int> Text(std::string_view typed) {
  return std::vector<int>(typed.begin(), typed.end());
}

TEST(CharRangeTest, HoldsExactlyTheCodesFromLoToHiWithinABytesRange) {
  struct Case {
    int lo, hi, first, last;  // first > last: empty
  };
  // Bounds outside a byte are clipped: -5..3 holds 0..3 and 200..300 holds 200..255. The reversed
  // range 5..4 holds nothing, and first 1 with last 0 makes the expected result false for every
  // code.
  const Case cases[] = {{'0', '9', '0', '9'}, {0, 255, 0, 255},     {7, 7, 7, 7},
                        {-5, 3, 0, 3},        {200, 300, 200, 255}, {5, 4, 1, 0}};
  for (const Case& c : cases) {
    const CharSet set = CharRange(c.lo, c.hi);
    for (int code = 0; code < 256; ++code) {
      EXPECT_EQ(set.test(code), code >= c.first && code <= c.last)
          << c.lo << ".." << c.hi << " at " << code;
    }
  }
}

// What the editor wrote after the prompt, with each BS-blank-BS shown as "<".
std::string Shown(std::string written) {
  std::string out;
  for (size_t i = 0; i < written.size();) {
    // Near the end compare takes only the characters that are left, so a shorter rest is unequal
    // and gets copied. "ABC\b \bX" becomes "ABC<X", while a backspace outside the full triple
    // stays in the result as it is.
    if (written.compare(i, 3, "\b \b") == 0) {
      out += '<';
      i += 3;
    } else {
      out += written[i++];
    }
  }
  return out;
}

struct EditRun {
  std::string text;
  std::string shown;
  int last_key = -1;
  bool insert_mode = true;
};

// The cases fill this by position, as in {"ABC", 20, true, true, CharRange('0', '9')}, so a new
// field belongs at the end or every row after it shifts its meaning.
struct EditSetup {
  std::string default_text;
  int max_len = 20;
  bool show_default_first = false;
  bool insert_mode = true;
  CharSet allowed = CharRange(0, 127);
};

// The machine and the EditorState are new for each run, so neither the insert mode nor an unread
// key of one case reaches the next.
EditRun Edit(const EditSetup& s, const std::vector<int>& keys) {
  host::testing::Machine machine;
  host::Console& con = machine.console();
  machine.Keys(keys);
  EditorState ed;
  ed.ShowDefaultFirst = s.show_default_first;
  ed.InsertMode = s.insert_mode;
  EditRun run;
  run.text = LineEdit(con, ed, "P:", s.default_text, s.allowed, s.max_len);
  // The prompt is two characters long, so everything from offset 2 on was written by the editing
  // itself.
  EXPECT_EQ(machine.Transcript().substr(0, 2), "P:");
  run.shown = Shown(machine.Transcript().substr(2));
  run.last_key = ed.LastKey;
  run.insert_mode = ed.InsertMode;
  // A key still waiting means that the entry ended earlier than the case expects, which the
  // returned text alone might not show.
  EXPECT_FALSE(con.KeyPressed()) << "keys left over";
  return run;
}

struct Case {
  const char* what;
  EditSetup setup;
  std::vector<int> keys;
  std::string text, shown;
  // Rows name this only when something other than Enter ends the entry.
  int last_key = kEnter;
};

void Check(const Case& c) {
  SCOPED_TRACE(c.what);
  EditRun run = Edit(c.setup, c.keys);
  EXPECT_EQ(run.text, c.text);
  EXPECT_EQ(run.shown, c.shown);
  EXPECT_EQ(run.last_key, c.last_key);
}

TEST(LineEditTest, DefaultText) {
  // Here the default is not displayed and the cursor starts before its first character. Text right
  // of the cursor stays unseen until the cursor moves over it, so typing X returns "XABC" but
  // shows only "X".
  EditSetup abc{"ABC"};
  // Here the default is displayed with the cursor behind it. A character typed as the first key
  // erases it, but an editing key such as Ctrl-S or Backspace keeps it for changes.
  EditSetup abc_first{"ABC", 20, true};
  // The default is cut to the maximum at the start but not when Ctrl-U brings it back: with
  // "ABCDE" and 3, Ctrl-R at once shows "ABC", while after Ctrl-U it shows "ABCDE" and only the
  // returned text is cut to "ABC". An insertion that overflows loses characters at the end, so X
  // before "ABC" gives "XAB".
  const Case cases[] = {
      {"Enter returns the unshown default", abc, {kEnter}, "ABC", ""},
      {"typing inserts before the default", abc, Text("X\r"), "XABC", "X"},
      {"shown first: replaced by the first character", abc_first, Text("X\r"), "X", "ABC<<<X"},
      {"shown first: Backspace edits it", abc_first, {kBs, kEnter}, "AB", "ABC<"},
      {"shown first: a move keeps it", abc_first, Keys({{Ctrl('S')}, Text("X\r")}), "ABXC",
       "ABC<X"},
      {"shown first: a refused character still empties it",
       {"ABC", 20, true, true, CharRange('0', '9')},
       Text("x\r"),
       "",
       "ABC<<<"},
      {"max length cuts what insert pushed on", {"ABC", 3}, Text("X\r"), "XAB", "X"},
      {"default longer than the maximum", {"ABCDE", 3}, {Ctrl('R'), kEnter}, "ABC", "ABC"},
      {"max length 0 takes nothing", {"", 0}, Text("XY\r"), "", ""},
      {"typing stops at the maximum", {"", 2}, Text("XYZ\r"), "XY", "XY"},
      {"Ctrl-U restores the whole default",
       {"ABCDE", 3},
       {Ctrl('Y'), Ctrl('U'), Ctrl('R'), kEnter},
       "ABC",
       "ABCDE"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(LineEditTest, KeyTable) {
  EditSetup abc{"ABC"};
  // In the Ctrl-B row, Ctrl-R and Backspace leave "AB", which Ctrl-B stores as the default. Ctrl-Y
  // erases two cells, Q is typed, and Ctrl-U erases Q and restores "AB" unseen, hence "ABC<<<Q<".
  // Ctrl-L searches behind the character at the cursor: in "a-b-c" the first search stops before
  // the dash at index 1, and the second goes on to the one at index 3 instead of finding the same
  // dash again.
  const Case cases[] = {
      {"code 127 is Backspace", abc, {Ctrl('R'), 127, kEnter}, "AB", "ABC<"},
      {"Backspace at the start does nothing", abc, {kBs, kEnter}, "ABC", ""},
      {"Ctrl-B makes the text the default of Ctrl-U",
       abc,
       {Ctrl('R'), kBs, Ctrl('B'), Ctrl('Y'), 'Q', Ctrl('U'), kEnter},
       "AB",
       "ABC<<<Q<"},
      {"Ctrl-D moves right", abc, Keys({{Ctrl('D'), Ctrl('D')}, Text("X\r")}), "ABXC", "ABX"},
      {"Ctrl-D at the end does nothing", {"A"}, {Ctrl('D'), Ctrl('D'), kEnter}, "A", "A"},
      {"Ctrl-G deletes right of the cursor, unseen", abc, {Ctrl('G'), kEnter}, "BC", ""},
      {"Ctrl-G at the end does nothing", abc, {Ctrl('R'), Ctrl('G'), kEnter}, "ABC", "ABC"},
      {"Ctrl-J shows the rest and ends", abc, {Ctrl('J')}, "ABC", "ABC", 10},
      {"Ctrl-N shows the rest and ends", abc, {Ctrl('D'), Ctrl('N')}, "ABC", "ABC", 14},
      {"Ctrl-R shows the rest", abc, {Ctrl('R'), kEnter}, "ABC", "ABC"},
      {"Enter in the middle returns the whole text", abc, {Ctrl('D'), kEnter}, "ABC", "A"},
      {"Ctrl-Q goes to the start", abc, Keys({{Ctrl('R'), Ctrl('Q')}, Text("X\r")}), "XABC",
       "ABC<<<X"},
      {"Ctrl-S goes left, not past the start", abc,
       Keys({{Ctrl('D'), Ctrl('S'), Ctrl('S')}, Text("X\r")}), "XABC", "A<X"},
      {"Ctrl-T deletes to the end", abc, {Ctrl('D'), Ctrl('T'), Ctrl('R'), kEnter}, "A", "A"},
      {"Ctrl-X deletes to the start",
       {"ABCDE"},
       {Ctrl('D'), Ctrl('D'), Ctrl('D'), Ctrl('X'), Ctrl('R'), kEnter},
       "DE",
       "ABC<<<DE"},
      {"Ctrl-Y empties the text", abc, Keys({{Ctrl('R'), Ctrl('Y')}, Text("X\r")}), "X", "ABC<<<X"},
      {"Ctrl-L goes to the next given character",
       {"a-b-c"},
       Keys({{Ctrl('L'), '-', Ctrl('L'), '-'}, Text("X\r")}),
       "a-bX-c",
       "a-bX"},
      {"Ctrl-L without the character goes to the end",
       {"abc"},
       {Ctrl('L'), '#', kEnter},
       "abc",
       "abc"},
      {"Esc ends with the text", abc, {'X', kEsc}, "XABC", "X", kEsc},
      {"Ctrl-C ends", abc, {'X', Ctrl('C')}, "XABC", "X", 3},
      {"a refused character is dropped without a sign",
       {"", 20, false, true, CharRange('0', '9')},
       Text("a1b2\r"),
       "12",
       "12"},
      {"characters above 127 when allowed",
       {"", 20, false, true, CharRange(0, 255)},
       {0x82, 0xE1, kEnter},
       "\x82\xE1",
       "\x82\xE1"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(LineEditTest, WordMoves) {
  // Word left skips separators, then the word before them: from the end of "ab, cd" it stops at
  // index 4, two cells back, and the next one goes four more cells to 0. Word right skips the rest
  // of the word, then the separators, so from 0 it also stops at 4. In the last row 0x84 counts as
  // a separator, and it stays in the text although the allowed set ends at 127, because the
  // default is not filtered.
  const Case cases[] = {
      {"word left from the end",
       {"ab, cd"},
       Keys({{Ctrl('R'), Ctrl('A')}, Text("X\r")}),
       "ab, Xcd",
       "ab, cd<<X"},
      {"word left twice reaches the start",
       {"ab, cd"},
       Keys({{Ctrl('R'), Ctrl('A'), Ctrl('A')}, Text("X\r")}),
       "Xab, cd",
       "ab, cd<<<<<<X"},
      {"word left over separators only",
       {"a  "},
       Keys({{Ctrl('R'), Ctrl('A')}, Text("X\r")}),
       "Xa  ",
       "a  <<<X"},
      {"word left at the start does nothing", {"ab"}, Keys({{Ctrl('A')}, Text("X\r")}), "Xab", "X"},
      {"word left from inside a word",
       {"one two"},
       Keys({{Ctrl('R'), Ctrl('S'), Ctrl('A')}, Text("X\r")}),
       "one Xtwo",
       "one two<<<X"},
      {"word right to the next word",
       {"ab, cd"},
       Keys({{Ctrl('F')}, Text("X\r")}),
       "ab, Xcd",
       "ab, X"},
      {"word right twice reaches the end",
       {"ab, cd"},
       Keys({{Ctrl('F'), Ctrl('F')}, Text("X\r")}),
       "ab, cdX",
       "ab, cdX"},
      {"word right at the end does nothing",
       {"ab"},
       Keys({{Ctrl('R'), Ctrl('F')}, Text("X\r")}),
       "abX",
       "abX"},
      {"word right from a separator", {",,a b"}, Keys({{Ctrl('F')}, Text("X\r")}), ",,Xa b", ",,X"},
      {"only 0-9, A-Z and a-z make words",
       {"x\x84y_z"},
       Keys({{Ctrl('F')}, Text("X\r")}),
       "x\x84Xy_z",
       "x\x84X"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(LineEditTest, InsertAndOverwrite) {
  EditSetup over{"ABC", 20, false, false};
  // Overwriting replaces one character for each one typed and the length grows only at the end: XY
  // over "ABC" leaves "XYC". The last two rows start in insert mode, so a single toggle makes X
  // replace A.
  const Case cases[] = {
      {"overwrite replaces right of the cursor", over, Text("XY\r"), "XYC", "XY"},
      {"overwrite at the end appends", over, Keys({{Ctrl('R')}, Text("XY\r")}), "ABCXY", "ABCXY"},
      {"overwrite stops at the maximum", {"ABC", 2, false, false}, Text("XYZ\r"), "XY", "XY"},
      {"Ctrl-V toggles to overwrite", {"ABC"}, Keys({{Ctrl('V')}, Text("X\r")}), "XBC", "X"},
      {"Ins toggles", {"ABC"}, Keys({Ext(0x52), Text("X\r")}), "XBC", "X"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(LineEditTest, InsertModeHoldsForTheNextEntry) {
  host::testing::Machine machine;
  host::Console& con = machine.console();
  // Both entries get this one object, which carries the mode from the first to the second.
  EditorState ed;
  machine.Keys({Ctrl('V'), kEnter});
  LineEdit(con, ed, "", "", CharRange(0, 127), 10);
  EXPECT_FALSE(ed.InsertMode);
  machine.Keys(Text("X\r"));
  // In insert mode the result would be "XABC"; the lost A shows that the second entry began in
  // overwrite mode.
  EXPECT_EQ(LineEdit(con, ed, "", "ABC", CharRange(0, 127), 10), "XBC");
}

TEST(LineEditTest, TheTextNeverPassesTwoHundredFiftyFive) {
  // The text is already full, so inserting X pushes the last 'a' off and 254 of them remain.
  EditSetup full{std::string(255, 'a'), 255};
  EditRun run = Edit(full, Text("X\r"));
  EXPECT_EQ(run.text, "X" + std::string(254, 'a'));
}

TEST(LineEditTest, LiteralEntryWithCtrlP) {
  EditSetup any{""};
  EditSetup line{"", 20, false, true, LineChars127()};
  // Ctrl-P makes the next key a character of the text, even one that would otherwise end the entry
  // or begin an extended key. A control character is shown as '^' and its code plus 64, so 13
  // appears as ^M and one Backspace has to erase two cells. The last row gives the length 2
  // explicitly, because a string built from the bare literal would stop at the NUL.
  const Case cases[] = {
      {"Ctrl-P Enter inserts 13 and goes on",
       any,
       {'A', Ctrl('P'), kEnter, 'B', kEnter},
       "A\rB",
       "A^MB"},
      {"Backspace erases both cells of ^M",
       any,
       {'A', Ctrl('P'), kEnter, kBs, 'B', kEnter},
       "AB",
       "A^M<<B"},
      {"Ctrl-P Esc inserts 27", any, {Ctrl('P'), kEsc, kEnter}, "\x1b", "^["},
      {"Ctrl-P Ctrl-A inserts 1", any, {Ctrl('P'), Ctrl('A'), kEnter}, "\x01", "^A"},
      {"moving left over a control character",
       {"\x01x"},
       {Ctrl('R'), Ctrl('Q'), kEnter},
       "\x01x",
       "^Ax<<<"},
      // Texts that become one line of a text file: no line end and no end of file.
      {"line text refuses a literal CR", line, {'A', Ctrl('P'), kEnter, 'B', kEnter}, "AB", "AB"},
      {"line text refuses a literal LF", line, {'A', Ctrl('P'), 10, 'B', kEnter}, "AB", "AB"},
      {"line text refuses a literal Ctrl-Z", line, {'A', Ctrl('P'), 26, 'B', kEnter}, "AB", "AB"},
      {"line text takes other literal codes",
       line,
       {Ctrl('P'), 9, Ctrl('P'), 0, kEnter},
       std::string("\t\0", 2),
       "^I^@"},
  };
  for (const Case& c : cases) Check(c);
  for (const CharSet& set : {LineChars127(), LineChars255()}) {
    EXPECT_FALSE(set.test('\r') || set.test('\n') || set.test(26));
    // Code 200 tells the two sets apart. Without CR, LF and 26, the 256 codes leave 253 and the
    // 128 codes leave 125.
    EXPECT_EQ(set.count(), set.test(200) ? 253u : 125u);
  }
}

TEST(LineEditTest, ExtendedKeys) {
  EditSetup abc{"ABC"};
  // Esc ends the entry only when no key is waiting behind it. Otherwise the next key is read as a
  // scan code: 'O' is 0x4F, the code of End, so the cursor goes to the end and X gives "ABCX".
  // With 'x', which has no meaning, both keys are dropped and the entry goes on. Ctrl-Home deletes
  // to the start instead of only moving there, so two Rights and Ctrl-Home leave "C".
  const Case cases[] = {
      {"Home", abc, Keys({{Ctrl('R')}, Ext(0x47), Text("X\r")}), "XABC", "ABC<<<X"},
      {"End", abc, Keys({Ext(0x4F), Text("X\r")}), "ABCX", "ABCX"},
      {"Right", abc, Keys({Ext(0x4D), Text("X\r")}), "AXBC", "AX"},
      {"Left", abc, Keys({Ext(0x4F), Ext(0x4B), Text("X\r")}), "ABXC", "ABC<X"},
      {"Del", abc, Keys({Ext(0x53), Text("\r")}), "BC", ""},
      {"Ctrl-Left", {"ab cd"}, Keys({Ext(0x4F), Ext(0x73), Text("X\r")}), "ab Xcd", "ab cd<<X"},
      {"Ctrl-Right", {"ab cd"}, Keys({Ext(0x74), Text("X\r")}), "ab Xcd", "ab X"},
      {"Ctrl-End", abc, Keys({Ext(0x4D), Ext(0x75), Text("\r")}), "A", "A"},
      {"Ctrl-Home", abc, Keys({Ext(0x4D), Ext(0x4D), Ext(0x77), Text("\r")}), "C", "AB<<"},
      {"keys without a meaning do nothing", abc,
       Keys({Ext(0x48), Ext(0x50), Ext(0x3B), Ext(0x49), Text("\r")}), "ABC", ""},
      {"Esc and a waiting scan-code character", abc, Keys({{kEsc, 'O'}, Text("X\r")}), "ABCX",
       "ABCX"},
      {"Esc and an unknown character do nothing", abc, Keys({{kEsc, 'x'}, Text("\r")}), "ABC", ""},
      {"Esc and a waiting extended key", abc, Keys({{kEsc}, Ext(0x4F), Text("X\r")}), "ABCX",
       "ABCX"},
  };
  for (const Case& c : cases) Check(c);
  // The map turns a scan code into the control code with the same effect: 's' is 0x73, Ctrl-Left,
  // and gives 1 for Ctrl-A; 'w' is 0x77, Ctrl-Home, and gives 24 for Ctrl-X. 0 stands for no
  // meaning.
  EXPECT_EQ(ExtendedKeyMap('s'), 1);
  EXPECT_EQ(ExtendedKeyMap('w'), 24);
  EXPECT_EQ(ExtendedKeyMap('H'), 0);
}

// The prompt and the text up to the cursor as the screen shows them: a control character in
// two cells.
std::string AsShown(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Without the cast a signed char above 127 would be negative and pass for a control character.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32) {
      out += '^';
      out += static_cast<char>(b + 64);
    } else {
      out += c;
    }
  }
  return out;
}

// A prompt of 62 characters and a value of 70 pass column 80 and wrap; every key that moves
// left or erases, from the end of the shown value, leaves the screen showing the prompt and the
// text up to the cursor and nothing else, on both rows. Ctrl-T and Enter after the keys return
// exactly the text left of the cursor without touching the screen, so they tell what it must
// show.
TEST(LineEditTest, TheScreenShowsThePromptAndTheTextUpToTheCursorAcrossTheWrap) {
  const std::string prompt = "Customer name for this batch, as printed on the labels (A-Z): ";
  // Words across the wrap (column 80 is the value's 19th character), and a control character
  // split by it in the second value.
  const std::string words = "ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA JULIET KILO";
  // Behind the 62 cells of the prompt, Q lands in column 79, so the '^' of the control character
  // takes column 80 and its 'A' column 1 of the next row.
  const std::string split = "ABCDEFGHIJKLMNOPQ\x01RSTUVWXYZ";
  // The place of the split depends on this length, so a changed prompt stops the test here.
  ASSERT_EQ(prompt.size(), 62u);
  const int left = 0x4B, home = 0x47, ctrl_left = 0x73, ctrl_home = 0x77;
  auto times = [](std::vector<int> key, int n) {
    std::vector<int> keys;
    for (int i = 0; i < n; ++i) keys.insert(keys.end(), key.begin(), key.end());
    return keys;
  };
  // The value in words has 67 characters and ends at cell 62 + 67 = 129, on the second row. From
  // there 52 times Ctrl-S lead to cell 77, back on the first row. In split, 11 Backspaces remove R
  // to Z, the control character and Q.
  const struct {
    const char* what;
    const std::string& value;
    std::vector<int> keys;
  } cases[] = {
      {"Backspace back over the wrap", words, times({kBs}, 40)},
      {"code 127 back over the wrap", words, times({127}, 40)},
      {"Backspace over a control character split by the wrap", split, times({kBs}, 11)},
      {"Left back over the wrap", words, times(Ext(left), 40)},
      {"Ctrl-S back over the wrap", words, times({Ctrl('S')}, 52)},
      {"Left over the split control character", split, times(Ext(left), 12)},
      {"Home", words, Ext(home)},
      {"Ctrl-Q", words, {Ctrl('Q')}},
      {"Ctrl-A word by word", words, times({Ctrl('A')}, 8)},
      {"Ctrl-Left word by word", words, times(Ext(ctrl_left), 9)},
      {"Ctrl-U", words, {Ctrl('U')}},
      {"Ctrl-X", words, {Ctrl('X')}},
      {"Ctrl-Home", words, Ext(ctrl_home)},
      {"Ctrl-Y", words, {Ctrl('Y')}},
      {"the first character typed replaces the shown default", words, Text("Z")},
      {"Left, then Ctrl-D and Ctrl-F forward over the wrap again", words,
       Keys({times(Ext(left), 60), times({Ctrl('D')}, 30), {Ctrl('F')}})},
      {"Home, then Ctrl-L to a letter past the wrap", words, {Ctrl('Q'), Ctrl('L'), 'J'}},
      {"Home, then End", words, {Ctrl('Q'), Ctrl('R')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::testing::Machine machine;
    host::Console& con = machine.console();
    // Starting in column 1 puts cell n of the prompt and text, counted from 0, in column n % 80 +
    // 1 of row 3 + n / 80.
    con.GotoXY(1, 3);
    machine.Keys(c.keys);
    machine.Keys({Ctrl('T'), kEnter});
    EditorState ed;
    // This shows the whole value and puts the cursor behind it, the starting point the leftward
    // and erasing keys need.
    ed.ShowDefaultFirst = true;
    const std::string left_of_cursor = LineEdit(con, ed, prompt, c.value, CharRange(0, 127), 132);
    const std::string want = AsShown(prompt + left_of_cursor);
    const host::CellScreen& s = machine.Screen();
    std::string rows;
    // The longest content, 129 cells, fills no more than two rows. The third row is read too, so
    // that a stray character below the text is also caught.
    for (int row = 3; row <= 5; ++row) {
      for (int col = 1; col <= 80; ++col) rows += static_cast<char>(host::CellAt(s, col, row).ch);
    }
    EXPECT_EQ(rows, want + std::string(240 - want.size(), ' '));
    // The cursor stands one cell past the text. After 40 Backspaces 27 characters remain, 89 cells
    // with the prompt, so it is in column 10 of row 4.
    EXPECT_EQ(s.cursor_col, static_cast<int>(want.size()) % 80 + 1);
    EXPECT_EQ(s.cursor_row, 3 + static_cast<int>(want.size()) / 80);
  }
}

TEST(NumberEntryTest, Cases) {
  struct NumberCase {
    const char* what;
    int16_t default_number;
    int max_len;
    std::vector<int> keys;
    int16_t value;
    int last_key;
    std::string shown;
    bool show_default_first = false;
  };
  // An entry that ends empty returns 0 and reports Esc even after Enter, also when a default such
  // as 9 was erased. Text that is no number, such as "1-2" or "-", gives the default. A number
  // that fits 32 bits keeps its low 16: 40000 - 65536 = -25536.
  const NumberCase cases[] = {
      {"default 0 is an empty entry, like Esc", 0, 2, {kEnter}, 0, kEsc, ""},
      {"default 7 at once", 7, 2, {kEnter}, 7, kEnter, ""},
      {"default 7 shown first", 7, 2, {kEnter}, 7, kEnter, "7", true},
      {"a typed number replaces a default shown first", 7, 2, Text("12\r"), 12, kEnter, "7<12",
       true},
      {"a sign after digits gives the default", 7, 5, Text("1-2\r"), 7, kEnter, "1-2"},
      {"a lone minus gives the default", 7, 5, {Ctrl('Y'), '-', kEnter}, 7, kEnter, "-"},
      {"negative", 0, 5, Text("-42\r"), -42, kEnter, "-42"},
      {"only digits and minus enter", 0, 5, Text("a1+2 \r"), 12, kEnter, "12"},
      {"at most max_len characters", 0, 2, Text("123\r"), 12, kEnter, "12"},
      {"Esc keeps the number typed", 0, 2, {'5', kEsc}, 5, kEsc, "5"},
      {"erased to empty is Esc", 9, 2, {Ctrl('Y'), kEnter}, 0, kEsc, ""},
      {"only the low 16 bits", 0, 5, Text("40000\r"), -25536, kEnter, "40000"},
      {"-32768", 0, 6, Text("-32768\r"), -32768, kEnter, "-32768"},
      {"beyond 32 bits gives the default", 3, 12, Text("99999999999\r"), 3, kEnter, "99999999999"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.what);
    host::testing::Machine machine;
    host::Console& con = machine.console();
    machine.Keys(c.keys);
    EditorState ed;
    ed.ShowDefaultFirst = c.show_default_first;
    EXPECT_EQ(NumberEntry(con, ed, "N?", c.default_number, c.max_len), c.value);
    EXPECT_EQ(ed.LastKey, c.last_key);
    EXPECT_EQ(Shown(machine.Transcript().substr(2)), c.shown);
  }
}

}  // namespace
}  // namespace console
