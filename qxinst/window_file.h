// Loading QXINST.WIN, the window file: qxinst loads images 1 to 4 at start-up.
#pragma once

#include <string>

#include "console/suite_files.h"
#include "host/host.h"
#include "qxinst/state.h"
#include "qxinst/window_format.h"

namespace qxinst {

using console::kWindowFileName;

/// Image n of the window file `file` (QXINST.WIN as FindDataFile finds it). When the file cannot
/// be opened, reports it on line 25 and ends the program (exit code 0).
WindowImage LoadWindow(const QxinstState& st, const std::string& file, int n);
/// Loads images 1 to 4 and allocates the work buffer. A file whose images qxinst cannot draw
/// (too few, the wrong size, off the screen, a bar larger than the sample) is reported the
/// same way as a missing one.
void LoadWindows(QxinstState& st);

}  // namespace qxinst
