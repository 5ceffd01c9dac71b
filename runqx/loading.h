// Loading at start: the job, its label (with a missing data file name asked for and stored in
// the label file) and the new data file. Each step succeeds or ends the run with one error line
// and exit code 0.
#pragma once

#include "runqx/state.h"

namespace runqx {

/// Takes the job name from argument 1 or asks for it, and reads the job file.
void LoadJob(RunqxState& st);
/// Reads the label file, asks for a data file name when it has none, and empties the field
/// texts of WorkLabel (BaseLabel keeps them as the defaults).
void LoadLabel(RunqxState& st);
/// Creates the data file the label names, replacing any file of that name.
void OpenDataFile(RunqxState& st);

}  // namespace runqx
