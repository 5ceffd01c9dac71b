#include "host/terminal/terminal_output.h"

#include <algorithm>

#include "host/terminal/cp437.h"
#include "host/terminal/pen.h"
#include "host/terminal/size_notice.h"
#include "host/terminal/terminfo.h"

namespace host {
namespace {

constexpr uint8_t kPlainAttr = 0x07;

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

bool IsBlank(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

// Screen rows the terminal shows.
int FirstShown(const TermView& v) { return std::max(1, 2 - v.origin_row); }
int LastShown(const TermView& v) { return std::min(kScreenRows, v.term_rows - v.origin_row + 1); }

class Painter {
 public:
  Painter(const TermCaps& caps, Palette palette, TermView& view, std::string& out)
      : caps_(caps), palette_(palette), view_(view), out_(out), colours_(caps) {}

  const TermCaps& caps() const { return caps_; }
  Palette palette() const { return palette_; }
  TermView& view() { return view_; }
  std::string& out() { return out_; }

  void MoveTo(int col, int row) {
    if (view_.cursor_col == col && view_.cursor_row == row) return;
    out_ += MoveCursor(view_, caps_, col, row);
    view_.cursor_col = col;
    view_.cursor_row = row;
  }

  void SetPen(uint8_t attr) {
    if (view_.pen == attr) return;
    out_ += PenChange(view_.pen, attr, colours_, palette_);
    view_.pen = attr;
  }

  // The terminal's own colours and no attributes.
  void ResetPen() {
    out_ += caps_.sgr0;
    view_.pen = -1;
  }

  void Put(const Cell& c) {
    // A blank shows only its background: the pen there is may draw it if that is the same.
    if (view_.pen < 0 || !IsBlank(c.ch) ||
        !BlankLooksAlike(static_cast<uint8_t>(view_.pen), c.attr, caps_, palette_)) {
      SetPen(c.attr);
    }
    AppendGlyph(out_, c.ch, caps_.utf8);
    Advance();
  }

  // Plain characters in the pen there is (the notice, the screen's text as lines).
  void Text(std::string_view chars, bool pc = false) {
    for (char ch : chars) {
      if (pc) {
        AppendGlyph(out_, static_cast<uint8_t>(ch), caps_.utf8);
      } else {
        out_ += ch;
      }
      Advance();
    }
  }

  void EraseLine(uint8_t attr) {
    SetPen(attr);
    out_ += caps_.el;
  }

  // The whole terminal blank in its own colours, from wherever its cursor is.
  void ClearTerminal() {
    ResetPen();
    view_.cursor_col = 0;
    MoveTo(1, 1);
    EraseBelow();
  }

  // Erases from the cursor's row to the terminal's last row. Never the whole screen at once
  // from its first row: tmux and VTE take that for "the screen was cleared" and keep a copy of
  // it in their scrollback.
  void EraseBelow() {
    const int col = view_.cursor_col, row = view_.cursor_row;
    if (!caps_.ed.empty()) {
      // From the second column: a blank in the pen there is erases the first.
      if (row == 1 && col == 1 && view_.term_cols > 1) Text(" ");
      out_ += caps_.ed;
      return;
    }
    for (int r = row; r <= view_.term_rows; ++r) {
      MoveTo(col, r);
      out_ += caps_.el;
    }
  }

  // Reverse line feeds on the terminal's first row: everything moves down, the bottom rows
  // fall off, blank rows come in at the top.
  void ScrollTerminalDown(int rows) {
    SetPen(kPlainAttr);
    MoveTo(1, 1);
    for (int k = 0; k < rows; ++k) out_ += caps_.ri;
  }

  // A line feed on the terminal's last row: everything moves up one row, the top row into the
  // terminal's scrollback, and a blank row comes in at the bottom.
  void ScrollTerminal(bool plain_pen) {
    if (plain_pen) {
      SetPen(kPlainAttr);
    } else {
      ResetPen();
    }
    MoveTo(1, view_.term_rows);
    out_ += caps_.ind;
  }

 private:
  void Advance() {
    if (view_.cursor_col >= view_.term_cols) {
      view_.cursor_col = 0;  // the wrap is pending: position not known any more
    } else if (view_.cursor_col != 0) {
      ++view_.cursor_col;
    }
  }

  const TermCaps& caps_;
  Palette palette_;
  TermView& view_;
  std::string& out_;
  ColourStrings colours_;
};

// What an erase (or a row scrolled in) leaves in a row, as the diff sees it: blanks in
// attribute 7 where that is what the terminal then shows, else cells it must paint when touched
// (a full-screen program's black is not the theme's background on a terminal without bce).
void MarkErased(CellScreen& prev, int row, const Painter& painter) {
  const bool blank = painter.palette() == Palette::kTheme || painter.caps().bce;
  for (int col = 1; col <= kScreenCols; ++col) {
    const int i = (row - 1) * kScreenCols + col - 1;
    prev.cells[i] = Cell{' ', kPlainAttr};
    prev.touched[i] = blank;
  }
}

bool NeedsPaint(const CellScreen& prev, const CellScreen& next, int i) {
  return next.touched[i] && (!prev.touched[i] || prev.cells[i] != next.cells[i]);
}

// Paints the cells of screen row `row` that differ from what the terminal shows.
void PaintRow(Painter& painter, const CellScreen& prev, const CellScreen& next, int row) {
  const TermView& view = painter.view();
  const TermCaps& caps = painter.caps();
  const int trow = view.origin_row + row - 1;
  const int cols = std::min(kScreenCols, view.term_cols);
  const int base = (row - 1) * kScreenCols;
  // Blank cells before this column are no tail to erase: the look from the first of them
  // covered them all.
  int no_tail_before = 1;
  int col = 1;
  while (col <= cols) {
    const int i = base + col - 1;
    if (!NeedsPaint(prev, next, i)) {
      ++col;
      continue;
    }
    // A blank tail in one attribute is one erase, where the terminal is no wider than the
    // screen (an erase reaches the terminal's right edge) and erases in that attribute's
    // background.
    if (view.term_cols <= kScreenCols && next.cells[i].ch == ' ' && col >= no_tail_before) {
      const uint8_t attr = next.cells[i].attr;
      int dirty = 0;
      int j = col;
      for (; j <= cols; ++j) {
        const int k = base + j - 1;
        if (!next.touched[k] || next.cells[k] != Cell{' ', attr}) break;
        dirty += NeedsPaint(prev, next, k);
      }
      const bool tail = j > cols;
      no_tail_before = j;
      const bool erases_in_attr =
          caps.bce || (painter.palette() == Palette::kTheme && (attr & 0x70) == 0);
      if (tail && dirty > 3 && erases_in_attr) {
        painter.MoveTo(col, trow);
        painter.EraseLine(attr);
        return;
      }
      // A run of them inside the row: erased as one, where that and the move over it cost
      // less than the blanks.
      const int run = j - col;
      if (!tail && run > 4 && erases_in_attr && !caps.ech.empty()) {
        const std::string erase = FormatCapability(caps.ech, run);
        if (!erase.empty() &&
            erase.size() + Steps(caps.cuf1, caps.cuf, run).size() < static_cast<size_t>(run)) {
          painter.MoveTo(col, trow);
          painter.SetPen(attr);
          painter.out() += erase;
          col = j;
          continue;
        }
      }
    }
    painter.MoveTo(col, trow);
    painter.Put(next.cells[i]);
    ++col;
    // Rewriting a short unchanged gap in the same pen is cheaper than moving over it.
    int gap = 0;
    while (col + gap <= cols && gap < 3 && !NeedsPaint(prev, next, base + col + gap - 1)) ++gap;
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

void PaintShownRows(Painter& painter, const CellScreen& prev, const CellScreen& next) {
  for (int row = FirstShown(painter.view()); row <= LastShown(painter.view()); ++row)
    PaintRow(painter, prev, next, row);
}

void PlaceCursor(Painter& painter, const CellScreen& next) {
  TermView& view = painter.view();
  const int crow = view.origin_row + next.cursor_row - 1;
  if (crow >= 1 && crow <= view.term_rows && next.cursor_col <= view.term_cols) {
    painter.MoveTo(next.cursor_col, crow);
  }
  if (next.cursor_visible != view.cursor_visible) {
    painter.out() += next.cursor_visible ? painter.caps().cnorm : painter.caps().civis;
    view.cursor_visible = next.cursor_visible;
  }
}

// On a terminal of fewer than 25 rows the view is the cursor's row and the rows above it that
// fit.
int FollowingOrigin(const TermView& v, int cursor_row) {
  return std::min(1, v.term_rows - cursor_row + 1);
}

// Whether the cursor's row is on the terminal with the view where it is.
bool CursorShown(const TermView& v, int cursor_row) {
  const int crow = v.origin_row + cursor_row - 1;
  return crow >= 1 && crow <= v.term_rows;
}

// Where the view goes when it is painted anew: where it was if it still fits the terminal;
// else on a terminal of 25 rows or more at its bottom (where a terminal keeps its last rows
// when it shrinks or brings rows back from its scrollback when it grows); else where it was if
// it still shows the cursor and fills the terminal (the rows above are in the scrollback
// already), or around the cursor, with the rows above it that fit.
void PlaceView(TermView& v, int cursor_row) {
  if (v.origin_row >= 1 && v.origin_row + kScreenRows - 1 <= v.term_rows) return;
  if (v.term_rows >= kScreenRows) {
    v.origin_row = v.term_rows - kScreenRows + 1;
  } else if (v.origin_row > 1 || v.origin_row + kScreenRows - 1 < v.term_rows ||
             !CursorShown(v, cursor_row)) {
    v.origin_row = FollowingOrigin(v, cursor_row);
  }
}

// Others wrote on the terminal's rows above view.free_row (a shell, while the program was
// stopped): the terminal scrolls them up, as rows that leave the view go, into its scrollback
// where it has to, and the view (or the notice, which takes the whole terminal) is placed
// below them.
void MoveBelowOthers(Painter& painter, bool whole_terminal) {
  TermView& view = painter.view();
  const int free = std::min(view.free_row, view.term_rows + 1);
  view.free_row = 0;
  if (free <= 1) return;
  const int needed = whole_terminal ? view.term_rows : std::min(view.term_rows, kScreenRows);
  const int scroll = std::max(0, needed - (view.term_rows - free + 1));
  painter.ResetPen();
  for (int k = 0; k < scroll; ++k) {
    painter.MoveTo(1, view.term_rows);
    painter.out() += painter.caps().ind;
  }
  view.origin_row = free - scroll;
}

// Whether painting every cell the view shows covers the whole terminal.
bool PaintCoversTerminal(const CellScreen& next, const TermView& view) {
  if (view.term_cols != kScreenCols || view.origin_row > 1 ||
      view.origin_row + kScreenRows - 1 < view.term_rows)
    return false;
  const auto begin = next.touched.begin() + (FirstShown(view) - 1) * kScreenCols;
  const auto end = next.touched.begin() + LastShown(view) * kScreenCols;
  return std::find(begin, end, false) == end;
}

// The whole view on an erased terminal; or, where every cell is painted anyway, over it all
// when that costs fewer bytes (a mostly blank screen is cheaper erased first).
void PaintAnew(Painter& painter, const CellScreen& next) {
  TermView& view = painter.view();
  std::string& out = painter.out();
  view.repaint = false;
  view.notice = false;
  const TermView start = view;
  const size_t at = out.size();
  std::string over;
  TermView over_view;
  if (PaintCoversTerminal(next, view)) {
    PaintShownRows(painter, CellScreen{}, next);
    PlaceCursor(painter, next);
    over = out.substr(at);
    over_view = view;
    out.resize(at);
    view = start;
  }
  CellScreen erased;
  painter.SetPen(kPlainAttr);
  painter.MoveTo(1, std::max(1, view.origin_row));
  painter.EraseBelow();
  for (int row = 1; row <= kScreenRows; ++row) MarkErased(erased, row, painter);
  PaintShownRows(painter, erased, next);
  PlaceCursor(painter, next);
  if (!over.empty() && over.size() <= out.size() - at) {
    out.resize(at);
    out += over;
    view = over_view;
  }
}

void PaintNotice(Painter& painter, const ScreenUse& use) {
  TermView& view = painter.view();
  painter.ClearTerminal();
  const std::vector<std::string> lines = NoticeLines(use, view.term_cols, view.term_rows);
  for (size_t i = 0; i < lines.size(); ++i) {
    painter.MoveTo(1, static_cast<int>(i) + 1);
    painter.Text(lines[i]);
  }
  if (!view.cursor_visible) {
    painter.out() += painter.caps().cnorm;
    view.cursor_visible = true;
  }
}

// The DOS screen scrolled `scrolls` times since `prev`: the terminal scrolls too (or, while the
// view is not yet at the terminal's bottom, the view moves down a row and the rows stay), and
// `prev` follows, so that only what changed besides is painted.
void Scroll(Painter& painter, CellScreen& prev, uint32_t scrolls) {
  TermView& view = painter.view();
  for (uint32_t k = 0; k < std::min<uint32_t>(scrolls, kScreenRows); ++k) {
    if (view.origin_row + kScreenRows - 1 < view.term_rows) {
      ++view.origin_row;
      painter.MoveTo(1, view.origin_row + kScreenRows - 1);
      painter.EraseLine(kPlainAttr);
    } else {
      // A line feed (ind) on the terminal's last row scrolls everything above it, so the shell's
      // history moves up as it did under DOS.
      painter.ScrollTerminal(true);
    }
    ScrollUp(prev);
    MarkErased(prev, kScreenRows, painter);
  }
}

// The lowest of rows first..last with something on it that is not blank, 0 when none. With
// `coloured_blanks`, the rows the program drew on: blanks on a colour count, blanks on black do
// not (a scrolled-in row).
int LowestWrittenRow(const CellScreen& s, int first, int last, bool coloured_blanks = false) {
  for (int row = last; row >= first; --row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const int i = (row - 1) * kScreenCols + col - 1;
      const bool coloured = coloured_blanks && (s.cells[i].attr & 0x70) != 0;
      if (s.touched[i] && (!IsBlank(s.cells[i].ch) || coloured)) return row;
    }
  }
  return 0;
}

// The screen's rows as plain lines from the top of the terminal, down to the cursor (a line
// program: its row up to the cursor, without a line end) or the last row drawn.
void WriteScreenAsText(Painter& painter, const CellScreen& s, bool full_screen) {
  TermView& view = painter.view();
  painter.ClearTerminal();
  const int last = full_screen ? LowestWrittenRow(s, 1, kScreenRows) : s.cursor_row;
  int first = 1;
  while (first < last && LowestWrittenRow(s, first, first) == 0) ++first;
  for (int row = first; row <= last && last > 0; ++row) {
    std::string text;
    for (int col = 1; col <= kScreenCols; ++col) {
      const int i = (row - 1) * kScreenCols + col - 1;
      text += static_cast<char>(s.touched[i] ? s.cells[i].ch : ' ');
    }
    if (!full_screen && row == s.cursor_row) {
      text.resize(s.cursor_col - 1);
      painter.Text(text, true);
      break;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    painter.Text(text, true);
    painter.out() += "\r\n";
  }
  view.cursor_col = 0;  // after wrapped lines: not known
}

}  // namespace

int OriginForCursor(int cursor_row, int /*term_rows*/) {
  return std::max(1, cursor_row - kScreenRows + 1);
}

bool ViewFits(const TermView& view, const ScreenUse& use) {
  return view.term_cols >= kScreenCols && view.term_rows >= std::max(1, use.min_rows);
}

std::string RenderFrame(const CellScreen& prev_in, const CellScreen& next, const TermCaps& caps,
                        TermView& view, const ScreenUse& use) {
  std::string out;
  Painter painter(caps, PaletteFor(caps, use), view, out);
  if (!ViewFits(view, use)) {
    if (!view.notice || view.repaint) {
      MoveBelowOthers(painter, true);
      PaintNotice(painter, use);
    }
    view.notice = true;
    view.repaint = false;
    return out;
  }
  if (view.notice || view.repaint) {
    MoveBelowOthers(painter, false);
    PlaceView(view, next.cursor_row);
    PaintAnew(painter, next);
    return out;
  }
  // Rows off the terminal were never painted: when they come in they are as an erase leaves them.
  CellScreen prev = prev_in;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row < FirstShown(view) || row > LastShown(view)) MarkErased(prev, row, painter);
  }
  Scroll(painter, prev, next.scrolls - prev_in.scrolls);
  // The view moves only when the cursor leaves it: a move back over a wrap and out again
  // scrolls nothing, and no row goes into the terminal's scrollback twice.
  const int origin = view.term_rows >= kScreenRows || CursorShown(view, next.cursor_row)
                         ? view.origin_row
                         : FollowingOrigin(view, next.cursor_row);
  if (origin > view.origin_row) {
    // Up (a cleared screen, a move back over a wrap from the top row): the terminal scrolls
    // down, the rows below the cursor fall off its bottom, and the rows that come in at the top
    // are painted.
    const int up = origin - view.origin_row;
    if (up >= view.term_rows || caps.ri.empty()) {
      view.origin_row = origin;
      PaintAnew(painter, next);
      return out;
    }
    const int first = FirstShown(view);
    painter.ScrollTerminalDown(up);
    view.origin_row = origin;
    for (int row = FirstShown(view); row < first; ++row) MarkErased(prev, row, painter);
  }
  PaintShownRows(painter, prev, next);
  if (origin < view.origin_row) {
    // Down: the terminal scrolls up, the rows above leave into its scrollback (painted first, so
    // that they go there as they are now), and the rows that come in are painted.
    const int last = LastShown(view);
    for (int k = origin; k < view.origin_row; ++k) painter.ScrollTerminal(true);
    view.origin_row = origin;
    for (int row = last + 1; row <= LastShown(view); ++row) {
      MarkErased(prev, row, painter);
      PaintRow(painter, prev, next, row);
    }
  }
  PlaceCursor(painter, next);
  return out;
}

std::string LeaveTerminal(const CellScreen& s, const TermCaps& caps, TermView& view,
                          const ScreenUse& use) {
  std::string out;
  Painter painter(caps, PaletteFor(caps, use), view, out);
  if (view.notice) {
    WriteScreenAsText(painter, s, use.full_screen);
    return out;
  }
  if (!use.full_screen) return out;
  painter.ResetPen();
  const int lowest = LowestWrittenRow(s, FirstShown(view), LastShown(view), true);
  if (lowest == 0) return out;
  const int below = view.origin_row + lowest;
  if (below <= view.term_rows) {
    // The blank rows below in the shell's colours, for the shell's line and what follows it:
    // the PC's black painted there would stay behind the shell's text on a light theme.
    painter.MoveTo(1, below);
    painter.EraseBelow();
  } else {
    painter.ScrollTerminal(false);
    --view.origin_row;
  }
  return out;
}

}  // namespace host
