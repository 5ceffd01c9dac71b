/*
 * Plays a scripted dialogue against a program in an emulated terminal while the window changes
 * size under it. ResizesOnTheWay lays out the size changes by stop number, and DriveRoad consumes
 * them with one forward index, so the list must be sorted by stop. At a stop the pending resizes
 * come first, then the screen check, then the keys. Sizes that do not fit must show the notice
 * instead.
 */
#include "tests/harness/road.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace harness {
namespace {

// On a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
// erased.
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Fits(const TerminalSession& s, int min_rows) { return s.Cols() >= 80 && s.Rows() >= min_rows; }

// The notice is up, and keys typed on it are read and dropped.
bool OnTheNotice(TerminalSession& s, const std::vector<std::string>& ignored) {
  // The notice must name the present size: after 79x24 shrinks to 40x12, one still drawn for 79x24
  // does not count.
  const std::string size = std::to_string(s.Cols()) + "x" + std::to_string(s.Rows());
  const bool up = s.WaitUntil([&] {
    const std::string screen = s.ScreenText();
    return screen.find("needs a terminal") != std::string::npos &&
           screen.find(size) != std::string::npos;
  });
  EXPECT_TRUE(up) << "no notice at " << size << ":\n" << s.ScreenText();
  for (const std::string& k : ignored) s.Type(k);
  EXPECT_TRUE(s.WaitForInputWait()) << s.ScreenText();
  return up;
}

}  // namespace

const TermSize kTermSizes[6] = {{80, 24}, {80, 25}, {100, 40}, {132, 50}, {79, 24}, {40, 12}};

// Positions round down: 8 stops from 100x40 with min_rows 24 give 80x24 at 2, 132x50 at 4, then
// 79x24, 40x12 and 100x40 all at 6. With a single stop everything falls at 0.
std::vector<RoadResize> ResizesOnTheWay(size_t stops, TermSize start, int min_rows) {
  std::vector<RoadResize> r;
  const bool small = start.cols < 80 || start.rows < min_rows;
  if (small) r.push_back({0, 80, 24});
  const TermSize back = small ? TermSize{80, 24} : start;
  r.push_back({stops / 4, 80, min_rows});
  r.push_back({stops / 2, 132, 50});
  r.push_back({stops * 3 / 4, 79, 24});
  r.push_back({stops * 3 / 4, 40, 12});
  r.push_back({stops * 3 / 4, back.cols, back.rows});
  return r;
}

bool DriveRoad(TerminalSession& s, const std::vector<RoadStop>& road,
               const std::vector<RoadResize>& resizes, int min_rows,
               const std::vector<std::string>& ignored) {
  if (!Fits(s, min_rows) && !OnTheNotice(s, ignored)) return false;
  size_t next = 0;
  for (size_t at = 0; at < road.size(); ++at) {
    const RoadStop& stop = road[at];
    SCOPED_TRACE(::testing::Message() << "stop " << at << ": " << stop.question);
    // Resizes happen while the program waits at the stop before (or at the start).
    for (; next < resizes.size() && resizes[next].at == at; ++next) {
      EXPECT_TRUE(s.WaitForInputWait()) << s.ScreenText();
      s.Resize(resizes[next].cols, resizes[next].rows);
      // Until the program has taken the signal, the emulator shows what it kept at the old size.
      EXPECT_TRUE(s.WaitForInputWait()) << s.ScreenText();
      if (!Fits(s, min_rows) && !OnTheNotice(s, ignored)) return false;
    }
    // The program has answered the keys typed so far, so the screen is its answer.
    if (!stop.by_child) {
      // A child's question skips this wait, which watches only the program's own process; the
      // polling below covers it.
      EXPECT_TRUE(s.WaitForInputWait()) << s.ScreenText();
    }
    const std::string question = Trimmed(stop.question);
    const bool asked = s.WaitUntil([&] {
      if (!EndsWith(Trimmed(s.RowText(s.CursorRow())), question)) return false;
      const std::string screen = s.ScreenText();
      return std::all_of(stop.shown.begin(), stop.shown.end(), [&](const std::string& text) {
        return screen.find(text) != std::string::npos;
      });
    });
    EXPECT_TRUE(asked) << "at " << s.Cols() << "x" << s.Rows() << ", cursor row " << s.CursorRow()
                       << ":\n"
                       << s.ScreenText();
    // Going on would type this stop's keys into whatever else is on the screen.
    if (!asked) return false;
    for (const std::string& k : stop.keys) s.Type(k);
  }
  // A failed EXPECT on an input wait marks the test failed but does not end the drive, so true can
  // still come back.
  return true;
}

}  // namespace harness
