// The files a label's data file must never be: runqx empties its data file at every run.
#pragma once

#include <string_view>

#include "host/dos/dos.h"

namespace console {

/// Whether name stands for the label file, the job file (also one not saved yet), a data file
/// of the suite wherever the programs may find one (a message catalogue or QXINST.WIN in the
/// current directory or the installation's data directories, QXINST.DAT, QXCONFIG), QX.EXE or
/// a program of the suite: compared as files, so that another letter case, trailing dots, "..",
/// a drive, a link or another name of the same file counts too. Empty names are none.
bool IsSuiteFile(host::Dos& dos, std::string_view name, std::string_view label_file,
                 std::string_view job_file);

}  // namespace console
