#include <string>

#include "install/installer.h"
#include "serialed/file_exists.h"

namespace install {
namespace {

void PressAnyKey(host::Console& con) {
  con.WriteLine("Press any key to continue...");
  con.ReadKey();
}

void NotFontsDisk(Installer& in) {
  in.host.console.ClearScreen();
  in.host.console.WriteLine("\aDisk in Drive " + in.source + " is NOT Fonts disk!");
}

void EnterDirectory(Installer& in, const std::string& dir) {
  in.host.dos.ChDir(FullPath(in, dir));
  host::CheckFatal(in.host.console, in.host.dos, "UnpackArchives");
}

bool KindUnpacks(Kind kind, const ArchiveStep& step) {
  if (kind == Kind::kAllParts) return true;
  if (step.dir == &Installer::program_dir) return kind == Kind::kSupplOnly;
  if (step.dir == &Installer::template_dir) return kind == Kind::kDemoOnly;
  return kind == Kind::kFontsOnly;
}

// Why the extractor could not be started, in words.
std::string StartProblem(Installer& in, const std::string& program, int start_error) {
  std::string path;
  bool exists = false;
  int error = 0;
  if (!in.host.dos.Resolve(program, path, &exists, &error) || !exists) {
    return "there is no " + program;
  }
  if (start_error == host::kErrFileNotFound) {
    return "the extractor that stands in for " + program + " is not installed";
  }
  return program + " could not be started (error " + std::to_string(start_error) + ")";
}

}  // namespace

const ArchiveStep kArchiveSteps[3] = {
    {"\\qxsuppl", &Installer::program_dir},
    {"\\template\\qxdemo", &Installer::template_dir},
    {"qxfonts", &Installer::fonts_dir},  // in the source drive's current directory
};

void CheckDisk(Installer& in, bool fonts_disk) {
  host::Console& con = in.host.console;
  const std::string& s = in.source;
  for (;;) {
    con.WriteLine(std::string(fonts_disk
                                  ? "Make sure the Quextorial Fonts Disk is in Drive "
                                  : "Make sure the Quextorial Supplemental Disk is in Drive ") +
                  s);
    con.WriteLine();
    PressAnyKey(con);
    if (serialed::FileExists(con, in.host.dos,
                             s + (fonts_disk ? "\\QXFONTS.ZIP" : "\\QXSUPPL.ZIP")))
      return;
    if (fonts_disk) {
      NotFontsDisk(in);
    } else {
      con.ClearScreen();
      con.WriteLine("\aDisk in Drive " + s + " is NOT Supplemental disk!");
    }
  }
}

void RequestFontsDisk(Installer& in) {
  host::Console& con = in.host.console;
  for (;;) {
    con.WriteLine("\aInsert Fonts Disk in Drive " + in.source);
    PressAnyKey(con);
    // No backslash: the disk is looked for in the source drive's current directory.
    if (serialed::FileExists(con, in.host.dos, in.source + "QXFONTS.ZIP")) return;
    NotFontsDisk(in);
  }
}

std::string ExtractorProgram(const Installer& in) { return in.source + "\\pkunzip.exe"; }

std::string ExtractorTail(const Installer& in, const ArchiveStep& step) {
  return " " + in.source + step.archive + " *.* -o";
}

void UnpackArchive(Installer& in, const ArchiveStep& step) {
  std::string program = ExtractorProgram(in);
  int exit_status = 0;
  int start_error =
      in.host.dos.StartProgram(in.host.console, program, ExtractorTail(in, step), &exit_status);
  std::string problem;
  if (start_error != 0) {
    problem = StartProblem(in, program, start_error);
  } else if (exit_status != 0) {
    problem = "the extractor failed (exit status " + std::to_string(exit_status) + ")";
  } else {
    return;
  }
  std::string archive = in.source + step.archive;
  in.host.console.WriteLine("Could not unpack " + archive + ": " + problem + ".");
  in.failed_archives.push_back(archive);
}

int UnpackArchives(Installer& in) {
  host::Console& con = in.host.console;
  con.ClearScreen();
  CheckDisk(in, in.kind == Kind::kFontsOnly);
  con.FlushKeys();  // keys typed during the checks must not reach the extractor
  con.ClearScreen();
  for (const ArchiveStep& step : kArchiveSteps) {
    if (!KindUnpacks(in.kind, step)) continue;
    EnterDirectory(in, in.*step.dir);
    if (in.kind == Kind::kAllParts && step.dir == &Installer::fonts_dir) RequestFontsDisk(in);
    UnpackArchive(in, step);
  }
  EnterDirectory(in, in.program_dir);
  con.WriteLine();
  if (!in.failed_archives.empty()) {
    con.WriteLine("\aInstallation Incomplete! Not every archive could be unpacked.");
    return 1;
  }
  con.WriteLine("\aInstallation Complete!");
  return 0;
}

}  // namespace install
