#include "host/terminal/plain_output.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/cell_screen.h"
#include "host/testing/terminal_emulator.h"

namespace host {
namespace {

// A terminal that only takes characters, backspace, carriage return and line feed: the
// emulator given nothing else. What its cursor's line shows is what a user at a dumb terminal
// sees last.
class DumbTerminal {
 public:
  void Write(std::string_view text) {
    std::string out;
    PlainWrite(view_, model_, text, out);
    Send(out);
  }
  void Flush() {
    std::string out;
    PlainFlush(view_, model_, out);
    Send(out);
  }
  CellScreen& model() { return model_; }
  const std::string& sent() const { return sent_; }
  std::string CursorLine() const { return emulator_.Row(Cursor().row + 1); }
  VTermPos Cursor() const { return emulator_.Cursor(); }

 private:
  void Send(const std::string& out) {
    for (char ch : out) {
      const auto b = static_cast<uint8_t>(ch);
      EXPECT_TRUE(b >= 32 || b == '\b' || b == '\r' || b == '\n' || b == '\a')
          << "not for a dumb terminal: " << int{b};
    }
    sent_ += out;
    emulator_.Feed(out);
  }

  testing::Emulator emulator_;
  CellScreen model_;
  PlainView view_;
  std::string sent_;
};

// The screen's row at the cursor, up to the cursor: what the editor's rule says is shown.
std::string RowUpToCursor(const CellScreen& s) {
  return RowText(s, s.cursor_row).substr(0, s.cursor_col - 1);
}

TEST(PlainOutput, LinesAndTheEditorsErasureGoOutAsWritten) {
  DumbTerminal t;
  t.Write("Enter name: abc");
  t.Write("\b \b");
  t.Flush();
  t.Write("d\r\nnext\r\n\a");
  t.Flush();
  EXPECT_EQ(t.sent(), "Enter name: abc\b \bd\r\nnext\r\n\a");
}

TEST(PlainOutput, ErasingBackOverTheWrapShowsTheRowAboveOnTheLastLine) {
  // A prompt and a value that wrap at column 80, erased back to the prompt one character at a
  // time as the line editor does, the output flushed before every key.
  DumbTerminal t;
  const std::string prompt = "A rather long prompt for the operator, sixty characters wide: ";
  const std::string value = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  t.Write(prompt + value);
  t.Flush();
  ASSERT_EQ(t.model().cursor_row, 2);
  for (size_t left = value.size(); left > 0; --left) {
    t.Write("\b \b");
    t.Flush();
    SCOPED_TRACE(left);
    EXPECT_EQ(t.CursorLine(), RowUpToCursor(t.model()));
    EXPECT_EQ(t.Cursor().col + 1, t.model().cursor_col);
  }
  EXPECT_EQ(RowText(t.model(), 1), prompt.substr(0, prompt.find_last_not_of(' ') + 1));
  // Typing again goes on on the terminal's line as on the screen.
  t.Write(value);
  t.Flush();
  EXPECT_EQ(t.CursorLine(), RowUpToCursor(t.model()));
}

TEST(PlainOutput, ACleanScreenStartsOnAFreshLine) {
  DumbTerminal t;
  t.Write("Field 1: abc\r\nField 2: de");
  t.Flush();
  ClearScreen(t.model());
  t.Write("Field 1: abc");
  t.Flush();
  EXPECT_EQ(t.CursorLine(), "Field 1: abc");
  EXPECT_EQ(t.Cursor().row, 2) << "the old lines stay above";
}

TEST(PlainOutput, AFullRowWrapsOnTheTerminalAsOnTheScreen) {
  DumbTerminal t;
  t.Write(std::string(80, 'x') + "y\r\n" + std::string(80, 'z') + "\r\nw");
  t.Flush();
  EXPECT_EQ(t.sent(), std::string(80, 'x') + "y\r\n" + std::string(80, 'z') + "\r\n\r\nw");
  EXPECT_EQ(t.CursorLine(), "w");
}

}  // namespace
}  // namespace host
