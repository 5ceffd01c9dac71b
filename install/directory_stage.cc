/*
 * Proposes the three installation directories from the target drive's current directory, then
 * loops over a menu until all of them can be entered. The texts live in InstallState and are
 * edited as typed; only a trial brings them to normal form. ProposeDirectories comes first, since
 * the menu shows and tries what it stored. st.target holds the drive with its colon, and the
 * directory texts hold none once normalised.
 */
#include "install/directory_stage.h"

#include "host/dos/fatal.h"

namespace install {
namespace {

std::string Cut(std::string text) {
  if (text.size() > kDirLength) text.resize(kDirLength);
  return text;
}

struct DirectoryRef {
  const char* name;  // "Program", "Template", "Fonts"
  std::string InstallState::*text;
};

// The order counts: menu answers 1 to 3 index this table, and the trials follow it, so that \LABEL
// is made before \LABEL\TEMPLATE below it.
constexpr DirectoryRef kDirectories[] = {
    {"Program", &InstallState::program_dir},
    {"Template", &InstallState::template_dir},
    {"Fonts", &InstallState::fonts_dir},
};

void ShowDirectoryScreen(InstallState& st) {
  host::Console& con = st.host.console;
  con.ClearScreen();
  con.WriteLine();
  con.WriteLine("Current Installation Directories are:");
  con.WriteLine();
  con.WriteLine("Program Directory:  " + st.program_dir);
  con.WriteLine("Template Directory: " + st.template_dir);
  con.WriteLine("Fonts Directory:    " + st.fonts_dir);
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

void EditDirectory(InstallState& st, const DirectoryRef& dir) {
  host::Console& con = st.host.console;
  con.ClearScreen();
  con.WriteLine();
  con.WriteLine(std::string("Current ") + dir.name + " Directory is " + st.*dir.text);
  con.WriteLine();
  con.WriteLine("Enter New Directory:");
  con.WriteLine();
  // An empty line is taken too and stands for the root, not for keeping the old directory.
  st.*dir.text = Cut(con.ReadLine());
}

// Normalises dir in place, creates it (one level) and enters it; true when it can be entered.
bool TryDirectory(InstallState& st, std::string& dir) {
  host::Dos& dos = st.host.dos;
  // Written back even when the trial fails, so the next screen shows the normal form.
  dir = NormalDirectory(dir);
  std::string path = FullPath(st, dir);
  dos.MkDir(path);
  dos.IoResult();  // it may exist already; entering it is the test
  // This also moves the current directory: after a full pass the fonts directory is the current
  // one.
  bool entered = dos.ChDir(path);
  dos.IoResult();
  return entered;
}

// Tries all three directories in order; reports each that fails. True when none failed.
bool TryAll(InstallState& st) {
  bool failed[3];
  // All three are tried before anything is reported, so one pass names every failure and waits
  // once.
  for (int i = 0; i < 3; ++i) failed[i] = !TryDirectory(st, st.*kDirectories[i].text);
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    if (!failed[i]) continue;
    any = true;
    st.host.console.Write("\a");
    st.host.console.WriteLine(std::string("Invalid ") + kDirectories[i].name +
                              " Directory! Please Reenter.");
  }
  if (any) st.host.console.Delay(3000);
  return !any;
}

}  // namespace

void ProposeDirectories(InstallState& st) {
  host::Dos& dos = st.host.dos;
  // A drive without a disk can be chosen all the same: only reading its directory fails.
  if (!dos.SetCurrentDrive(st.target[0]) && dos.PeekIoResult() == host::kErrDriveNotReady)
    dos.IoResult();
  // PeekIoResult leaves any other error pending, and it ends the program here: a drive that does
  // not exist gives 15.
  host::CheckFatal(st.host.console, dos, "ProposeDirectories");
  std::string current;
  if (dos.GetDir(st.target[0], current) && current.size() >= 2) {
    // Drops the drive: "C:\APPS" becomes "\APPS". The cut comes first, so the drive counts towards
    // the length.
    current = Cut(current).substr(2);
  } else {
    dos.IoResult();  // a floppy target without a disk: propose the root
    current = "\\";
  }
  st.program_dir = current == "\\" ? "\\LABEL" : current;
  st.template_dir = Cut(st.program_dir + "\\TEMPLATE");
  st.fonts_dir = Cut(st.program_dir + "\\FONTS");
}

std::string NormalDirectory(std::string_view text) {
  std::string dir(text);
  // The backslash goes before the drive does: "c:\" becomes "c:" and then "". The root is thus the
  // empty text, which FullPath turns back into "\".
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  if (size_t colon = dir.find(':'); colon != std::string::npos) dir.erase(0, colon + 1);
  if (!dir.empty() && dir[0] != '\\') dir = Cut("\\" + dir);
  return dir;
}

std::string FullPath(const InstallState& st, std::string_view dir) {
  return st.target + (dir.empty() ? std::string("\\") : std::string(dir));
}

void ChooseDirectories(InstallState& st) {
  for (;;) {
    ShowDirectoryScreen(st);
    // Two characters are enough to tell "0" from "00" or "0 ", which do not continue. For an edit
    // only the first one counts, so "12" edits the program directory.
    std::string answer = st.host.console.ReadLine().substr(0, 2);
    if (answer == "0") {
      if (TryAll(st)) return;
    } else if (!answer.empty() && answer[0] >= '1' && answer[0] <= '3') {
      EditDirectory(st, kDirectories[answer[0] - '1']);
    }
  }
}

}  // namespace install
