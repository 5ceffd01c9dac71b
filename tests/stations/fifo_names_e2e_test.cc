// A FIFO at every name a program opens: each open fails at once with the DOS error for a name
// that is no file (5), reported as the program reports that open's failure; none blocks.
#include <sys/stat.h>

#include <functional>

#include "tests/stations/stations_support.h"

namespace stations {
namespace {

using host::testing::ScratchDir;

// Runs runqx, prompts, qxinst and serialed against a table of cases, each with a FIFO standing
// under one name that the program opens. For each row the loop makes a new scratch directory, lets
// the row's prepare put the other files there, makes the FIFO, and runs the program on input
// scripted in advance. It then checks the exit code, a piece of the output, and that the name
// still belongs to a FIFO. No row depends on what another left behind.
constexpr char kNamed[] = "datafile RUN.DAT\nfield .10 text \"ABC\"\n";
// Without a datafile line runqx asks for the name, so the input has to supply one. In
// "PIPE\rRUN.DAT\r\r\r\rn" PIPE is refused and RUN.DAT taken; the next three Enters keep ABC,
// leave the review and accept one label, and n declines another batch.
constexpr char kUnnamed[] = "field .10 text \"ABC\"\n";

struct Case {
  const char* what;
  const char* program;
  std::vector<std::string> args;
  std::string input;
  const char* fifo;  // made in the working directory
  // Runs before the FIFO is made and must leave that name free, since mkfifo fails on a name that
  // exists.
  std::function<void(const std::string& dir)> prepare;
  const char* shown;
  // 0 even for most refusals; 5 in the rows whose text is a runtime error.
  int exit_code;
};

void RunqxFiles(const std::string& dir, const char* label) {
  MakeLabel(dir + "/L.LBL", label);
  // The first string holds the job's switches, here none; the second is the prompt for field 1.
  std::ofstream(dir + "/J", std::ios::binary) << JobBytes("L.LBL", {"", "Name:"});
  InstallStandIn(dir);
}

TEST(FifoNames, AFifoAtEveryNameAProgramOpens) {
  auto runqx_named = [](const std::string& dir) { RunqxFiles(dir, kNamed); };
  auto nothing = [](const std::string&) {};
  const Case cases[] = {
      {"runqx's job", "runqx", {"J"}, "", "J", nothing, "Cannot open the job file \"J\".", 0},
      {"runqx's label",
       "runqx",
       {"J"},
       "",
       "L.LBL",
       [](const std::string& dir) {
         // L.LBL is not made here, because the FIFO takes that name.
         std::ofstream(dir + "/J", std::ios::binary) << JobBytes("L.LBL", {"", "Name:"});
       },
       "Cannot open the label file \"L.LBL\".",
       0},
      {"runqx's data file",
       "runqx",
       {"J"},
       "",
       "RUN.DAT",
       runqx_named,
       "Cannot create the data file \"RUN.DAT\".",
       0},
      {"runqx's data file name asked",
       "runqx",
       {"J"},
       "PIPE\rRUN.DAT\r\r\r\rn",
       "PIPE",
       [](const std::string& dir) { RunqxFiles(dir, kUnnamed); },
       "Refused: give the name of a new file that can be created here.",
       0},
      {"runqx's catalogue",
       "runqx",
       {"J"},
       "",
       "RUNQX.MSG",
       runqx_named,
       "Missing file RUNQX.MSG.  Job terminated.",
       0},
      {"the label program",
       "runqx",
       {"J"},
       "\r\r\rn",
       "QX.EXE",
       [](const std::string& dir) {
         MakeLabel(dir + "/L.LBL", kNamed);
         std::ofstream(dir + "/J", std::ios::binary) << JobBytes("L.LBL", {"", "Name:"});
       },
       "DOSError: 5",
       0},
      {"prompts' label",
       "prompts",
       {"L.LBL", "S.JOB"},
       "",
       "L.LBL",
       nothing,
       "Cannot open the label file \"L.LBL\".",
       0},
      {"prompts' job saved",
       "prompts",
       {"L.LBL", "S.JOB"},
       "\rName:\r\rnn",
       "S.JOB",
       [](const std::string& dir) { MakeLabel(dir + "/L.LBL", kNamed); },
       "Cannot create the job file \"S.JOB\".",
       0},
      {"prompts' job to edit",
       "prompts",
       {"/e", "S.JOB"},
       "J\r\rnn",
       "S.JOB",
       [](const std::string& dir) {
         std::ofstream(dir + "/J", std::ios::binary) << JobBytes("L.LBL", {"", "Name:"});
       },
       "That job file cannot be opened.",
       0},
      {"prompts' catalogue",
       "prompts",
       {"L.LBL"},
       "",
       "PROMPTS.MSG",
       nothing,
       "Missing file PROMPTS.MSG.  Job terminated.",
       0},
      // A QXCONFIG that is there but cannot be opened is never overwritten with the defaults.
      {"QXCONFIG", "qxinst", {}, "\x1by", "QXCONFIG", nothing, "Runtime error 5 at LoadConfig.", 5},
      {"QXINST.DAT", "qxinst", {}, "f", "QXINST.DAT", nothing, "Runtime error 5 at SchemeList.", 5},
      {"qxinst's window file",
       "qxinst",
       {},
       "",
       "QXINST.WIN",
       nothing,
       "The window file QXINST.WIN is missing or damaged.",
       0},
      {"qxinst's catalogue",
       "qxinst",
       {},
       "",
       "QXINST.MSG",
       nothing,
       "Missing file QXINST.MSG.  Job terminated.",
       0},
      {"the master serial file",
       "serialed",
       {},
       "M.SER\r1\r",
       "M.SER",
       nothing,
       "Runtime error 5 at StoreValue.",
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir t;
    c.prepare(t.path());
    // Nobody holds the other end, so a plain blocking open would wait for a partner that never
    // comes.
    ASSERT_EQ(mkfifo(t.File(c.fifo).c_str(), 0666), 0);
    harness::StreamResult r =
        harness::RunStream(harness::BinPath(c.program), c.args, c.input, t.path(),
                           {{"QX_DELAY_SCALE", "0"}}, std::chrono::seconds(20));
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
    struct stat st;
    // lstat looks at the name itself. A program that deleted the FIFO or renamed a regular file
    // over it would fail here, even with the right message and exit code.
    EXPECT_TRUE(lstat(t.File(c.fifo).c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  }
}

}  // namespace
}  // namespace stations
