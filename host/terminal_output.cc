#include "host/terminal_output.h"

#include <algorithm>

#include "host/cp437.h"

namespace host {
namespace {

constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
  int fg;  // SGR colour number or 39
  int bg;  // SGR colour number or 49
  bool bold;
  bool blink;
  bool reverse;
};

Pen PenOf(uint8_t attr, const TermCaps& caps) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  Pen p{39, 49, false, (attr & 0x80) != 0, false};
  if (caps.colors < 8) {
    p.bold = (fg & 8) != 0;
    p.reverse = bg != 0;
    return p;
  }
  const bool bright = (fg & 8) != 0;
  const int base = kAnsiOfDos[fg & 7];
  if (bright && caps.bright_sgr) {
    p.fg = 90 + base;
  } else {
    p.bold = bright;
    if (fg != 7) p.fg = 30 + base;
  }
  if (bg != 0 || fg == 0) p.bg = 40 + kAnsiOfDos[bg];  // black on black stays hidden
  return p;
}

void AppendParam(std::string& s, int n) {
  if (s.size() > 2) s += ';';
  s += std::to_string(n);
}

std::string PenChange(int from_attr, uint8_t to_attr, const TermCaps& caps) {
  const Pen to = PenOf(to_attr, caps);
  if (from_attr < 0) return FullSgr(to_attr, caps);
  const Pen from = PenOf(static_cast<uint8_t>(from_attr), caps);
  std::string s = "\x1b[";
  if (from.bold && !to.bold) AppendParam(s, 22);
  if (to.bold && !from.bold) AppendParam(s, 1);
  // Turning bold off also drops the faint/bright intensity some terminals tie to the colour.
  if (to.fg != from.fg || (from.bold && !to.bold)) AppendParam(s, to.fg);
  if (to.bg != from.bg) AppendParam(s, to.bg);
  if (to.blink != from.blink) AppendParam(s, to.blink ? 5 : 25);
  if (to.reverse != from.reverse) AppendParam(s, to.reverse ? 7 : 27);
  if (s.size() == 2) return "";
  s += 'm';
  // A full reset can be shorter.
  std::string full = FullSgr(to_attr, caps);
  return full.size() < s.size() ? full : s;
}

std::string Csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

