// The suite's own files by name, and the check that a data file runqx empties is none of them.
#pragma once

#include <string_view>

#include "host/dos/dos.h"

namespace console {

// The suite's data files besides the catalogues, and the label program, by their bare names.
inline constexpr char kWindowFileName[] = "QXINST.WIN";
inline constexpr char kSchemeFileName[] = "QXINST.DAT";
inline constexpr char kConfigFileName[] = "QXCONFIG";
inline constexpr char kLabelProgram[] = "QX.EXE";

/// Whether name stands for the label file, the job file (also one not saved yet), a data file
/// of the suite wherever the programs may find one (a message catalogue or QXINST.WIN in the
/// current directory or the installation's data directories, QXINST.DAT, QXCONFIG), QX.EXE or
/// a program of the suite: compared as files, so that another letter case, trailing dots, "..",
/// a drive, a link or another name of the same file counts too. Empty names are none.
bool IsSuiteFile(host::Dos& dos, std::string_view name, std::string_view label_file,
                 std::string_view job_file);

}  // namespace console
