// qxinst's colour editor: the bytes one Right arrow sends to an xterm-256color, against a full
// repaint of the screen and against what ncurses sends for the same change. Target: no more
// than ncurses. In a terminal also: a resize repaints in no more than the first screen cost,
// and the arrow costs what it did after. Prints each measure with its target; exits 1 when one
// is missed.
//
// The screens before and after the key come from qxinst itself on a scripted console; our
// renderer and ncurses then draw the same change. qxinst running in a pseudo-terminal gives
// the bytes it really sends, as a check on the first measure.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

struct Result {
  std::string what;
  double value;
  double limit;  // < 0: reported only
  bool ok() const { return value >= 0 && (limit < 0 || value <= limit); }
};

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
  CellScreen s = machine.Run(qxinst::RunQxinst).screen;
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

host::TermCaps XtermCaps() {
  setenv("TERM", "xterm-256color", 1);
  host::TermCaps caps = host::tty::LoadTerminalInfo().caps;
  caps.utf8 = true;
  return caps;
}

// As the console starts on an 80 x 25 terminal with the cursor at the top left corner.
host::TermView FreshView() {
  host::TermView v;
  v.cursor_col = 1;
  v.cursor_row = 1;
  return v;
}

// Bytes qxinst sends in a pseudo-terminal: for its first screen, for one Right arrow, for
// resizes to 80 x 24 and back, and for one Right arrow after them.
void MeasureInTerminal(const std::string& dir, std::vector<Result>& results, double limit) {
  harness::SessionOptions o;
  o.cwd = dir;
  harness::TerminalSession s(harness::BinPath("qxinst"), o);
  const std::chrono::milliseconds quiet(150);
  if (!s.WaitForText("Screen colours")) {
    results.push_back({"qxinst in a terminal: the colour editor did not show", -1, -1});
    return;
  }
  s.Settle(quiet);
  results.push_back({"qxinst in a terminal, start to the colour editor (all bytes)",
                     static_cast<double>(s.Output().size()), -1});
  const double first_screen = static_cast<double>(s.Output().size());
  size_t mark = s.OutputMark();
  s.Type(harness::key::kRight);
  s.WaitUntil([&] { return s.Cell(6, 4).text == "\u25C4" && !s.Cell(36, 4).blink; });
  s.Settle(quiet);
  results.push_back({"qxinst in a terminal, one Right arrow",
                     static_cast<double>(s.Output().size() - mark), limit});
  for (const int rows : {24, 25}) {
    mark = s.OutputMark();
    s.Resize(80, rows);
    s.WaitForInputWait();
    s.Settle(quiet);
    results.push_back({"qxinst in a terminal, repaint on a resize to 80 x " + std::to_string(rows),
                       static_cast<double>(s.Output().size() - mark), first_screen});
  }
  mark = s.OutputMark();
  s.Type(harness::key::kRight);
  s.WaitUntil([&] { return s.Cell(8, 4).text == "\u25C4" && s.Cell(8, 4).blink; });
  s.Settle(quiet);
  results.push_back({"qxinst in a terminal, one Right arrow after the resizes",
                     static_cast<double>(s.Output().size() - mark), limit});
  s.Type(harness::key::kEsc);
  if (s.WaitForText("(Y/N)?")) s.Type("n");
  s.WaitForExit();
}

}  // namespace

int main() {
  const host::testing::ScratchDir scratch({.working_directory = true, .prefix = "qxinst-bench"});
  CopyShippedFiles(scratch);
  const CellScreen before = EditorScreenAfter(scratch.path(), {});
  const CellScreen after =
      EditorScreenAfter(scratch.path(), {host::kExtendedKey, host::kScanRight});
  if (before == after) {
    std::fprintf(stderr, "the Right arrow changed nothing on the screen\n");
    return 2;
  }
  int changed = 0;
  for (size_t i = 0; i < before.cells.size(); ++i) changed += before.cells[i] != after.cells[i];

  const host::TermCaps caps = XtermCaps();
  const host::ScreenUse use{.program = "qxinst", .min_rows = 24, .full_screen = true};
  host::TermView view = FreshView();
  const std::string first_draw = host::RenderFrame(CellScreen{}, before, caps, view, use);
  const std::string arrow = host::RenderFrame(before, after, caps, view, use);
  host::TermView unknown;  // as after Ctrl-Z or a resize: all painted anew
  unknown.cursor_col = 0;
  unknown.pen = -1;
  unknown.repaint = true;
  const std::string repaint = host::RenderFrame(CellScreen{}, after, caps, unknown, use);
  const long ncurses = bench::NcursesChangeBytes(before, after);

  std::vector<Result> results;
  results.push_back({"cells the Right arrow changes", static_cast<double>(changed), -1});
  results.push_back({"our renderer, one Right arrow", static_cast<double>(arrow.size()),
                     static_cast<double>(ncurses)});
  results.push_back({"ncurses, one Right arrow", static_cast<double>(ncurses), -1});
  results.push_back({"our renderer, full repaint of the screen after it",
                     static_cast<double>(repaint.size()), -1});
  results.push_back({"our renderer, first draw of the colour editor",
                     static_cast<double>(first_draw.size()), -1});
  MeasureInTerminal(scratch.path(), results, static_cast<double>(ncurses));

  bool all_ok = ncurses > 0;
  std::printf("%-64s %8s %10s\n", "qxinst colour editor on xterm-256color", "bytes", "target");
  for (const Result& r : results) {
    char target[32] = "";
    if (r.limit >= 0) std::snprintf(target, sizeof target, "<= %g", r.limit);
    std::printf("%-64s %8.0f %10s %s\n", r.what.c_str(), r.value, target,
                r.limit < 0 && r.value >= 0 ? "" : (r.ok() ? "ok" : "MISSED"));
    all_ok = all_ok && r.ok();
  }
  return all_ok ? 0 : 1;
}
