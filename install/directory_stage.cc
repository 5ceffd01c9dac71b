#include "install/installer.h"

namespace install {
namespace {

std::string Cut(std::string text) {
  if (text.size() > kDirLength) text.resize(kDirLength);
  return text;
}

struct DirectoryRef {
  const char* name;  // "Program", "Template", "Fonts"
  std::string Installer::*text;
};

constexpr DirectoryRef kDirectories[] = {
    {"Program", &Installer::program_dir},
    {"Template", &Installer::template_dir},
    {"Fonts", &Installer::fonts_dir},
};

void ShowDirectoryScreen(Installer& in) {
  host::Console& con = in.host.console;
  con.ClearScreen();
  con.WriteLine();
  con.WriteLine("Current Installation Directories are:");
  con.WriteLine();
  con.WriteLine("Program Directory:  " + in.program_dir);
  con.WriteLine("Template Directory: " + in.template_dir);
  con.WriteLine("Fonts Directory:    " + in.fonts_dir);
  con.WriteLine();
  con.WriteLine("If these directories do not exist, they will be created.");
  con.WriteLine();
  con.WriteLine("If desired, edit installation directories:");
  con.WriteLine();
  con.WriteLine("To Edit Program Directory Press----> 1");
  con.WriteLine("To Edit Template Directory Press---> 2");
  con.WriteLine("To Edit Fonts Directory Press------> 3");
  con.WriteLine();
  con.WriteLine("To Continue Press------------------> 0");
}

void EditDirectory(Installer& in, const DirectoryRef& dir) {
  host::Console& con = in.host.console;
  con.ClearScreen();
  con.WriteLine();
  con.WriteLine(std::string("Current ") + dir.name + " Directory is " + in.*dir.text);
  con.WriteLine();
  con.WriteLine("Enter New Directory:");
  con.WriteLine();
  in.*dir.text = Cut(con.ReadLine());
}

// Tries all three directories in order; reports each that fails. True when none failed.
bool TryAll(Installer& in) {
  bool failed[3];
  for (int i = 0; i < 3; ++i) failed[i] = !TryDirectory(in, in.*kDirectories[i].text);
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    if (!failed[i]) continue;
    any = true;
    in.host.console.Write("\a");
    in.host.console.WriteLine(std::string("Invalid ") + kDirectories[i].name +
                              " Directory! Please Reenter.");
  }
  if (any) in.host.console.Delay(3000);
  return !any;
}

}  // namespace

void ProposeDirectories(Installer& in) {
  host::Dos& dos = in.host.dos;
  // A drive without a disk can be chosen all the same: only reading its directory fails.
  if (!dos.SetCurrentDrive(in.target[0]) && dos.PeekIoResult() == host::kErrDriveNotReady)
    dos.IoResult();
  host::CheckFatal(in.host.console, dos, "ProposeDirectories");
  std::string current;
  if (dos.GetDir(in.target[0], current) && current.size() >= 2) {
    current = Cut(current).substr(2);
  } else {
    dos.IoResult();  // a floppy target without a disk: propose the root
    current = "\\";
  }
  in.program_dir = current == "\\" ? "\\LABEL" : current;
  in.template_dir = Cut(in.program_dir + "\\TEMPLATE");
  in.fonts_dir = Cut(in.program_dir + "\\FONTS");
}

std::string NormalDirectory(std::string_view text) {
  std::string dir(text);
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  if (size_t colon = dir.find(':'); colon != std::string::npos) dir.erase(0, colon + 1);
  if (!dir.empty() && dir[0] != '\\') dir = Cut("\\" + dir);
  return dir;
}

std::string FullPath(const Installer& in, std::string_view dir) {
  return in.target + (dir.empty() ? std::string("\\") : std::string(dir));
}

bool TryDirectory(Installer& in, std::string& dir) {
  host::Dos& dos = in.host.dos;
  dir = NormalDirectory(dir);
  std::string path = FullPath(in, dir);
  dos.MkDir(path);
  dos.IoResult();  // it may exist already; entering it is the test
  bool entered = dos.ChDir(path);
  dos.IoResult();
  return entered;
}

void ChooseDirectories(Installer& in) {
  for (;;) {
    ShowDirectoryScreen(in);
    std::string answer = in.host.console.ReadLine().substr(0, 2);
    if (answer == "0") {
      if (TryAll(in)) return;
    } else if (!answer.empty() && answer[0] >= '1' && answer[0] <= '3') {
      EditDirectory(in, kDirectories[answer[0] - '1']);
    }
  }
}

}  // namespace install
