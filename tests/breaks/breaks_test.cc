// Breaks on the real programs in a terminal: Ctrl-C after every key of each main road, and
// every way out of a program repeated, each leaving the terminal modes as they were found.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "formats/testing/job_builder.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace {

using harness::BinPath;
using harness::SessionOptions;
using harness::TerminalSession;
using host::testing::ScratchDir;

// A label with one prompted text field of four characters (and a heading), naming RUN.DAT,
// and its job: no double bar, no increments.
void PrepareRun(const ScratchDir& dir) {
  dir.Write("l.txt", "datafile RUN.DAT\nfield \".10\" text \"ACME\"\nfield HED text \"HEAD\"\n");
  harness::StreamResult made = harness::RunStream(
      BinPath("qxtool"), {"label", "make", dir.File("l.txt"), dir.File("RUN.LBL")}, "");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  dir.Write("RUN.JOB", formats::testing::JobBytes("RUN.LBL", {"", "Name:", ""}));
  dir.Write("QX.EXE", "");  // replaced by the stand-in below
  harness::StreamResult copied =
      harness::RunStream("/bin/cp", {BinPath("qxstandin"), dir.File("QX.EXE")}, "");
  ASSERT_EQ(copied.exit_code, 0) << copied.output;
}

// qxinst's files: a QXCONFIG of the current layout and four stored schemes with bytes after them.
std::string QxconfigRecord() {
  std::string r(407, '\x11');
  return r.replace(0, 3, "\x02U2");
}
std::string StoredSchemes() {
  std::string schemes(292, '\0');
  for (int k = 0; k < 4; ++k) schemes.replace(k * 73, 5, "\x04Old" + std::to_string(k));
  return schemes + "tail";
}
void PrepareQxinst(const ScratchDir& dir) {
  dir.Write("QXCONFIG", QxconfigRecord());
  dir.Write("QXINST.DAT", StoredSchemes());
}

// prompts' files: a label with one prompted field (a data file name when `named`) and its job.
std::string PromptsLabel(const ScratchDir& dir, bool named) {
  dir.Write("l.txt", std::string(named ? "datafile RUN.DAT\n" : "") +
                         "field \".10\" text \"ACME\"\nfield HED text \"HEAD\"\n");
  harness::StreamResult made = harness::RunStream(
      BinPath("qxtool"), {"label", "make", dir.File("l.txt"), dir.File("RUN.LBL")}, "");
  EXPECT_EQ(made.exit_code, 0) << made.output;
  return dir.Read("RUN.LBL");
}
std::string PromptsJob() { return formats::testing::JobBytes("RUN.LBL", {"", "Name:", ""}, 'Y'); }

struct Road {
  const char* program;
  std::vector<std::string> args;
  std::vector<std::string> keys;  // each typed as one key
  std::function<void(const ScratchDir&)> prepare;
  /// Checks the files after a break that came after `typed` keys.
  std::function<void(const ScratchDir&, size_t typed)> check;
};

std::vector<std::string> Keys(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

SessionOptions In(const ScratchDir& dir, std::vector<std::string> args) {
  SessionOptions o;
  o.args = std::move(args);
  o.cwd = dir.path();
  o.env["QX_DELAY_SCALE"] = "0";
  return o;
}

// Types the road's first n keys, each once the program has taken the one before and waits
// for the next: a break then comes after exactly n keys.
void TypeKeys(TerminalSession& s, const Road& road, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    s.Type(road.keys[i]);
    ASSERT_TRUE(s.WaitForInputWait()) << "after key " << i + 1 << "\n" << s.ScreenText();
  }
}

// The data file after a clean road of one batch (the first batch's block).
std::string OneBatchData() {
  ScratchDir dir;
  PrepareRun(dir);
  TerminalSession s(BinPath("runqx"), In(dir, {"RUN.JOB"}));
  s.WaitForText("Name:");
  for (const std::string& k : Keys("BOXE\r\r\rN\r")) {
    s.Type(k);
    s.WaitForInputWait();  // false after the last key: runqx has ended
  }
  EXPECT_EQ(s.WaitForExit(), 0) << s.ScreenText();
  return dir.Read("RUN.DAT");
}

