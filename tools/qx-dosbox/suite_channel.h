// The runner's side of the contract with the suite program that started it (host/dos/
// start_program.h has the contract and the suite's side): the exact tail, the keys typed ahead,
// and the descriptor a start that failed is reported on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dosbox {

/// What the suite program that started the runner handed over.
struct RunnerChannel {
  bool has_tail = false;
  std::string tail;
  int error_fd = -1;
  std::vector<int> keys;  // typed ahead, as key codes
};
/// Takes QX_DOS_TAIL, QX_DOS_ERROR_FD and QX_DOS_KEYS out of the environment (so that the
/// runner's own children do not see them, nor inherit the descriptor).
RunnerChannel TakeRunnerChannel();
/// Tells the suite program that started the runner that the DOS program could not be started,
/// and why (one line). False when the runner was not started by one.
bool ReportStartFailure(const RunnerChannel& channel, int error, std::string_view why);
/// Gives the suite program that started the runner lines to show after a program that ran.
/// False when the runner was not started by one.
bool ReportAfterRun(const RunnerChannel& channel, const std::vector<std::string>& lines);

}  // namespace dosbox
