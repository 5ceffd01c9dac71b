/*
 * Keeps a copy of a DOS program's screen from the frames it is sent, and draws that copy as 80 by
 * 25 cells for a terminal. ApplyFrame changes the DosScreen one frame at a time; ShowScreen only
 * reads it and builds a new ShownScreen on each call. A cells frame is checked against the size
 * set by the latest mode frame, so the mode has to come first. A refused frame returns false and
 * leaves the state as it was.
 */
#include "tools/qx-dosbox/dos_screen.h"

#include <algorithm>
#include <vector>

#include "host/terminal/size_notice.h"

namespace dosbox {
namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr uint8_t kNoticeAttr = 0x70;  // black on light grey, as DOS showed its own lines

// Without the cast, a byte of 0x80 or more would turn negative where char is signed.
uint8_t Byte(const std::string& p, size_t i) { return static_cast<uint8_t>(p[i]); }

bool ApplyMode(DosScreen& s, const std::string& p) {
  if (p.size() != 4) return false;
  const int cols = Byte(p, 1), rows = Byte(p, 2);
  // Checked before any field changes, because ApplyCells relies on cols * rows staying within
  // kMaxDosCells.
  if (cols * rows > kMaxDosCells) return false;
  s.known = true;
  s.mode = Byte(p, 0);
  s.cols = cols;
  s.rows = rows;
  s.blink = (Byte(p, 3) & 1) != 0;
  s.graphics = (Byte(p, 3) & 2) != 0;
  return true;
}

bool ApplyCells(DosScreen& s, const std::string& p) {
  if (p.size() < 2 || p.size() % 2 != 0) return false;
  // The first two bytes are a cell index, low byte first; character and attribute pairs follow. A
  // payload of 50 00 and four more bytes (hex) fills cells 80 and 81, from byte 160 of s.cells.
  const size_t first = Byte(p, 0) | Byte(p, 1) << 8;
  const size_t count = (p.size() - 2) / 2;
  if (first + count > static_cast<size_t>(s.cols * s.rows)) return false;
  std::copy(p.begin() + 2, p.end(), s.cells.begin() + static_cast<std::ptrdiff_t>(first * 2));
  return true;
}

// The position is stored unchecked; ShowScreen hides a cursor that falls outside the part shown.
bool ApplyCursor(DosScreen& s, const std::string& p) {
  if (p.size() != 4) return false;
  s.cursor_col = Byte(p, 0);
  s.cursor_row = Byte(p, 1);
  s.shape_start = Byte(p, 2);
  s.shape_end = Byte(p, 3);
  return true;
}

// Text is cut at the right edge, but row is not checked: callers must keep it within 0 to 24.
void PutText(ShownScreen& shown, int row, int col, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) < kCols; ++i) {
    const size_t at = (static_cast<size_t>(row) * kCols + col + i) * 2;
    shown.bytes[at] = static_cast<uint8_t>(text[i]);
    shown.bytes[at + 1] = attr;
  }
}

void Blank(ShownScreen& shown) {
  for (size_t i = 0; i < shown.bytes.size(); i += 2) {
    shown.bytes[i] = ' ';
    shown.bytes[i + 1] = 0x07;
  }
}

void ShowGraphicsNotice(ShownScreen& shown, const DosScreen& s, std::string_view program) {
  static const char kHex[] = "0123456789ABCDEF";
  // Two hex digits, high one first: mode 0x13 becomes "13h".
  const std::string mode = std::string{kHex[s.mode >> 4 & 15], kHex[s.mode & 15]} + "h";
  const std::string name(program);
  const std::vector<std::string> lines = {
      name + " has switched to graphics (video mode " + mode + "), which a terminal cannot show.",
      "Its screen comes back here when it returns to text; keys still reach it.",
      "",
      "Where there is a display, QX_DOSBOX_WINDOW=yes shows it in DOSBox's window.",
  };
  // Four lines start at row (25 - 4) / 2 = 10, counted before wrapping, so wrapped parts extend
  // the block downwards.
  int row = (kRows - static_cast<int>(lines.size())) / 2;
  for (const std::string& line : lines) {
    for (const std::string& part : host::Wrap(line, kCols)) {
      PutText(shown, row++, std::max(0, (kCols - static_cast<int>(part.size())) / 2), part, 0x07);
    }
  }
  shown.cursor_visible = false;
}

}  // namespace

bool ApplyFrame(DosScreen& s, const LinkFrame& frame) {
  const std::string& p = frame.payload;
  switch (frame.type) {
    case kModeFrame:
      return ApplyMode(s, p);
    case kCellsFrame:
      return ApplyCells(s, p);
    case kCursorFrame:
      return ApplyCursor(s, p);
    case kKeysTakenFrame:
      if (p.size() != 1) return false;
      s.keys_taken = Byte(p, 0);
      return true;
    case kEndedFrame:
      s.ended = true;
      return true;
    default:
      return false;
  }
}

ShownScreen ShowScreen(const DosScreen& s, std::string_view program, std::string_view notice) {
  ShownScreen shown;
  Blank(shown);
  if (s.graphics) {
    ShowGraphicsNotice(shown, s, program);
  } else {
    // A taller page: the 25 rows that hold the cursor, as near the top as they can be.
    const int top = s.rows > kRows ? std::clamp(s.cursor_row - (kRows - 1), 0, s.rows - kRows) : 0;
    // With 50 rows and the cursor on row 30, top is 6 and the cursor lands on the last row shown,
    // 24. A smaller screen fills the top left corner and the rest stays blank.
    const int rows = std::min(kRows, s.rows - top), cols = std::min(kCols, s.cols);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const size_t from = (static_cast<size_t>(top + r) * s.cols + c) * 2;
        const size_t to = (static_cast<size_t>(r) * kCols + c) * 2;
        shown.bytes[to] = s.cells[from];
        // Without blinking, bit 7 brightens the background: shown as the background alone.
        shown.bytes[to + 1] = s.blink ? s.cells[from + 1] : (s.cells[from + 1] & 0x7F);
      }
    }
    const int row = s.cursor_row - top;
    // As on PC display hardware, bit 5 of the start line turns the cursor off, and so does a start
    // line below the end line.
    const bool hidden =
        (s.shape_start & 0x20) != 0 || (s.shape_start & 0x1F) > (s.shape_end & 0x1F);
    shown.cursor_visible = !hidden && row >= 0 && row < rows && s.cursor_col < cols;
    if (shown.cursor_visible) {
      // DosScreen counts cursor positions from 0, ShownScreen from 1.
      shown.cursor_col = s.cursor_col + 1;
      shown.cursor_row = row + 1;
    }
  }
  if (!notice.empty()) {
    // Row 24 is shown on every terminal the screen takes; the cursor's row stays in sight.
    const int row = shown.cursor_visible && shown.cursor_row == kRows - 1 ? kRows - 3 : kRows - 2;
    // Cut or padded to 80 characters, so the bar covers whatever the row held.
    std::string line(notice.substr(0, kCols));
    line.resize(kCols, ' ');
    PutText(shown, row, 0, line, kNoticeAttr);
  }
  return shown;
}

}  // namespace dosbox
