// A real terminal emulator (libvterm) for the host layer's tests: what it shows after the
// bytes a renderer sends is what a user would see.
#pragma once

#include <vterm.h>

#include <string>
#include <vector>

#include "host/terminal/cell_screen.h"

namespace host::testing {

/// The emulator, from an empty screen of rows x cols.
class Emulator {
 public:
  explicit Emulator(int rows = kScreenRows, int cols = kScreenCols)
      : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.sb_pushline = &Emulator::OnPushLine;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void Resize(int rows, int cols) {
    vterm_set_size(vt_, rows, cols);
    rows_ = rows;
    cols_ = cols;
  }
  int rows() const { return rows_; }
  VTermScreenCell Cell(int col, int row) const {  // from 1
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  // A row (from 1) as text, ASCII glyphs as themselves and others as '?' (enough for tests).
  std::string Row(int row) const {
    std::vector<VTermScreenCell> cells(static_cast<size_t>(cols_));
    for (int col = 1; col <= cols_; ++col) cells[col - 1] = Cell(col, row);
    return Text(cells.data(), cols_);
  }
  /// A cell's colour as it shows (0xRRGGBB), an index through the emulator's palette.
  uint32_t Rgb(VTermColor c) const {
    vterm_screen_convert_color_to_rgb(screen_, &c);
    return uint32_t{c.rgb.red} << 16 | uint32_t{c.rgb.green} << 8 | c.rgb.blue;
  }
  VTermPos Cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  const std::vector<std::string>& scrollback() const { return scrollback_; }

 private:
  static std::string Text(const VTermScreenCell* cells, int cols) {
    std::string text;
    for (int c = 0; c < cols; ++c) {
      const uint32_t ch = cells[c].chars[0];
      text += ch == 0 ? ' ' : ch < 128 ? static_cast<char>(ch) : '?';
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  static int OnPushLine(int cols, const VTermScreenCell* cells, void* user) {
    static_cast<Emulator*>(user)->scrollback_.push_back(Text(cells, cols));
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  int rows_, cols_;
  std::vector<std::string> scrollback_;
};

}  // namespace host::testing
