// The main flow of runqx: load, batches until the operator says no, close the data file and
// start the label program QX.EXE.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runqx/state.h"

namespace runqx {

/// QX.EXE's command tail: the launch options, the label file name and the pass-through
/// switches among args, each after a blank; at most 128 characters.
std::string CommandTail(std::string_view launch_options, std::string_view label_file_name,
                        const std::vector<std::string>& args);
/// The whole run; returns the exit code (0).
int Main(host::Host& h);

}  // namespace runqx
