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

}  // namespace

void CheckDisk(Installer& in, bool fonts_disk) {
  host::Console& con = in.host.console;
  const std::string& s = in.source;
  for (;;) {
    con.WriteLine(std::string(fonts_disk ? "Make sure the Quextorial Fonts Disk is in Drive "
                                         : "Make sure the Quextorial Supplemental Disk is in Drive ") +
                  s);
    con.WriteLine();
    PressAnyKey(con);
    if (serialed::FileExists(con, in.host.dos, s + (fonts_disk ? "\\QXFONTS.ZIP" : "\\QXSUPPL.ZIP")))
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

void UnpackArchive(Installer& in, std::string_view archive) {
  std::string program = in.source + "\\pkunzip.exe";
  std::string tail = " " + std::string(archive) + " *.* -o";
  int exit_status = 0;
  int start_error = in.host.dos.StartProgram(in.host.console, program, tail, &exit_status);
  std::string problem;
  if (start_error == host::kErrFileNotFound || start_error == host::kErrPathNotFound) {
    problem = program + " was not found";
  } else if (start_error != 0) {
    problem = program + " could not be started (DOS error " + std::to_string(start_error) + ")";
  } else if (exit_status != 0) {
    problem = "the extractor ended with exit status " + std::to_string(exit_status);
  } else {
    return;
  }
  in.host.console.WriteLine("Could not unpack " + std::string(archive) + ": " + problem + ".");
  in.failed_archives.emplace_back(archive);
}

int UnpackArchives(Installer& in) {
  host::Console& con = in.host.console;
  const std::string& s = in.source;
  con.ClearScreen();
  CheckDisk(in, in.kind == Kind::kFontsOnly);
  con.FlushKeys();  // keys typed during the checks must not reach the extractor
  con.ClearScreen();
  if (in.kind == Kind::kAllParts || in.kind == Kind::kSupplOnly) {
    EnterDirectory(in, in.program_dir);
    UnpackArchive(in, s + "\\qxsuppl");
  }
  if (in.kind == Kind::kAllParts || in.kind == Kind::kDemoOnly) {
    EnterDirectory(in, in.template_dir);
    UnpackArchive(in, s + "\\template\\qxdemo");
  }
  if (in.kind == Kind::kAllParts || in.kind == Kind::kFontsOnly) {
    EnterDirectory(in, in.fonts_dir);
    if (in.kind == Kind::kAllParts) RequestFontsDisk(in);
    UnpackArchive(in, s + "qxfonts");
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