// Ctrl-C after 0, 1, ... keys of a road (the last key is never typed): exit 255, "^C", the
// terminal modes as before, the files as the road's check says.
void BreakAfterEveryKey(const Road& road) {
  for (size_t typed = 0; typed < road.keys.size(); ++typed) {
    SCOPED_TRACE(std::string(road.program) + " after " + std::to_string(typed) + " keys");
    ScratchDir dir;
    road.prepare(dir);
    TerminalSession s(BinPath(road.program), In(dir, road.args));
    ASSERT_TRUE(s.WaitUntil([&] { return s.TerminalModes() != s.InitialTerminalModes(); }));
    ASSERT_TRUE(s.WaitForInputWait()) << s.ScreenText();
    TypeKeys(s, road, typed);
    s.Type(harness::key::kCtrlC);
    EXPECT_EQ(s.WaitForExit(), 255) << s.ScreenText();
    EXPECT_NE(s.Output().find("^C"), std::string::npos) << s.ScreenText();
    EXPECT_EQ(s.TerminalModes(), s.InitialTerminalModes());
    EXPECT_TRUE(s.CursorVisible());
    road.check(dir, typed);
  }
  std::string name = road.program;
  for (const std::string& arg : road.args) name += " " + arg;
  std::printf("Ctrl-C breaks tried on the road of %s: %zu\n", name.c_str(), road.keys.size());
}

TEST(Breaks, CtrlCAfterEveryKeyOfSerialed) {
  BreakAfterEveryKey({"serialed",
                      {},
                      Keys("MASTER.SER\r000200\r"),
                      [](const ScratchDir& d) { d.Write("MASTER.SER", "000100\r\n"); },
                      [](const ScratchDir& d, size_t) {
                        // Written only after both answers: a break leaves it as it was.
                        EXPECT_EQ(d.Read("MASTER.SER"), "000100\r\n");
                      }});
}

TEST(Breaks, CtrlCAfterEveryKeyOfRunqx) {
  const std::string one_batch = OneBatchData();
  ASSERT_FALSE(one_batch.empty());
  ScratchDir model;
  PrepareRun(model);
  const std::string label_before = model.Read("RUN.LBL");
  BreakAfterEveryKey({"runqx",
                      {"RUN.JOB"},
                      Keys("BOXE\r\r\rYCRAT\r\r\rN"),
                      PrepareRun,
                      [&](const ScratchDir& d, size_t typed) {
                        EXPECT_EQ(d.Read("RUN.LBL"), label_before);
                        // The data file holds the finished batches: a batch is written once
                        // its quantity is answered (7 keys for the first, 15 for the second).
                        std::string data = d.Read("RUN.DAT");
                        if (typed < 7) {
                          EXPECT_EQ(data, "");
                        } else if (typed < 15) {
                          EXPECT_EQ(data, one_batch);
                        } else {
                          EXPECT_EQ(data.substr(0, one_batch.size()), one_batch);
                        }
                      }});
}

TEST(Breaks, CtrlCAfterEveryKeyOfQxinst) {
  // A colour, the scheme list, slot 3 given the edited colours and renamed, Esc (the schemes
  // are written on leaving the list); the save question's answer is never typed.
  std::vector<std::string> keys = {harness::key::kRight, "F", harness::key::kDown, "C", "N"};
  for (const std::string& k : Keys("Mine\r")) keys.push_back(k);
  keys.push_back(harness::key::kEsc);
  keys.push_back("Y");
  BreakAfterEveryKey({"qxinst", {}, keys, PrepareQxinst, [&](const ScratchDir& d, size_t typed) {
                        EXPECT_EQ(d.Read("QXCONFIG"), QxconfigRecord());
                        const std::string schemes = d.Read("QXINST.DAT");
                        if (typed < keys.size() - 1) {
                          EXPECT_EQ(schemes, StoredSchemes());
                        } else {
                          EXPECT_EQ(schemes.substr(0, 5), "\x04Mine");
                          EXPECT_EQ(schemes.substr(73), StoredSchemes().substr(73));
                        }
                      }});
}

TEST(Breaks, CtrlCAfterEveryKeyOfPrompts) {
  // The label prompts starts from, and the same with the data file name filled in.
  std::string unnamed_label, named_label;
  {
    ScratchDir d;
    unnamed_label = PromptsLabel(d, false);
    named_label = PromptsLabel(d, true);
  }
  // A new job: the data file name (written back into the label on its Enter, the 8th key), no
  // launch options, field 1's prompt, the review; the option is never answered.
  BreakAfterEveryKey({"prompts",
                      {"RUN.LBL", "RUN.JOB"},
                      Keys("RUN.DAT\r\rName:\r\ry"),
                      [](const ScratchDir& d) { PromptsLabel(d, false); },
                      [&](const ScratchDir& d, size_t typed) {
                        EXPECT_EQ(d.Read("RUN.LBL"), typed < 8 ? unnamed_label : named_label);
                        EXPECT_FALSE(d.Exists("RUN.JOB"));
                      }});
  // Edit mode: field 1 changed in the review, the option; yes to replacing is never typed.
  BreakAfterEveryKey({"prompts",
                      {"/e", "RUN.JOB"},
                      Keys("1\rLot:\r\ryy"),
                      [](const ScratchDir& d) {
                        PromptsLabel(d, true);
                        d.Write("RUN.JOB", PromptsJob());
                      },
                      [&](const ScratchDir& d, size_t) {
                        EXPECT_EQ(d.Read("RUN.JOB"), PromptsJob());
                        EXPECT_EQ(d.Read("RUN.LBL"), named_label);
                      }});
}

