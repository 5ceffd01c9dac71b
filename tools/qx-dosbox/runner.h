// qx-dosbox: runs a DOS program in DOSBox with the suite's drives, current directories and
// command tail, keeps DOSBox's messages in a log, and reports a start that failed to the suite
// program that started it (host/dos/start_program.h has the contract).
#pragma once

#include <string>
#include <vector>

#include "host/dos/dos.h"
#include "host/usage.h"
#include "tools/qx-dosbox/ports.h"
#include "tools/qx-dosbox/print_io.h"
#include "tools/qx-dosbox/printing.h"
#include "tools/qx-dosbox/run_plan.h"
#include "tools/qx-dosbox/screen_bridge.h"
#include "tools/qx-dosbox/suite_channel.h"

namespace dosbox {

/// One run of qx-dosbox.
struct QxDosboxState {
  host::Dos& dos;
  RunnerChannel channel{};
  std::vector<std::string> args{};  // the command line, without qx-dosbox's own name

  std::string program{};  // the DOS program's host path
  std::string tail{};     // its command tail, at most 126 characters
  std::vector<std::string> emulator{};
  std::string user_config{};  // QX_DOSBOX_CONF's text
  bool window = false;
  std::string window_why{};  // when the window asked for cannot be had
  std::string log_path{};
  int log = -1;
  std::string run_dir{};
  char own_drive = 0;               // the drive of the start program, one the suite leaves free
  std::vector<Mount> drives{};      // the suite's drives (host directories)
  std::vector<PortRoute> routes{};  // the ports that lead somewhere
  Printing printing{};
  ScreenBridge bridge{};  // the program's screen in the terminal, when headless
  StartRequest request{};
  std::string config{};                // dosbox.conf as written into the run directory
  std::vector<std::string> notes{};    // drives left out, directories not reached: for the log
  std::vector<std::string> notices{};  // for the screen, after the run
  std::vector<int> signals{};          // the ending signals that came, in order
  bool announced = false;              // the line saying where the program runs is out
  std::string output_line{};           // DOSBox's last line, while it is incomplete
  int error = 0;                       // the DOS error of a start that failed
  std::string failure{};               // why
};

/// The whole run, from the arguments to the exit status: the DOS program's exit code, 127 when
/// it could not be started, 2 without a program.
int RunQxDosbox(host::Dos& dos, std::vector<std::string> args);

/// DOSBox's messages as they come (what its watched output has now): into the log, and its
/// "Exit to error" lines for the screen, after the run.
void TakeEmulatorOutput(QxDosboxState& s, WatchedChild& dosbox);

/// What --help shows.
extern const host::ProgramUsage kUsage;

}  // namespace dosbox
