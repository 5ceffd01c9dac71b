/*
 * Unpacks the archives that the chosen kind calls for, by starting an extractor from the source
 * drive once per archive. UnpackArchives first waits for the right disk, then walks kArchiveSteps,
 * entering each target directory before the extractor starts there. An archive that fails is
 * reported and recorded in the InstallState, and the walk goes on; the record decides the closing
 * message and the exit status.
 */
#include "install/unpack_stage.h"

#include <string>

#include "host/dos/fatal.h"
#include "host/dos/start_program.h"
#include "install/directory_stage.h"
#include "serialed/file_exists.h"

namespace install {
namespace {

void PressAnyKey(host::Console& con) {
  con.WriteLine("Press any key to continue...");
  con.ReadKey();
}

void NotFontsDisk(InstallState& st) {
  st.host.console.ClearScreen();
  st.host.console.WriteLine("\aDisk in Drive " + st.source + " is NOT Fonts disk!");
}

void EnterDirectory(InstallState& st, const std::string& dir) {
  st.host.dos.ChDir(FullPath(st, dir));
  host::CheckFatal(st.host.console, st.host.dos, "UnpackArchives");
}

// Steps are told apart by the InstallState member they point to, not by archive name. What is
// neither program_dir nor template_dir counts as the fonts step, so a new step with another member
// would need its own case here.
bool KindUnpacks(Kind kind, const ArchiveStep& step) {
  if (kind == Kind::kAllParts) return true;
  if (step.dir == &InstallState::program_dir) return kind == Kind::kSupplOnly;
  if (step.dir == &InstallState::template_dir) return kind == Kind::kDemoOnly;
  return kind == Kind::kFontsOnly;
}

// Why the extractor could not be started, in words.
std::string StartProblem(InstallState& st, const std::string& program, int start_error) {
  std::string path;
  bool exists = false;
  int error = 0;
  // The program is looked for on the disk first. Only when it is there can "file not found" from
  // the start be put down to the extractor that stands in for it.
  if (!st.host.dos.Resolve(program, path, &exists, &error) || !exists) {
    return "there is no " + program;
  }
  if (start_error == host::kErrFileNotFound) {
    return "the extractor that stands in for " + program + " is not installed";
  }
  return program + " could not be started (error " + std::to_string(start_error) + ")";
}

// Starts the extractor on one archive in the current directory; reports and records the
// archive when it could not be unpacked.
void UnpackArchive(InstallState& st, const ArchiveStep& step) {
  std::string program = ExtractorProgram(st);
  int exit_status = 0;
  int start_error = host::StartProgram(st.host.dos, st.host.console, program,
                                       ExtractorTail(st, step), &exit_status);
  std::string problem;
  if (start_error != 0) {
    problem = StartProblem(st, program, start_error);
  } else if (exit_status != 0) {
    problem = "the extractor failed (exit status " + std::to_string(exit_status) + ")";
  } else {
    // Success needs both a start error of 0 and an exit status of 0; nothing is recorded then.
    return;
  }
  std::string archive = st.source + step.archive;
  st.host.console.WriteLine("Could not unpack " + archive + ": " + problem + ".");
  // Recording the name instead of stopping lets the remaining archives still be tried.
  st.failed_archives.push_back(archive);
}

}  // namespace

const ArchiveStep kArchiveSteps[3] = {
    {"\\qxsuppl", &InstallState::program_dir},
    {"\\template\\qxdemo", &InstallState::template_dir},
    {"qxfonts", &InstallState::fonts_dir},  // in the source drive's current directory
};

void CheckDisk(InstallState& st, bool fonts_disk) {
  host::Console& con = st.host.console;
  const std::string& s = st.source;
  for (;;) {
    con.WriteLine(std::string(fonts_disk
                                  ? "Make sure the Quextorial Fonts Disk is in Drive "
                                  : "Make sure the Quextorial Supplemental Disk is in Drive ") +
                  s);
    con.WriteLine();
    PressAnyKey(con);
    // The name starts with a backslash, so the root of the source drive is searched whatever its
    // current directory is.
    if (serialed::FileExists(con, st.host.dos,
                             s + (fonts_disk ? "\\QXFONTS.ZIP" : "\\QXSUPPL.ZIP")))
      return;
    if (fonts_disk) {
      NotFontsDisk(st);
    } else {
      con.ClearScreen();
      con.WriteLine("\aDisk in Drive " + s + " is NOT Supplemental disk!");
    }
  }
}

void RequestFontsDisk(InstallState& st) {
  host::Console& con = st.host.console;
  for (;;) {
    con.WriteLine("\aInsert Fonts Disk in Drive " + st.source);
    PressAnyKey(con);
    // No backslash: the disk is looked for in the source drive's current directory.
    if (serialed::FileExists(con, st.host.dos, st.source + "QXFONTS.ZIP")) return;
    NotFontsDisk(st);
  }
}

std::string ExtractorProgram(const InstallState& st) { return st.source + "\\pkunzip.exe"; }

std::string ExtractorTail(const InstallState& st, const ArchiveStep& step) {
  // With source "A:" the first step gives " A:\qxsuppl *.* -o" and the fonts step " A:qxfonts *.*
  // -o", the latter relative to the current directory of A:.
  return " " + st.source + step.archive + " *.* -o";
}

int UnpackArchives(InstallState& st) {
  host::Console& con = st.host.console;
  con.ClearScreen();
  // Only a fonts-only run begins with the fonts disk; the demo-only kind also waits for the disk
  // with QXSUPPL.ZIP.
  CheckDisk(st, st.kind == Kind::kFontsOnly);
  con.FlushKeys();  // keys typed during the checks must not reach the extractor
  con.ClearScreen();
  for (const ArchiveStep& step : kArchiveSteps) {
    if (!KindUnpacks(st.kind, step)) continue;
    // The command tail names no destination, so the current directory has to be set before the
    // extractor starts.
    EnterDirectory(st, st.*step.dir);
    // A full installation began with the supplemental disk, so the disks are changed here, just
    // before the fonts step. A fonts-only run had its disk checked at the start.
    if (st.kind == Kind::kAllParts && step.dir == &InstallState::fonts_dir) RequestFontsDisk(st);
    UnpackArchive(st, step);
  }
  // The run ends in the program directory, whichever archive came last and whether or not one
  // failed.
  EnterDirectory(st, st.program_dir);
  con.WriteLine();
  if (!st.failed_archives.empty()) {
    con.WriteLine("\aInstallation Incomplete! Not every archive could be unpacked.");
    return 1;
  }
  con.WriteLine("\aInstallation Complete!");
  return 0;
}

}  // namespace install
