#include "host/terminal_output.h"

#include <algorithm>

#include "host/cp437.h"
#include "host/terminfo_format.h"

namespace host {
namespace {

constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
  int fg = -1;  // colour number for setaf, -1 for the terminal's default
  int bg = -1;  // for setab
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

Pen PenOf(uint8_t attr, const TermCaps& caps) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  Pen p;
  p.blink = (attr & 0x80) != 0;
  if (caps.colors < 8) {
    p.bold = (fg & 8) != 0;
    p.reverse = bg != 0;
    return p;
  }
  auto colour = [&caps](int dos) { return caps.pc_colour_order ? dos : kAnsiOfDos[dos]; };
  const bool bright = (fg & 8) != 0;
  if (bright && caps.colors >= 16) {
    p.fg = colour(fg & 7) + 8;
  } else {
    p.bold = bright;
    if (fg != 7) p.fg = colour(fg & 7);
  }
  if (bg != 0 || fg == 0) p.bg = colour(bg);  // black on black stays hidden
  return p;
}

// What takes the terminal from pen `from` to pen `to` when `to` only adds to it.
std::string PenAdditions(const Pen& from, const Pen& to, const TermCaps& caps) {
  std::string s;
  if (to.bold && !from.bold) s += caps.bold;
  if (to.blink && !from.blink) s += caps.blink;
  if (to.reverse && !from.reverse) s += caps.rev;
  if (to.fg != from.fg) s += FormatCapability(caps.setaf, to.fg);
  if (to.bg != from.bg) s += FormatCapability(caps.setab, to.bg);
  return s;
}

std::string PenChange(int from_attr, uint8_t to_attr, const TermCaps& caps) {
  if (from_attr < 0) return FullSgr(to_attr, caps);
  const Pen from = PenOf(static_cast<uint8_t>(from_attr), caps);
  const Pen to = PenOf(to_attr, caps);
  // terminfo turns attributes off, and colours back to the default, only all at once (sgr0).
  const bool drops = (from.bold && !to.bold) || (from.blink && !to.blink) ||
                     (from.reverse && !to.reverse) || (from.fg >= 0 && to.fg < 0) ||
                     (from.bg >= 0 && to.bg < 0);
  return drops ? FullSgr(to_attr, caps) : PenAdditions(from, to, caps);
}

// n cursor steps: the single step repeated or the counted form (where the terminal has one),
// whichever is shorter.
std::string Steps(const std::string& one, const std::string& counted, int n) {
  std::string best = n == 1 || counted.empty() ? std::string() : FormatCapability(counted, n);
  if (best.empty() || one.size() * n < best.size()) {
    best.clear();
    for (int k = 0; k < n; ++k) best += one;
  }
  return best;
}

// The shortest way from the known (or unknown) cursor position to col, row.
std::string MoveCursor(const TermView& v, const TermCaps& caps, int col, int row) {
  if (v.cursor_col == col && v.cursor_row == row) return "";
  std::string best = FormatCapability(caps.cup, row - 1, col - 1);
  if (col == 1 && row == 1 && !caps.home.empty() && caps.home.size() < best.size())
    best = caps.home;
  if (v.cursor_col == 0) return best;
  auto consider = [&](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  std::string vertical;
  if (row < v.cursor_row) vertical = Steps(caps.cuu1, caps.cuu, v.cursor_row - row);
  if (row > v.cursor_row) vertical = Steps(caps.cud1, caps.cud, row - v.cursor_row);
  if (col == v.cursor_col) consider(vertical);
  if (col < v.cursor_col) consider(vertical + Steps(caps.cub1, caps.cub, v.cursor_col - col));
  if (col > v.cursor_col) consider(vertical + Steps(caps.cuf1, caps.cuf, col - v.cursor_col));
  if (col == 1) consider(vertical + caps.cr);
  if (col > 1) consider(vertical + caps.cr + Steps(caps.cuf1, caps.cuf, col - 1));
  return best;
}

class Painter {
 public:
  Painter(const TermCaps& caps, TermView& view, std::string& out)
      : caps_(caps), view_(view), out_(out) {}

  void MoveTo(int col, int row) {
    out_ += MoveCursor(view_, caps_, col, row);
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
    out_ += caps_.el;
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
  return caps.sgr0 + PenAdditions(Pen{}, PenOf(attr, caps), caps);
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
        // A line feed (ind) on the terminal's last row scrolls everything above it, so the shell's
        // history moves up as it did under DOS.
        painter.SetPen(0x07);
        painter.MoveTo(1, view.term_rows);
        out += caps.ind;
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
    out += next.cursor_visible ? caps.cnorm : caps.civis;
    view.cursor_visible = next.cursor_visible;
  }
  return out;
}

}  // namespace host
