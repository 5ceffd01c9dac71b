// The main flow of runqx: load, batches until the operator says no, close the data file and
// start the label program QX.EXE.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runqx/state.h"

namespace runqx {

/// The arguments that are handed on to QX.EXE (compared exactly: "/s" is not one).
bool IsPassThroughSwitch(std::string_view arg);
/// QX.EXE's command tail: the launch options, the label file name and the pass-through
/// switches among args, each after a blank; at most 128 characters.
std::string CommandTail(std::string_view launch_options, std::string_view label_file_name,
                        const std::vector<std::string>& args);
/// Closes the data file and shows its name.
void FinishDataFile(RunqxState& st);
/// Starts QX.EXE from the current directory and waits for it; reports a failed start.
void StartLabelProgram(RunqxState& st);
/// The whole run; returns the exit code (0).
int Main(host::Host& h);

}  // namespace runqx
