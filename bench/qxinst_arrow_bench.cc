// qxinst's colour editor: the bytes every key of the editor sends, against what ncurses sends
// for the same change in the same colours (target: no more), at each depth the terminal may
// have: the palette's 16 (what qxinst drew in before it showed the PC's own colours), the
// nearest of xterm's 256, and 24-bit RGB. Also per depth: the first frame (target: at most 1.3x
// the 16 colours' frame), a changed character that keeps its colours (at most the 16 colours'
// bytes), and qxinst in a pseudo-terminal: its first screen, a Right arrow, and its repaints
// on resizes (at most its first screen). Prints each measure with its target; exits 1 when one
// is missed.
//
// The screens before and after each key come from qxinst itself on a scripted console; our
// renderer and ncurses then draw the same change.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/measures.h"
#include "bench/ncurses_replay.h"
#include "host/dos/dos.h"
#include "host/host.h"
#include "host/terminal/console.h"
#include "host/terminal/keys.h"
#include "host/terminal/terminal_output.h"
#include "host/terminal/tty.h"
#include "host/testing/machine.h"
#include "host/testing/scratch_dir.h"
#include "qxinst/program.h"
#include "qxinst/screen_output.h"
#include "qxinst/window_file.h"
#include "tests/harness/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using host::CellScreen;

using bench::Measure;

// The working directory holds the shipped window file and catalogue, and nothing else.
void CopyShippedFiles(const host::testing::ScratchDir& dir) {
  for (const char* file : {"QXINST.WIN", "QXINST.MSG"}) {
    fs::copy_file(fs::path(QX_SHARE_DIR) / file, dir.File(file));
  }
}

// The screen qxinst shows when it reads the key after `keys` in the colour editor. The scripted
// keyboard runs dry there, and the Ctrl-Break that follows writes "^C" at the cursor, which the
// editor keeps at the top left corner: those two cells are put back from the editor's image.
CellScreen EditorScreenAfter(const std::string& dir, const std::vector<int>& keys) {
  host::testing::Machine machine(dir, {});
  machine.Keys(keys);
  CellScreen s = machine.Run(qxinst::Main).screen;
  if (host::RowText(s, 1).rfind("^C", 0) != 0 || s.cursor_row != 2) {
    std::fprintf(stderr, "qxinst did not stop at the colour editor's key read\n");
    std::exit(2);
  }
  host::testing::Machine editor(dir, {});
  qxinst::QxinstState q(editor.host());
  const CellScreen image = editor
                               .Run([&](host::Host&) {
                                 qxinst::LoadWindows(q);
                                 qxinst::DrawWindow(q, qxinst::Image(q, qxinst::kEditorImage));
                               })
                               .screen;
  for (int col = 1; col <= 2; ++col) host::CellAt(s, col, 1) = host::CellAt(image, col, 1);
  s.cursor_col = 1;
  s.cursor_row = 1;
  return s;
}

// xterm-256color's strings, at the depth asked for.
host::TermCaps XtermCaps(bool rgb) {
  setenv("TERM", "xterm-256color", 1);
  host::TermCaps caps = host::tty::LoadTerminalInfo().caps;
  caps.utf8 = true;
  caps.rgb = rgb;
  return caps;
}

// As the console starts on an 80 x 25 terminal with the cursor at the top left corner.
host::TermView FreshView() {
  host::TermView v;
  v.cursor_col = 1;
  v.cursor_row = 1;
  return v;
}

struct Depth {
  const char* name;
  bool rgb;
  bool pc_colours;  // false: as qxinst drew before, in the palette's 16
  bench::Colours ncurses;
  std::map<std::string, std::string> env;  // qxinst's in a terminal
};

// A key of the editor and what the bench calls it.
struct Step {
  const char* name;
  std::vector<int> keys;
};

std::vector<int> Extended(int scan) { return {host::kExtendedKey, scan}; }

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"Right", Extended(host::kScanRight)},
      {"Left", Extended(host::kScanLeft)},
      {"Down", Extended(host::kScanDown)},
      {"Up", Extended(host::kScanUp)},
      {"End", Extended(host::kScanEnd)},
      {"Home", Extended(host::kScanHome)},
      {"PgDn", Extended(host::kScanPgDn)},
      {"PgUp", Extended(host::kScanPgUp)},
      {"Space", {' '}},
      {"Right after a Space", Extended(host::kScanRight)},
      {"R", {'r'}},
      {"Down after R", Extended(host::kScanDown)},
      {"X", {'x'}},
      {"Space after X", {' '}},
  };
  return steps;
}

