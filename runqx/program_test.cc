#include "runqx/program.h"

#include <stdlib.h>

#include <filesystem>

#include "host/testing/scoped_env.h"
#include "runqx/testing.h"

namespace runqx {
namespace {

using formats::testing::JobBytes;
using formats::testing::LabelBytes;
using formats::testing::LabelField;
using formats::testing::MakeLabel;
using testing::RunqxTest;

TEST(CommandTailTest, LaunchOptionsLabelAndSwitchesInOrder) {
  struct Case {
    const char* options;
    const char* label;
    std::vector<std::string> args;
    const char* tail;
  };
  const Case cases[] = {
      {"", "SHIP1", {"JOB1", "/K", "/x", "/6"}, " SHIP1 /K /6"},
      {"/X", "SHIP1", {"JOB1"}, " /X SHIP1"},
      {"",
       "L",
       {"J", "/s", "/k", "/S", "/K", "/0", "/F", "/N", "/H", "/6"},
       " L /S /K /0 /F /N /H /6"},
      {"", "L", {"/S", "/S"}, " L /S /S"},  // argument 1 counts too, every time it comes
      {"", "L", {"J", "/K "}, " L"},
      {"a  b", "L", {}, " a  b L"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandTail(c.options, c.label, c.args), c.tail) << c.tail;
  }
  EXPECT_EQ(CommandTail("", "SHIP1", {"JOB1", "/K", "/x", "/6"}).size(), 12u);
  // A 66-character name, 65 characters of launch options and switches are cut at 128.
  std::string tail = CommandTail(std::string(65, 'o'), std::string(66, 'n'), {"J", "/K", "/6"});
  // Uncut, the tail would be 1 + 65 + 1 + 66 + 3 + 3 = 139 characters. The first 67 go to the
  // options and the two blanks, so 61 of the name remain and both switches are lost.
  EXPECT_EQ(tail.size(), 128u);
  EXPECT_EQ(tail, " " + std::string(65, 'o') + " " + std::string(61, 'n'));
  EXPECT_EQ(CommandTail("", std::string(66, 'n'), {"J", "/K", "/6", "/S"}).size(), 76u);
}

// Whole runs of the program on the scripted console, with the stand-in label program.
class ProgramTest : public RunqxTest {
 protected:
  // Field 1 carries a serial mark and field 2 is plain text, so a run meets both the serial
  // question and an ordinary entry. The job's N and Y leave out the double-bar question and ask
  // for step and duplicates.
  void SetUp() override {
    Write("RUNQX.MSG", testing::NumberedCatalogueFile());
    Write("J", JobBytes("L.LBL", {"", "Lot:", "Name:"}, 'N', 'Y'));
    Write("L.LBL", LabelBytes(MakeLabel("OUT.DAT", {{".10", "LOT !0001!"}, {".10", "ACME"}})));
    setenv("QXSTANDIN_LOG", File("standin.log").c_str(), 1);
  }
  void TearDown() override { unsetenv("QXSTANDIN_LOG"); }
  void InstallStandIn(const std::string& as = "QX.EXE") {
    const char* bin = getenv("QX_BIN_DIR");
    ASSERT_NE(bin, nullptr) << "run under ctest (QX_BIN_DIR)";
    std::filesystem::copy_file(std::string(bin) + "/qxstandin", File(as));
  }
  // Returns -1 when Main came back by itself, with Main's own result in exit_code_; a run ended
  // early returns its exit code and leaves exit_code_ at -1. Main builds its own state, so the one
  // passed in is ignored.
  int RunMain(const std::string& typed, std::vector<std::string> args) {
    Restart({.args = std::move(args)});
    return Run(typed, [this](RunqxState&) { exit_code_ = runqx::Main(host()); });
  }
  int exit_code_ = -1;
};

TEST_F(ProgramTest, TwoBatchesThenTheLabelProgram) {
  InstallStandIn();
  // Batch 1: serial changed to 5, name kept, 25 labels, step 1, duplicates 2.
  // Batch 2: the serial 5 + 25 div 2 = 17 kept, 1 label.
  EXPECT_EQ(RunMain("y5\r\r\r25\r1\r2\ry"
                    "n\r\r\r\r\rn",
                    {"J", "/K", "/x", "/6"}),
            -1);
  EXPECT_EQ(exit_code_, 0);
  // Enter alone in batch 2 gives 1 for quantity and duplicates, not the 25 and 2 of batch 1. Its
  // declined serial gets no :DATA: line.
  EXPECT_EQ(Read("OUT.DAT"),
            "\"##25##\"\r\n:INCSTEP:1\r\n:INCDUPES:2\r\n:DATA:1:!00000005!\r\n\"ACME\"\r\n"
            "\"##1##\"\r\n:INCSTEP:1\r\n:INCDUPES:1\r\n\"ACME\"\r\n");
  const std::string& t = Transcript();
  EXPECT_NE(t.find("[32]Y\r\n\r\n"), std::string::npos);
  EXPECT_NE(t.find("!00000017!\r\n[34]"), std::string::npos) << t;
  EXPECT_TRUE(t.ends_with("[32]N\r\n\r\n[29]OUT.DAT[30]\r\n")) << t;
  std::string log = Read("standin.log");
  EXPECT_NE(log.find("Command tail: \" L.LBL /K /6\" (12 characters)"), std::string::npos) << log;
}

TEST_F(ProgramTest, StartFailureLinesAndExitCodeZero) {
  EXPECT_EQ(RunMain("n\r\r\r\r\rn", {"J", "/N"}), -1);
  EXPECT_EQ(exit_code_, 0);
  EXPECT_TRUE(Transcript().ends_with("[29]OUT.DAT[30]\r\nDOSError: 2\r\n[31] L.LBL /N[5]\r\n"))
      << Transcript();
  EXPECT_EQ(Read("OUT.DAT"), "\"##1##\"\r\n:INCSTEP:1\r\n:INCDUPES:1\r\n\"ACME\"\r\n");
}

TEST_F(ProgramTest, QxExeIsLookedForInTheCurrentDirectoryOnly) {
  std::filesystem::create_directory(File("SUB"));
  InstallStandIn("SUB/QX.EXE");
  const std::string path = File("SUB") + ":" + getenv("PATH");
  host::testing::ScopedEnv on_path("PATH", path.c_str());
  EXPECT_EQ(RunMain("n\r\r\r\r\rn", {"J"}), -1);
  EXPECT_NE(Transcript().find("DOSError: 2\r\n"), std::string::npos);
  EXPECT_FALSE(Exists("standin.log"));
}

TEST_F(ProgramTest, ACatalogueMissingEndsTheRunBeforeAnything) {
  std::filesystem::remove(File("RUNQX.MSG"));
  // The shipped catalogue beside the program is found instead; without it the run stops.
  EXPECT_EQ(RunMain("", {"J"}), 255);  // the shipped one was found and the keys ran out
  EXPECT_NE(Transcript().find("LOT !0001!"), std::string::npos);
}

}  // namespace
}  // namespace runqx
