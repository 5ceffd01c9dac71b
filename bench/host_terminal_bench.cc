// The host layer in a real terminal against a C++ hello world: peak memory, and bytes sent for
// single edits and redraws, a line program's repaint against ncurses's (the programs' start-up
// is startup_bench's). Prints each measure with its target; exits 1 when a target is missed.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/measures.h"
#include "bench/ncurses_replay.h"
#include "host/terminal/cell_screen.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace {

using harness::TerminalSession;
using std::chrono::milliseconds;

const milliseconds kQuiet(100);

using bench::Measure;

harness::SessionOptions Args(std::vector<std::string> args) {
  harness::SessionOptions o;
  o.args = std::move(args);
  return o;
}

long PeakRss(const std::string& program, const harness::SessionOptions& o) {
  TerminalSession s(program, o);
  if (s.WaitForExit() < 0) return -1;
  return s.PeakRssKb();
}

// Bytes the program sends for the step `act`, once `done` holds and the program is quiet.
double BytesFor(TerminalSession& s, const std::function<void()>& act,
                const std::function<bool()>& done) {
  s.Settle(kQuiet);
  size_t mark = s.OutputMark();
  act();
  if (!s.WaitUntil(done)) return 1e9;
  s.Settle(kQuiet);
  return static_cast<double>(s.Output().size() - mark);
}

void Memory(std::vector<Measure>& results) {
  const long hello_kb = PeakRss(QX_HELLO_WORLD, {});
  const long probe_kb = PeakRss(harness::BinPath("console_probe"), Args({"write", "hello"}));
  results.push_back({"peak RSS, hello world", static_cast<double>(hello_kb), "KiB", -1});
  results.push_back({"peak RSS, host console", static_cast<double>(probe_kb), "KiB", -1});
  results.push_back({"peak RSS, host console / hello world",
                     static_cast<double>(probe_kb) / static_cast<double>(hello_kb), "x", 1.5});
}

// Bytes for one character typed and one Backspace after "> abc", in a console probe started
// with args; typed_how and backspace_how name the probe's way of editing in the measures.
void TypingBytes(std::vector<Measure>& results, std::vector<std::string> args,
                 const std::string& typed_how, const std::string& backspace_how) {
  TerminalSession s(harness::BinPath("console_probe"), Args(std::move(args)));
  s.WaitForText(">");
  s.TypeText("abc");
  s.WaitForText("> abc");
  results.push_back({"bytes for one character typed at the end of a line (" + typed_how + ")",
                     BytesFor(
                         s, [&] { s.Type("d"); }, [&] { return s.RowText(1) == "> abcd"; }),
                     "B", 8});
  results.push_back({"bytes for one Backspace (" + backspace_how + ")",
                     BytesFor(
                         s, [&] { s.Type(harness::key::kBackspace); },
                         [&] { return s.RowText(1) == "> abc" && s.CursorCol() == 6; }),
                     "B", -1});
  s.Type(harness::key::kEnter);
  s.WaitForExit();
}

void EditorBytes(std::vector<Measure>& results) {
  TypingBytes(results, {"clear", "lineedit", "70"}, "line editor", "line editor");
  TypingBytes(results, {"clear", "write", "> ", "edit"}, "console echo", "console: BS, blank, BS");
}

// The console probe with the whole screen filled; Reached(step) holds once it has done a step.
struct FullScreenProbe {
  FullScreenProbe() {
    s.WaitUntil(Reached("filled 1"));
    s.Settle(kQuiet);
  }
  std::function<bool()> Reached(const std::string& step) {
    return [this, step] { return dir.Read("report").find(step) != std::string::npos; };
  }
  host::testing::ScratchDir dir;
  TerminalSession s{harness::BinPath("console_probe"),
                    Args({"--report", dir.File("report"), "screen"})};
};

void ScreenBytes(std::vector<Measure>& results) {
  FullScreenProbe probe;
  TerminalSession& s = probe.s;
  auto reached = [&](const std::string& step) { return probe.Reached(step); };
  results.push_back({"bytes for a full screen of 80 x 25 cells",
                     static_cast<double>(s.Output().size()), "B", -1});
  results.push_back({"bytes for an unchanged full redraw",
                     BytesFor(
                         s, [&] { s.Type("r"); }, reached("r 2")),
                     "B", 0});
  results.push_back({"bytes for one changed cell of a full screen",
                     BytesFor(
                         s, [&] { s.Type("c"); }, reached("c 3")),
                     "B", 24});
  s.Type("q");
  s.WaitForExit();
}