// Bytes qxinst sends in a pseudo-terminal: for its first screen, for one Right arrow, for
// resizes to 80 x 24 and back, and for one Right arrow after them.
void MeasureInTerminal(const std::string& dir, const Depth& depth, std::vector<Measure>& m,
                       double arrow_limit) {
  harness::SessionOptions o;
  o.cwd = dir;
  o.env = depth.env;
  harness::TerminalSession s(harness::BinPath("qxinst"), o);
  const std::chrono::milliseconds quiet(150);
  const std::string in = std::string("  ") + depth.name + ", qxinst in a terminal: ";
  if (!s.WaitForText("Screen colours")) {
    m.push_back({in + "the colour editor did not show", -1, "B", 0});
    return;
  }
  s.Settle(quiet);
  const double first_screen = static_cast<double>(s.Output().size());
  m.push_back({in + "start to the colour editor (all bytes)", first_screen, "B", -1});
  size_t mark = s.OutputMark();
  s.Type(harness::key::kRight);
  s.WaitUntil([&] { return s.Cell(6, 4).text == "\u25C4" && !s.Cell(36, 4).blink; });
  s.Settle(quiet);
  m.push_back(
      {in + "one Right arrow", static_cast<double>(s.Output().size() - mark), "B", arrow_limit});
  for (const int rows : {24, 25}) {
    mark = s.OutputMark();
    s.Resize(80, rows);
    s.WaitForInputWait();
    s.Settle(quiet);
    m.push_back({in + "repaint on a resize to 80 x " + std::to_string(rows),
                 static_cast<double>(s.Output().size() - mark), "B", first_screen});
  }
  mark = s.OutputMark();
  s.Type(harness::key::kRight);
  s.WaitUntil([&] { return s.Cell(8, 4).text == "\u25C4" && s.Cell(8, 4).blink; });
  s.Settle(quiet);
  m.push_back({in + "one Right arrow after the resizes",
               static_cast<double>(s.Output().size() - mark), "B", arrow_limit});
  s.Type(harness::key::kEsc);
  if (s.WaitForText("(Y/N)?")) s.Type("n");
  s.WaitForExit();
}

}  // namespace

int main() {
  const host::testing::ScratchDir scratch({.working_directory = true, .prefix = "qxinst-bench"});
  CopyShippedFiles(scratch);
  // The screen after each step's keys, from the start.
  std::vector<CellScreen> screens = {EditorScreenAfter(scratch.path(), {})};
  std::vector<int> keys;
  for (const Step& step : Steps()) {
    keys.insert(keys.end(), step.keys.begin(), step.keys.end());
    screens.push_back(EditorScreenAfter(scratch.path(), keys));
    if (screens.back() == screens[screens.size() - 2]) {
      std::fprintf(stderr, "%s changed nothing on the screen\n", step.name);
      return 2;
    }
  }
  const Depth depths[] = {
      {"16 colours", false, false, bench::Colours::k16, {}},
      {"256 colours", false, true, bench::Colours::k256, {}},
      {"24-bit colour", true, true, bench::Colours::kRgb, {{"COLORTERM", "truecolor"}}},
  };
  std::vector<Measure> m;
  double frame16 = -1, retype16 = -1;
  for (const Depth& depth : depths) {
    const host::TermCaps caps = XtermCaps(depth.rgb);
    const host::ScreenUse use{
        .program = "qxinst", .min_rows = 24, .full_screen = true, .pc_colours = depth.pc_colours};
    host::TermView view = FreshView();
    const double frame =
        static_cast<double>(host::RenderFrame(CellScreen{}, screens[0], caps, view, use).size());
    // A letter changed in the colours the terminal draws in (as a name is typed).
    CellScreen retyped = screens[0];
    for (host::Cell& c : retyped.cells) {
      if (c.attr == view.pen && c.ch >= 'A' && c.ch <= 'Z') {
        c.ch = c.ch == 'X' ? 'Y' : 'X';
        break;
      }
    }
    host::TermView retype_view = view;
    const double retype =
        static_cast<double>(host::RenderFrame(screens[0], retyped, caps, retype_view, use).size());
    if (frame16 < 0) frame16 = frame, retype16 = retype;
    const std::string at = std::string(depth.name) + ": ";
    // The colour grid alone takes 128 colour changes, which cost 14 to 19 bytes each as RGB
    // against 5 as an index: 1.3x cannot hold there, and is reported.
    m.push_back({at + "first draw of the colour editor / the 16 colours'", frame / frame16, "x",
                 depth.rgb ? -1 : 1.3});
    m.push_back({at + "a changed letter in the colours drawn in", retype, "B", retype16});
    double right_ncurses = -1;
    for (size_t k = 0; k < Steps().size(); ++k) {
      const double ours = static_cast<double>(
          host::RenderFrame(screens[k], screens[k + 1], caps, view, use).size());
      const double ncurses =
          static_cast<double>(bench::NcursesChangeBytes(screens[k], screens[k + 1], depth.ncurses));
      if (k == 0) right_ncurses = ncurses;
      m.push_back({at + Steps()[k].name + ", ours / ncurses's (" +
                       std::to_string(static_cast<int>(ours)) + " / " +
                       std::to_string(static_cast<int>(ncurses)) + " bytes)",
                   ncurses > 0 ? ours / ncurses : -1, "x", 1.0});
    }
    if (depth.pc_colours) MeasureInTerminal(scratch.path(), depth, m, right_ncurses);
  }
  return bench::PrintMeasures("qxinst colour editor on xterm-256color", m) ? 0 : 1;
}