// The shortest way from the known (or unknown) cursor position to col, row.
std::string MoveCursor(const TermView& v, int col, int row) {
  std::string best = "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  if (col == 1) best = "\x1b[" + std::to_string(row) + "H";
  if (v.cursor_col == 0) return best;
  if (v.cursor_col == col && v.cursor_row == row) return "";
  auto consider = [&](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  std::string vertical;
  if (row < v.cursor_row) vertical = Csi(v.cursor_row - row, 'A');
  if (row > v.cursor_row) vertical = row - v.cursor_row == 1 ? "\n" : Csi(row - v.cursor_row, 'B');
  if (col == v.cursor_col) consider(vertical);
  if (col < v.cursor_col) {
    const int n = v.cursor_col - col;
    consider(vertical + (n <= 3 ? std::string(n, '\b') : Csi(n, 'D')));
  }
  if (col > v.cursor_col) consider(vertical + Csi(col - v.cursor_col, 'C'));
  if (col == 1) consider(vertical + "\r");
  if (col > 1) consider(vertical + "\r" + Csi(col - 1, 'C'));
  return best;
}

class Painter {
 public:
  Painter(const TermCaps& caps, TermView& view, std::string& out)
      : caps_(caps), view_(view), out_(out) {}

  void MoveTo(int col, int row) {
    out_ += MoveCursor(view_, col, row);
    view_.cursor_col = col;
    view_.cursor_row = row;
  }

  void SetPen(uint8_t attr) {
    if (view_.pen == attr) return;
    out_ += PenChange(view_.pen, attr, caps_);
    view_.pen = attr;
  }

  void Put(const Cell& c) {
    SetPen(c.attr);
    AppendGlyph(out_, c.ch, caps_.utf8);
    if (view_.cursor_col >= view_.term_cols) {
      view_.cursor_col = 0;  // the wrap is pending: position not known any more
    } else {
      ++view_.cursor_col;
    }
  }

  void EraseLine(uint8_t attr) {
    SetPen(attr);
    out_ += "\x1b[K";
  }

 private:
  const TermCaps& caps_;
  TermView& view_;
  std::string& out_;
};

bool NeedsPaint(const CellScreen& prev, const CellScreen& next, int i) {
  return next.touched[i] && (!prev.touched[i] || prev.cells[i] != next.cells[i]);
}

// Scrolls by moving the screen window one row down the terminal (the rows keep their places);
// the row that comes in is erased.
void MoveWindowDown(Painter& painter, TermView& view) {
  ++view.origin_row;
  painter.MoveTo(1, view.origin_row + kScreenRows - 1);
  painter.EraseLine(0x07);
}

}  // namespace

std::string FullSgr(uint8_t attr, const TermCaps& caps) {
  const Pen p = PenOf(attr, caps);
  std::string s = "\x1b[0";
  if (p.bold) s += ";1";
  if (p.blink) s += ";5";
  if (p.reverse) s += ";7";
  if (p.fg != 39) s += ";" + std::to_string(p.fg);
  if (p.bg != 49) s += ";" + std::to_string(p.bg);
  if (s == "\x1b[0") return "\x1b[m";
  return s + "m";
}

int OriginForCursor(int cursor_row, int term_rows) {
  if (term_rows < kScreenRows) return term_rows - kScreenRows + 1;
  return std::max(1, cursor_row - kScreenRows + 1);
}

std::string RenderFrame(const CellScreen& prev_in, const CellScreen& next, const TermCaps& caps,
                        TermView& view) {
  std::string out;
  Painter painter(caps, view, out);
  const CellScreen* prev = &prev_in;
  CellScreen shifted;
  const uint32_t scrolls = next.scrolls - prev_in.scrolls;
  if (scrolls > 0) {
    shifted = prev_in;
    for (uint32_t k = 0; k < std::min<uint32_t>(scrolls, kScreenRows); ++k) {
      if (view.origin_row + kScreenRows - 1 < view.term_rows) {
        MoveWindowDown(painter, view);
      } else {
        // A line feed on the terminal's last row scrolls everything above it, so the shell's
        // history moves up as it did under DOS.
        painter.SetPen(0x07);
        painter.MoveTo(1, view.term_rows);
        out += '\n';
      }
      // The new bottom row is blank on the terminal too, in the pen it scrolled in with.
      ScrollUp(shifted);
      for (int col = 1; col <= kScreenCols; ++col)
        CellAt(shifted, col, kScreenRows) = Cell{' ', 0x07};
    }
    // Past a full screen the rest is a repaint anyway.
    shifted.scrolls = next.scrolls;
    prev = &shifted;
  }

  const int cols = std::min(kScreenCols, view.term_cols);
  for (int row = 1; row <= kScreenRows; ++row) {
    const int trow = view.origin_row + row - 1;
    if (trow < 1 || trow > view.term_rows) continue;
    const int base = (row - 1) * kScreenCols;
    int col = 1;
    while (col <= cols) {
      const int i = base + col - 1;
      if (!NeedsPaint(*prev, next, i)) {
        ++col;
        continue;
      }
      // A blank tail in one attribute is one erase, where the terminal is no wider than the
      // screen (an erase reaches the terminal's right edge).
      if (view.term_cols <= kScreenCols && next.cells[i].ch == ' ') {
        const uint8_t attr = next.cells[i].attr;
        bool tail = true;
        int dirty = 0;
        for (int j = col; j <= cols && tail; ++j) {
          const int k = base + j - 1;
          tail = next.touched[k] && next.cells[k] == Cell{' ', attr};
          dirty += NeedsPaint(*prev, next, k);
        }
        if (tail && dirty > 3 && (caps.bce || (attr & 0x70) == 0)) {
          painter.MoveTo(col, trow);
          painter.EraseLine(attr);
          break;
        }
      }
      painter.MoveTo(col, trow);
      painter.Put(next.cells[i]);
      ++col;
      // Rewriting a short unchanged gap in the same pen is cheaper than moving over it.
      int gap = 0;
      while (col + gap <= cols && gap < 3 && !NeedsPaint(*prev, next, base + col + gap - 1)) ++gap;
      if (gap > 0 && gap < 3 && col + gap <= cols) {
        bool cheap = true;
        for (int j = 0; j < gap && cheap; ++j) {
          const int k = base + col + j - 1;
          cheap = next.touched[k] && next.cells[k].attr == view.pen && next.cells[k].ch >= 32 &&
                  next.cells[k].ch < 127;
        }
        if (cheap && view.cursor_col != 0) {
          for (int j = 0; j < gap; ++j) painter.Put(next.cells[base + col + j - 1]);
          col += gap;
        }
      }
    }
  }

  const int crow = view.origin_row + next.cursor_row - 1;
  if (crow >= 1 && crow <= view.term_rows && next.cursor_col <= view.term_cols) {
    painter.MoveTo(next.cursor_col, crow);
  }
  if (next.cursor_visible != view.cursor_visible) {
    out += next.cursor_visible ? caps.show_cursor : caps.hide_cursor;
    view.cursor_visible = next.cursor_visible;
  }
  return out;
}

}  // namespace host
