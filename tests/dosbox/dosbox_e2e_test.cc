// The label program as a real DOS program in a real DOSBox (headless): runqx's road through
// qx-dosbox to qxprobe, a DOS program of our own standing in for QX.EXE, which writes the tail it
// got to TAIL.OUT and copies the label's data file to COPY.OUT. Then what goes wrong: look-alike
// host names, drives that are not there, no DOSBox, programs and emulators that fail, hostile
// tails and names.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/os/child.h"
#include "tests/dosbox/dos_road.h"
#include "tools/qx-dosbox/emulator.h"
#include "tools/qx-dosbox/short_names.h"

namespace dosbox_e2e {
namespace {

namespace fs = std::filesystem;
using harness::TerminalSession;

TEST_F(DosRoad, TheDosProgramGetsRunqxsTailAndReadsTheDataFileThroughDriveC) {
  SetUpJob("JOBS/SHIP", "/X  /Y");
  // QX_DOS_RUNNER unset: DOSBox is installed, so runqx takes qx-dosbox unasked.
  RunOneBatch(Env(), {"SHIP.JOB", "/K", "/s", "/6"});
  EXPECT_EQ(s_->Output().find("DOSError"), std::string::npos);
  // The tail exactly as runqx built it, blanks kept.
  EXPECT_EQ(dir_.Read(job_ + "/TAIL.OUT"), " /X  /Y SHIP.LBL /K /6");
  // The data file, named C:\DATA\RUN.DAT in the label, read through DOSBox's C:.
  const std::string data = dir_.Read("c/DATA/RUN.DAT");
  EXPECT_NE(data.find("\"ACME & SONS\"\r\n"), std::string::npos) << data;
  EXPECT_EQ(dir_.Read(job_ + "/COPY.OUT"), data);
  EXPECT_NE(Log().find("Current: C: C:\\JOBS\\SHIP\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find("---- Ended with exit code 0\n"), std::string::npos) << Log();
  // DOSBox's own messages went to the log, not to the operator's screen.
  EXPECT_NE(Log().find("DOSBox version"), std::string::npos);
  EXPECT_EQ(s_->Output().find("DOSBox version"), std::string::npos);
}

TEST_F(DosRoad, LookAlikeLongNamesAreRefusedWithWhatWouldReachThem) {
  // Twelve names that DOSBox shortens alike (SHIPPI~1, SHIPPI~2, ...) in an order of its own.
  for (int i = 1; i <= 12; ++i) {
    fs::create_directories(
        dir_.File("c/Label Jobs/Shipping " + std::string(i < 10 ? "0" : "") + std::to_string(i)));
  }
  // A long name with none like it beside it is reached by its short name.
  SetUpJob("Label Jobs/Pallets and boxes");
  harness::StreamResult r = RunRunner(job_, " SHIP.LBL /K");
  EXPECT_EQ(r.exit_code, 0) << r.output << Log();
  EXPECT_EQ(dir_.Read(job_ + "/TAIL.OUT"), " SHIP.LBL /K");
  EXPECT_NE(Log().find("Current: C: C:\\LABELJ~1\\PALLET~1\n"), std::string::npos) << Log();
  // A look-alike is refused before DOSBox starts, on runqx's screen as a start that failed.
  SetUpJob("Label Jobs/Shipping 02");
  RunOneBatch(Env());
  const std::string refusal =
      "qx-dosbox: the current directory " + dir_.File(job_) +
      " cannot be reached in DOSBox: \"Shipping 02\" and \"Shipping 01\" beside it look alike "
      "in DOS (SHIPPI~1), so which name DOSBox gives which cannot be known; rename it, or map a "
      "drive letter to it: QX_DRIVE_D='" +
      dir_.File(job_) + "' (DOS error 3)";
  Shows("DOSError: 3");
  Shows("Could not start the label program: \"QX.EXE SHIP.LBL\".");
  EXPECT_NE(ScreenInOneLine().find(refusal), std::string::npos) << s_->ScreenText();
  EXPECT_FALSE(dir_.Exists(job_ + "/TAIL.OUT"));
  EXPECT_NE(Log().find("---- Not started: " + refusal.substr(11) + "\n"), std::string::npos)
      << Log();
  // Below one, the look-alike is the directory to rename or map; mapped, its name is no matter.
  SetUpJob("Label Jobs/Shipping 10/Pallets and boxes");
  const std::string look_alike = dir_.File("c/Label Jobs/Shipping 10");
  r = RunRunner(job_, " SHIP.LBL");
  EXPECT_EQ(r.exit_code, 127);
  EXPECT_NE(r.output.find("QX_DRIVE_D='" + look_alike + "' (DOS error 3)"), std::string::npos)
      << r.output;
  EXPECT_FALSE(dir_.Exists(job_ + "/TAIL.OUT"));
  r = RunRunner(job_, " SHIP.LBL", {{"QX_DRIVE_D", look_alike}});
  EXPECT_EQ(r.exit_code, 0) << r.output << Log();
  EXPECT_EQ(dir_.Read(job_ + "/TAIL.OUT"), " SHIP.LBL");
  EXPECT_EQ(dir_.Read(job_ + "/COPY.OUT"), dir_.Read("c/DATA/RUN.DAT"));
}

TEST_F(DosRoad, OurShortNamesAreDosboxsOwn) {
  // Files that each hold their own host name, with no look-alikes among them but a case twin;
  // DOSBox types each by the DOS name we gave it, and those we gave none stay untyped.
  const std::vector<std::string> names = {
      "UPPER.TXT", "lower.txt", "Mixed.Doc", "x.y", "12345678.123", "$#@()!%{", "}`~_-&'^.x",
      "Ab~1", "Long Name Dir.txt", "readme.html", ".bashrc", "LONGFILENAME.TXT", "archive.tar.gz",
      "Invoice 2024-03.pdf", "..x y z", "m n.o.p", "t.u.vwxy", "q.tar.gzip", "Pallets and boxes",
      // None: not reachable, or look-alikes.
      "a.b.c", "semi;colon", "DATA", "data"};
  for (const std::string& n : names) dir_.Write("names/" + n, n + "\r\n");
  fs::create_directories(dir_.File("out"));
  std::vector<std::string> listing;
  ASSERT_TRUE(dosbox::ListDirectory(dir_.File("names"), listing));
  std::string autoexec, expected;
  std::vector<std::string> none;
  for (const std::string& n : names) {
    const dosbox::ShownName shown = dosbox::ShownNameOf(listing, n);
    if (shown.name.empty()) {
      none.push_back(n);
      continue;
    }
    std::string typed;  // (the shell's own %)
    for (char c : shown.name) typed += c == '%' ? std::string("%%") : std::string(1, c);
    autoexec += "type C:\\" + typed + " >> D:\\OUT.TXT\n";
    expected += n + "\r\n";
  }
  EXPECT_EQ(none, (std::vector<std::string>{"a.b.c", "semi;colon", "DATA", "data"}));
  dir_.Write("run.conf", "[autoexec]\n@echo off\nmount c " + dir_.File("names") + "\nmount d " +
                             dir_.File("out") + "\n" + autoexec + "exit\n");
  harness::StreamResult r = harness::RunStream(
      host::FindOnPath("dosbox"), {"-conf", dir_.File("run.conf")}, "", dir_.path(),
      {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", dir_.path()}});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(dir_.Read("out/OUT.TXT"), expected) << autoexec;
}

TEST_F(DosRoad, ADriveMappedToAMissingDirectoryIsLeftOut) {
  SetUpJob("JOBS");
  harness::StreamResult r =
      RunRunner(job_, " SHIP.LBL", {{"QX_DRIVE_D", dir_.File("gone")}, {"QX_DIR_D", "\\X"}});
  EXPECT_EQ(r.exit_code, 0) << r.output << Log();
  EXPECT_EQ(dir_.Read(job_ + "/COPY.OUT"), dir_.Read("c/DATA/RUN.DAT"));
  EXPECT_NE(Log().find("Note: D: (" + dir_.File("gone") + ") is no directory: not mounted\n"),
            std::string::npos)
      << Log();
  EXPECT_EQ(Log().find("mount D"), std::string::npos);
}

TEST_F(DosRoad, ADriveMappedThroughALinkIsMountedWhereTheLinkLeads) {
  SetUpJob("JOBS");
  fs::create_symlink(dir_.File("c"), dir_.File("c-link"));
  harness::StreamResult r = RunRunner(job_, " SHIP.LBL", {{"QX_DRIVE_C", dir_.File("c-link")}});
  EXPECT_EQ(r.exit_code, 0) << r.output << Log();
  EXPECT_EQ(dir_.Read(job_ + "/COPY.OUT"), dir_.Read("c/DATA/RUN.DAT"));
  EXPECT_NE(Log().find("Current: C: C:\\JOBS\n"), std::string::npos) << Log();
}

TEST_F(DosRoad, ADataFileLockedByRunqxIsStillRead) {
  SetUpJob("JOBS");
  // runqx may hold its data file open and locked while the label program runs.
  int fd = open(dir_.File("c/DATA/RUN.DAT").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  harness::StreamResult r = RunRunner(job_, " SHIP.LBL");
  close(fd);
  EXPECT_EQ(r.exit_code, 0) << r.output << Log();
  EXPECT_EQ(dir_.Read(job_ + "/COPY.OUT"), dir_.Read("c/DATA/RUN.DAT"));
}

// runqx killed alone while the DOS program runs in DOSBox: the data file's lock lives on in the
// emulator (handed through qx-dosbox), so a second station is refused and the file stays what
// the program read at its start.
TEST_F(DosRoad, KilledRunqxLeavesTheDataFileLockedWhileDosboxRunsTheProgram) {
  SetUpJob("JOBS", "/W");  // qxprobe waits for a key that never comes: DOSBox has no display
  const std::string data = dir_.File("c/DATA/RUN.DAT");
  auto held = [&] {
    try {
      harness::FileHolder probe(data);
      return false;
    } catch (const std::runtime_error&) {
      return true;
    }
  };
  harness::SessionOptions o;
  o.env = Env();
  o.shell_stays = true;
  o.args = {"SHIP.JOB"};
  o.cwd = dir_.File(job_);
  o.env["QXSTANDIN_LOG"] = dir_.File("standin.log");
  s_ = std::make_unique<TerminalSession>(harness::BinPath("runqx"), o);
  Answer("Name: ACME TOOLS LTD", "FIRST");
  Answer("Part: PART-1", "");
  Answer("Number of a field to change, or Enter to go on:", "");
  Answer("Number of labels (Enter for 1):", "");
  AtPrompt("Another batch (Y/N)?");
  s_->Type("n");
  ASSERT_TRUE(s_->WaitUntil([&] { return dir_.Exists(job_ + "/COPY.OUT"); },
                            std::chrono::milliseconds(60000)))
      << Log();
  const std::string read_at_start = dir_.Read(job_ + "/COPY.OUT");
  s_->Signal(SIGKILL);
  EXPECT_EQ(s_->WaitForExit(), 128 + SIGKILL);
  EXPECT_TRUE(held()) << "the emulator does not hold the data file";

  harness::SessionOptions second = o;
  second.shell_stays = false;
  TerminalSession other(harness::BinPath("runqx"), second);
  EXPECT_TRUE(other.WaitForText("Cannot create the data file \"C:\\DATA\\RUN.DAT\"."))
      << other.ScreenText();
  EXPECT_EQ(other.WaitForExit(), 0);
  EXPECT_EQ(dir_.Read("c/DATA/RUN.DAT"), read_at_start);
  EXPECT_NE(read_at_start.find("\"FIRST\""), std::string::npos) << read_at_start;
  // The first terminal closed ends DOSBox (SIGHUP), and the lock with it.
  s_.reset();
  EXPECT_TRUE(other.WaitUntil([&] { return !held(); }, std::chrono::milliseconds(20000)));
}

TEST_F(DosRoad, WithoutDosboxTheStartFailsAsRunqxReportsIt) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* why;  // qx-dosbox's line on runqx's screen
    const char* error;
  };
  const Case cases[] = {
      // Unasked, a DOS program cannot be started at all without DOSBox: error 11, and why.
      {"no runner, no DOSBox",
       {{"PATH", "/nonexistent"}},
       "qx-dosbox: the emulator dosbox is not there: install Debian's dosbox package",
       "DOSError: 11"},
      {"QX_DOSBOX no program",
       {{"QX_DOSBOX", "/etc/passwd"}},
       "qx-dosbox: the emulator /etc/passwd (QX_DOSBOX) is no program that can be run",
       "DOSError: 5"},
      // Asked for, qx-dosbox reports the missing emulator as a program not found.
      {"qx-dosbox, no DOSBox",
       {{"PATH", "/nonexistent"}, {"QX_DOS_RUNNER", "qx-dosbox"}},
       "qx-dosbox: the emulator dosbox is not there: install Debian's dosbox package",
       "DOSError: 2"},
      {"QX_DOSBOX missing",
       {{"QX_DOSBOX", "/nonexistent/dosbox"}, {"QX_DOS_RUNNER", "qx-dosbox"}},
       "qx-dosbox: the emulator /nonexistent/dosbox is not there",
       "DOSError: 2"},
      // An emulator that ends without running the program.
      {"emulator fails",
       {{"QX_DOSBOX", "/bin/false"}},
       "qx-dosbox: DOSBox ended (exit status 1) before it started QX.EXE",
       "DOSError: 31"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpJob("CASE" + std::to_string(++n));
    RunOneBatch(Env(c.env));
    Shows(c.why);
    Shows(c.error);
    // Nothing says the program runs where it never did.
    EXPECT_EQ(s_->Output().find("runs in DOSBox"), std::string::npos) << s_->ScreenText();
    Shows("Could not start the label program: \"QX.EXE SHIP.LBL\".");
    EXPECT_FALSE(dir_.Exists(job_ + "/TAIL.OUT"));
  }
}

TEST_F(DosRoad, ADosProgramThatFailsIsNoStartFailure) {
  // /E7 makes qxprobe end with exit code 7 once it has written TAIL.OUT.
  SetUpJob("JOBS", "/E7");
  RunOneBatch(Env());
  EXPECT_EQ(s_->Output().find("DOSError"), std::string::npos);
  EXPECT_EQ(dir_.Read(job_ + "/TAIL.OUT"), " /E7 SHIP.LBL");
  EXPECT_FALSE(dir_.Exists(job_ + "/COPY.OUT"));
  EXPECT_NE(Log().find("---- Ended with exit code 7\n"), std::string::npos) << Log();
  // By hand, qx-dosbox ends with the program's exit code.
  harness::StreamResult r = RunRunner(job_, " /E7 SHIP.LBL");
  EXPECT_EQ(r.exit_code, 7) << r.output;
}

TEST_F(DosRoad, AProgramEndedThroughInt23hEndsLikeAnyOther) {
  // DOSBox 0.74 hangs after an int 23h ending of its own; ours ends the program as 4Ch would.
  SetUpJob("JOBS");
  UsePrintTest();
  harness::StreamResult r =
      RunRunner(job_, " O:PRN K", {{"QX_LPT1", "file:" + dir_.File("lpt1.prn")}},
                std::chrono::milliseconds(20000));
  EXPECT_EQ(r.exit_code, 0) << r.output << Log();
  EXPECT_NE(Log().find("Note: QX.EXE was stopped (Ctrl-C)\n"), std::string::npos) << Log();
  // What it printed before still reaches the printer.
  const std::string printed = dir_.Read("lpt1.prn");
  ASSERT_EQ(printed.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(static_cast<unsigned char>(printed[b]), b);
}

TEST_F(DosRoad, ALookAlikeLabelOrDataFileIsRefused) {
  // DOSBox would open either of two names that DOS cannot tell apart: last week's data file,
  // the other label.
  struct Case {
    const char* name;
    std::string twin;  // beside the one runqx means
    std::string file;
    std::string refusal;
  };
  const Case cases[] = {
      {"the data file's directory", "c/data", "RUN.DAT",
       "the data file C:\\DATA\\RUN.DAT, named in SHIP.LBL, "},
      {"the label", "c/CASE2/ship.lbl", "", "the label "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpJob("CASE" + std::to_string(++n));
    dir_.Write(c.file.empty() ? c.twin : c.twin + "/" + c.file, "last week's\r\n");
    RunOneBatch(Env());
    Shows("DOSError: 3");
    Shows("Could not start the label program: \"QX.EXE SHIP.LBL\".");
    const std::string screen = ScreenInOneLine();
    EXPECT_NE(screen.find("qx-dosbox: " + c.refusal), std::string::npos) << s_->ScreenText();
    EXPECT_NE(screen.find("look alike in DOS"), std::string::npos) << s_->ScreenText();
    EXPECT_FALSE(dir_.Exists(job_ + "/TAIL.OUT"));
    fs::remove_all(dir_.File(c.twin));
  }
}

TEST_F(DosRoad, RunqxsScreenSaysWhyTheProgramEnded) {
  // With all four COM ports printing, none is left to show QX.EXE in the terminal: headless.
  std::map<std::string, std::string> headless;
  for (const char* port : {"QX_COM1", "QX_COM2", "QX_COM3", "QX_COM4"})
    headless[port] = "file:" + dir_.File("com.prn");
  struct Case {
    const char* name;
    const char* routes;  // prtest's: P waits, E is a DOS call that DOSBox 0.74 ends on
    bool in_the_terminal;
    bool operator_stops;
    const char* line;  // on runqx's screen, a line of its own
  };
  const Case cases[] = {
      {"the operator's Ctrl-C, headless", "P P P", false, true,
       "qx-dosbox: QX.EXE was stopped (Ctrl-C) before it ended"},
      {"DOSBox's own error, headless", "E", false, false,
       "qx-dosbox: DOSBox: Exit to error: DOS:Illegal 0x33 Call  7"},
      {"DOSBox's own error, QX.EXE in the terminal", "E", true, false,
       "qx-dosbox: DOSBox: Exit to error: DOS:Illegal 0x33 Call  7"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpJob("CASE" + std::to_string(++n), c.routes);
    UsePrintTest();
    fs::remove(dir_.File("dosbox.log"));  // each case's own
    Start({"SHIP.JOB"}, job_,
          Env(c.in_the_terminal ? std::map<std::string, std::string>{} : headless));
    Answer("Name: ACME TOOLS LTD", "");
    Answer("Part: PART-1", "");
    Answer("Number of a field to change, or Enter to go on:", "");
    Answer("Number of labels (Enter for 1):", "");
    AtPrompt("Another batch (Y/N)?");
    s_->Type("n");
    if (c.operator_stops) {
      Shows("runs in DOSBox without a window (Ctrl-C ends it)");
      s_->Type(harness::key::kCtrlC);
    }
    ASSERT_EQ(s_->WaitForExit(std::chrono::milliseconds(30000)), 0) << s_->ScreenText();
    const std::string screen = "\n" + s_->ScreenText();
    EXPECT_NE(screen.find(std::string("\n") + c.line), std::string::npos) << s_->ScreenText();
    EXPECT_NE(Log().find(std::string("Shown: ") + c.line + "\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find(c.in_the_terminal ? "Screen: in the terminal" : "Screen: not shown"),
              std::string::npos);
  }
}

TEST_F(DosRoad, AProgramDosCannotLoadIsAStartFailure) {
  SetUpJob("JOBS");
  // An MZ header asking for more memory than DOS has: DOSBox's own loader refuses it.
  std::string big = "MZ";
  for (int word : {64, 1, 0, 2, 0xffff, 0xffff, 0, 0x100, 0, 0, 0, 0x1c, 0}) {
    big += static_cast<char>(word & 0xff);
    big += static_cast<char>(word >> 8);
  }
  big.resize(64, '\0');
  dir_.Write(job_ + "/QX.EXE", big);
  RunOneBatch(Env());
  Shows("qx-dosbox: DOSBox cannot start C:\\JOBS\\QX.EXE (DOS error 8)");
  Shows("DOSError: 8");
  Shows("Could not start the label program: \"QX.EXE SHIP.LBL\".");
  EXPECT_NE(Log().find("DOSBox cannot start C:\\JOBS\\QX.EXE (DOS error 8)"), std::string::npos)
      << Log();
}

TEST_F(DosRoad, NoTailOrNameBecomesADosboxCommand) {
  // The DOSBox shell would expand %PATH%, redirect at < > |, and drop trailing blanks.
  SetUpJob("JOBS/%PATH%");
  const std::string tail = " %PATH% <IN >OUT |MORE & exit \"q\" SHIP.LBL \t  ";
  harness::StreamResult r = RunRunner(job_, tail);
  EXPECT_EQ(r.exit_code, 0) << r.output << Log();
  EXPECT_EQ(dir_.Read(job_ + "/TAIL.OUT"), tail);
  for (const char* made : {"OUT", "MORE"}) {
    EXPECT_FALSE(dir_.Exists(job_ + "/" + made)) << made;
  }
  // A name DOS cannot hold is refused, clearly, before DOSBox starts.
  SetUpJob("JOBS/x;mount d");
  r = RunRunner(job_, " SHIP.LBL");
  EXPECT_EQ(r.exit_code, 127);
  EXPECT_NE(r.output.find("qx-dosbox: the current directory " + dir_.File(job_) +
                          " cannot be reached in DOSBox: \"x;mount d\" holds \";\", which DOS "
                          "does not take in a name; rename it, or map a drive letter to it: "
                          "QX_DRIVE_D='" +
                          dir_.File(job_) + "' (DOS error 3)"),
            std::string::npos)
      << r.output;
}

TEST_F(DosRoad, TheUsersAdditionsComeFromQxDosboxConf) {
  SetUpJob("JOBS");
  dir_.Write("my.conf", "[cpu]\r\ncycles=fixed 20000\r\n[autoexec]\r\nmd C:\\FROMCONF\r\n");
  harness::StreamResult r =
      RunRunner(job_, " SHIP.LBL", {{"QX_DOSBOX_CONF", dir_.File("my.conf")}});
  EXPECT_EQ(r.exit_code, 0) << r.output << Log();
  EXPECT_TRUE(fs::is_directory(dir_.File("c/FROMCONF")));
  EXPECT_NE(Log().find("cycles=fixed 20000\n"), std::string::npos);
  EXPECT_TRUE(dir_.Exists(job_ + "/TAIL.OUT"));
  // A file that is not there stops the run before DOSBox starts.
  r = RunRunner(job_, " SHIP.LBL", {{"QX_DOSBOX_CONF", dir_.File("none.conf")}});
  EXPECT_EQ(r.exit_code, 127);
  EXPECT_NE(r.output.find("QX_DOSBOX_CONF names " + dir_.File("none.conf") +
                          ", which cannot be read: No such file or directory (DOS error 2)"),
            std::string::npos)
      << r.output;
}

TEST_F(DosRoad, AWindowWhenThereIsADisplayHeadlessOtherwise) {
  SetUpJob("JOBS");
  // A stand-in for the emulator that notes how it was started and runs nothing.
  dir_.Write("emulator", "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$SDL_VIDEODRIVER\" \"$1\" \"$3\" >> " +
                             dir_.File("emulator.out") + "\n");
  fs::permissions(dir_.File("emulator"), fs::perms::owner_all);
  for (const char* display : {"", ":99"}) {
    harness::StreamResult r =
        RunRunner(job_, " SHIP.LBL", {{"QX_DOSBOX", dir_.File("emulator")}, {"DISPLAY", display}});
    EXPECT_EQ(r.exit_code, 127);
    EXPECT_NE(Log().find(*display ? "(in a window)\n" : "(headless)\n"), std::string::npos);
    // It never ran the program: nothing says where the program runs.
    EXPECT_EQ(r.output.find("runs in DOSBox"), std::string::npos) << r.output;
  }
  EXPECT_EQ(dir_.Read("emulator.out"), "dummy|-conf|\n|-conf|\n");
}

TEST_F(DosRoad, InDosboxsWindowTheProgramTakesKeysThere) {
  // A display of our own (Xvfb), and keys typed into DOSBox's window as a user would (xdotool).
  for (const char* tool : {"Xvfb", "xdotool"}) {
    ASSERT_FALSE(host::FindOnPath(tool).empty()) << tool << " is not installed (make deps)";
  }
  // Xvfb takes a free display and says which on its output; SIGTERM lets it clean up after.
  // -noreset: SDL opens the display once to probe it and closes it, and a server resetting
  // after its last client has gone refuses the next one for a while.
  TerminalSession x(host::FindOnPath("Xvfb"), {{"-displayfd", "1", "-nolisten", "tcp", "-noreset",
                                                "-screen", "0", "800x600x24"}});
  struct Stop {
    TerminalSession& x;
    ~Stop() {
      x.Signal(SIGTERM);
      x.WaitForExit();
    }
  } stop{x};
  // The display's number, once its line is complete.
  auto number = [&] {
    const std::string row = x.RowText(1);
    const bool whole = !row.empty() && row.find_first_not_of("0123456789") == std::string::npos;
    return whole && x.CursorRow() > 1 ? row : std::string();
  };
  ASSERT_TRUE(x.WaitUntil([&] { return !number().empty(); })) << x.ScreenText();
  const std::string display = ":" + number();
  SetUpJob("JOBS");
  // /W: qxprobe waits for a key once it has shown what it received.
  harness::SessionOptions o;
  o.args = {"QX.EXE"};
  o.cwd = dir_.File(job_);
  o.env = Env({{"DISPLAY", display}, {"QX_DOS_TAIL", " SHIP.LBL /W"}});
  TerminalSession runner(harness::BinPath("qx-dosbox"), o);
  ASSERT_TRUE(runner.WaitForText("qx-dosbox: QX.EXE runs in DOSBox's window;"))
      << runner.ScreenText();
  ASSERT_TRUE(runner.WaitUntil([&] { return dir_.Exists(job_ + "/COPY.OUT"); }))
      << runner.ScreenText() << Log();
  const std::map<std::string, std::string> on_display = {{"DISPLAY", display}};
  harness::StreamResult window;
  ASSERT_TRUE(runner.WaitUntil([&] {
    window = harness::RunStream(host::FindOnPath("xdotool"), {"search", "--name", "^DOSBox"}, "",
                                "", on_display);
    return window.exit_code == 0;
  }));
  EXPECT_TRUE(runner.Running());  // waiting for its key
  const std::string id = window.output.substr(0, window.output.find('\n'));
  harness::RunStream(host::FindOnPath("xdotool"), {"key", "--window", id, "Return"}, "", "",
                     on_display);
  EXPECT_EQ(runner.WaitForExit(), 0) << runner.ScreenText();
  EXPECT_EQ(dir_.Read(job_ + "/TAIL.OUT"), " SHIP.LBL /W");
  EXPECT_NE(Log().find("(in a window)"), std::string::npos);
}

}  // namespace
}  // namespace dosbox_e2e