// Every way out, 20 times: the terminal modes afterwards are those from before the run.
struct WayOut {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  const char* ready;  // shown when the program waits for the first answer
  std::string typed;  // typed then (empty: a signal instead)
  int signo;
  int exit_code;
};

TEST(Breaks, EveryWayOutRestoresTheTerminalModesTwentyTimes) {
  const WayOut ways[] = {
      {"normal end", "serialed", {}, "Enter name", "M.SER\r1\r", 0, 0},
      {"explicit error end", "runqx", {"NOSUCH.JOB"}, "", "", 0, 0},
      {"fatal report", "serialed", {}, "Enter name", "NODIR\\M.SER\r1\r", 0, 3},
      {"SIGINT", "serialed", {}, "Enter name", "", SIGINT, 255},
      {"SIGTERM", "serialed", {}, "Enter name", "", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", "serialed", {}, "Enter name", "", SIGHUP, 128 + SIGHUP},
  };
  int runs = 0;
  for (const WayOut& w : ways) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(w.name) + ", round " + std::to_string(round));
      ScratchDir dir;
      TerminalSession s(BinPath(w.program), In(dir, w.args));
      if (*w.ready) {
        ASSERT_TRUE(s.WaitForText(w.ready)) << s.ScreenText();
      }
      if (w.signo) {
        s.Signal(w.signo);
      } else {
        for (const std::string& k : Keys(w.typed)) s.Type(k);
      }
      ASSERT_EQ(s.WaitForExit(), w.exit_code) << s.ScreenText();
      ASSERT_EQ(s.TerminalModes(), s.InitialTerminalModes());
      ASSERT_TRUE(s.CursorVisible());
      ++runs;
    }
  }
  std::printf("ways out tried: %d\n", runs);
}

// Ctrl-Z (typed, or SIGTSTP sent as kill does) in the middle of the first answer, the shell's
// turn on the screen, then resuming as fg does: the program stops with the terminal as it was
// found, takes it back, redraws its question and typing goes on where it was.
TEST(Breaks, CtrlZAndResumeRestoreTheTerminalModesTwentyTimes) {
  int runs = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("Ctrl-Z and resume, round " + std::to_string(round));
    ScratchDir dir;
    TerminalSession s(BinPath("serialed"), In(dir, {}));
    ASSERT_TRUE(s.WaitForText("Enter name"));
    ASSERT_TRUE(s.WaitUntil([&] { return s.TerminalModes() != s.InitialTerminalModes(); }));
    const std::string raw = s.TerminalModes();
    for (const std::string& k : Keys("M.S")) s.Type(k);
    // Read before the stop: a typed Ctrl-Z throws away what is still unread.
    ASSERT_TRUE(s.WaitForInputWait());
    if (round % 2 == 0) {
      s.Type(harness::key::Ctrl('Z'));
    } else {
      s.Signal(SIGTSTP);
    }
    ASSERT_TRUE(s.WaitForStop());
    ASSERT_EQ(s.TerminalModes(), s.InitialTerminalModes()) << "while stopped";
    s.EmulatorWrite("\x1b[H\x1b[2J[1]+  Stopped    serialed\r\n$ fg\r\n");
    s.Signal(SIGCONT);
    ASSERT_TRUE(s.WaitForText("Enter name of Master Serial File to create or edit: M.S"))
        << s.ScreenText();
    ASSERT_TRUE(s.WaitUntil([&] { return s.TerminalModes() == raw; }));
    for (const std::string& k : Keys("ER\r7\r")) s.Type(k);
    ASSERT_EQ(s.WaitForExit(), 0) << s.ScreenText();
    ASSERT_EQ(s.TerminalModes(), s.InitialTerminalModes());
    EXPECT_EQ(dir.Read("M.SER"), "7\r\n");
    ++runs;
  }
  std::printf("suspend and resume tried: %d\n", runs);
}
}  // namespace