// Resizes: each repaint costs at most a full frame of the same screen, a storm of resizes at
// most one frame per resize, and keys afterwards what they cost before.
void ResizeBytes(std::vector<Measure>& results) {
  FullScreenProbe probe;
  TerminalSession& s = probe.s;
  auto reached = [&](const std::string& step) { return probe.Reached(step); };
  const double full = static_cast<double>(s.Output().size());
  // The terminal has that many rows and its last row of the view is painted.
  auto cells_shown = [&s](int rows) {
    return [&s, rows] { return s.Rows() == rows && s.RowText(std::min(rows, 25)).size() >= 80; };
  };
  auto resize_to = [&](int cols, int rows) {
    return BytesFor(
        s, [&] { s.Resize(cols, rows); }, cells_shown(rows));
  };
  results.push_back(
      {"bytes for a resize repaint to 80 x 24 / a full frame", resize_to(80, 24) / full, "x", 1.0});
  results.push_back(
      {"bytes for a resize repaint to 80 x 25 / a full frame", resize_to(80, 25) / full, "x", 1.0});
  results.push_back({"bytes for a resize repaint to 132 x 50 / a full frame",
                     resize_to(132, 50) / full, "x", -1});
  resize_to(80, 25);
  // A storm: 20 resizes written at once, as a window dragged by its corner.
  constexpr int kStorm = 20;
  results.push_back({"bytes for a storm of 20 resizes / a full frame",
                     BytesFor(
                         s,
                         [&] {
                           for (int k = 0; k < kStorm; ++k) s.Resize(80, k % 2 ? 25 : 24);
                         },
                         cells_shown(25)) /
                         full,
                     "x", kStorm});
  resize_to(80, 25);
  results.push_back({"bytes for one changed cell of a full screen, after resizes",
                     BytesFor(
                         s, [&] { s.Type("c"); }, reached("c 2")),
                     "B", 24});
  s.Type("q");
  s.WaitForExit();

  // A line program's repaint of a mostly blank screen, against ncurses's of the same screen.
  TerminalSession p(
      harness::BinPath("console_probe"),
      harness::SessionOptions{.args = {"clear", "write", "Job file name: ", "edit"}, .rows = 24});
  p.WaitForText("Job file name:");
  auto prompt_shown = [&p](int cols) {
    return [&p, cols] { return p.Cols() == cols && p.RowText(1) == "Job file name:"; };
  };
  BytesFor(
      p, [&] { p.Resize(100, 24); }, prompt_shown(100));
  const double repaint = BytesFor(
      p, [&] { p.Resize(80, 24); }, prompt_shown(80));
  host::CellScreen prompt;
  host::ClearScreen(prompt);
  host::ConsoleWrite(prompt, "Job file name: ");
  const double ncurses =
      static_cast<double>(bench::NcursesRepaintBytes(prompt, bench::Colours::kTheme, 24));
  results.push_back({"bytes for a line program's repaint at 80 x 24 / ncurses's (" +
                         std::to_string(static_cast<int>(repaint)) + " / " +
                         std::to_string(static_cast<int>(ncurses)) + ")",
                     ncurses > 0 ? repaint / ncurses : 1e9, "x", 1.2});
  p.Type(harness::key::kEnter);
  p.WaitForExit();

  // The line editor: one character typed and one erased, at 80x24 before and after resizes.
  TerminalSession e(harness::BinPath("console_probe"),
                    harness::SessionOptions{.args = {"clear", "lineedit", "70"}, .rows = 24});
  e.WaitForText(">");
  e.TypeText("abc");
  e.WaitForText("> abc");
  const double typed = BytesFor(
      e, [&] { e.Type("d"); }, [&] { return e.RowText(1) == "> abcd"; });
  BytesFor(
      e, [&] { e.Resize(100, 40); }, [&] { return e.Rows() == 40; });
  BytesFor(
      e, [&] { e.Resize(80, 24); }, [&] { return e.Rows() == 24; });
  results.push_back({"bytes for one character typed, after resizes (before: " +
                         std::to_string(static_cast<int>(typed)) + ")",
                     BytesFor(
                         e, [&] { e.Type("e"); }, [&] { return e.RowText(1) == "> abcde"; }),
                     "B", typed});
  e.Type(harness::key::kEnter);
  e.WaitForExit();
}

}  // namespace

int main() {
  std::vector<Measure> results;
  Memory(results);
  EditorBytes(results);
  ScreenBytes(results);
  ResizeBytes(results);
  return bench::PrintMeasures("host layer in an 80 x 25 terminal", results) ? 0 : 1;
}
