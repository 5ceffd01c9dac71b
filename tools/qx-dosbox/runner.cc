/*
 * Runs one DOS program in DOSBox, for the suite or for a user at the shell. One QxDosboxState goes
 * through a chain of steps, which return false once Fail has put an error and its text there: the
 * plan is worked out first, then the run directory is written, then DOSBox runs. The order
 * matters, since later steps use the drives, tail and own drive letter that earlier ones found.
 * Success and failure meet again in the same log and clean-up code. --print and --check leave
 * before all this.
 */
#include "tools/qx-dosbox/runner.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>

#include "formats/label_file.h"
#include "host/dos/errors.h"
#include "host/dos/names.h"
#include "host/dos/start_program.h"
#include "host/os/child.h"
#include "host/os/clock.h"
#include "host/os/signals.h"
#include "host/terminal/tty.h"
#include "tools/qx-dosbox/dos_programs.h"
#include "tools/qx-dosbox/emulator.h"
#include "tools/qx-dosbox/ports.h"
#include "tools/qx-dosbox/print_io.h"

namespace dosbox {

namespace {

constexpr int kStartFailed = 127;
// A program may itself exit with 255; the notes in the log tell the two apart.
constexpr int kNeverCameBack = 255;
constexpr char kStartProgram[] = "QXSTART.COM";
constexpr char kRequest[] = "QXSTART.IN";
constexpr char kReport[] = "QXSTART.OUT";
constexpr char kPrintResident[] = "QXPRINT.COM";
constexpr char kEnvironment[] = "QXSTART.ENV";

// What the resident appends LPTn's bytes to (PRINT1.OUT: LPT1.OUT would be the device).
std::string PrintFileName(int lpt) { return "PRINT" + std::to_string(lpt) + ".OUT"; }

// Returns false so that a step can end with "return Fail(...)", which stops the chain in
// RunQxDosbox. error is a DOS error number, handed on to the suite with the text.
bool Fail(QxDosboxState& s, int error, const std::string& why) {
  s.error = error;
  s.failure = why;
  return false;
}

std::string Drive(char letter) { return std::string(1, letter) + ":"; }

// path as one word for a shell.
std::string ShellWord(const std::string& path) {
  if (path.find_first_not_of(
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-") ==
      std::string::npos) {
    return path;
  }
  std::string out = "'";
  // A quote closes the quoted text, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The DOS path of parts below a host directory, read from the directories as DOSBox will. A
// part without a DOS name is told how to get one: renamed or, a directory, mapped to a drive
// of its own, where its name no longer counts.
DosPath DosPathBelow(const host::Dos& dos, const std::string& root,
                     const std::vector<std::string>& parts, bool last_is_file) {
  // listings[i] is the directory above parts[i]: for root /d and parts A, B the directories read
  // are /d and /d/A, not /d/A/B. Without parts nothing is read and the path is empty, the root.
  std::vector<std::vector<std::string>> listings(parts.size());
  std::string dir = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!ListDirectory(dir, listings[i])) {
      DosPath unread;
      unread.why = "the directory " + dir + " cannot be read";
      return unread;
    }
    dir = host::names::JoinPath(dir, parts[i]);
  }
  DosPath p = DosPathOf(listings, parts);
  // Returns success and also a part that is gone; for neither would renaming or mapping help.
  if (p.unnamed == std::string::npos) return p;
  // Only a directory can become a drive, so a file's own name leaves renaming as the one advice. A
  // directory on the way to the file goes on below.
  if (last_is_file && p.unnamed + 1 == parts.size()) {
    p.why += "; rename it";
    return p;
  }
  std::string unnamed = root;
  // Up to and including the unnamed part, as that directory itself is to become the root of the
  // new drive.
  for (size_t i = 0; i <= p.unnamed; ++i) unnamed = host::names::JoinPath(unnamed, parts[i]);
  char spare = 'x';  // a letter the suite leaves free, else the user's choice
  // The small 'x' means none found yet and differs from a found 'X'. The search stops at X, since
  // Y is where the search for our own drive begins and Z is DOSBox's.
  for (char letter = 'D'; letter <= 'X' && spare == 'x'; ++letter) {
    if (dos.DriveRoot(letter).empty()) spare = letter;
  }
  p.why += "; rename it, or map a drive letter to it: QX_DRIVE_" + std::string(1, spare) + "=" +
           ShellWord(unnamed);
  return p;
}

std::string DefaultLogPath() {
  std::string state = Setting("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is ignored, as the XDG rules ask. An empty result means that there
  // is no place for a log.
  if (state.empty() || state[0] != '/') {
    std::string home = Setting("HOME");
    if (home.empty()) return {};
    state = home + "/.local/state";
  }
  return state + "/qx/dosbox.log";
}

void ReadSettings(QxDosboxState& s) {
  s.emulator = EmulatorCommand();
  const bool display = !Setting("DISPLAY").empty() || !Setting("WAYLAND_DISPLAY").empty();
  const std::string asked = Setting("QX_DOSBOX_WINDOW");
  // An outright yes also overrides SDL_VIDEODRIVER=dummy; it gives way only to a missing display.
  if (asked == "yes") {
    s.window = display;
    if (!display) s.window_why = "QX_DOSBOX_WINDOW=yes, but there is no display";
  } else {
    // Another word than yes or no acts as if the setting were empty, and is noted for the log.
    s.window = asked != "no" && display && Setting("SDL_VIDEODRIVER") != "dummy";
    if (!asked.empty() && asked != "no") {
      s.notes.push_back("QX_DOSBOX_WINDOW takes yes or no, not \"" + asked + "\"");
    }
  }
  s.log_path = Setting("QX_DOSBOX_LOG");
  if (s.log_path.empty()) s.log_path = DefaultLogPath();
}

// The emulator is there to be run. Unasked (no QX_DOS_RUNNER), a DOS program without one
// cannot be started at all, as DOS says of a program it cannot run.
bool CheckEmulator(QxDosboxState& s) {
  if (!InstalledEmulator().empty()) return true;
  const std::string& program = s.emulator[0];
  // A name without a slash is not tested as a file, since one of that name in the current
  // directory would be there by chance.
  if (program.find('/') != std::string::npos && (IsFile(program) || IsDirectory(program))) {
    return Fail(s, host::kErrAccessDenied,
                "the emulator " + program + " (QX_DOSBOX) is no program that can be run");
  }
  const int missing =
      Setting("QX_DOS_RUNNER").empty() ? host::kErrBadFormat : host::kErrFileNotFound;
  return Fail(s, missing,
              "the emulator " + program +
                  " is not there: install Debian's dosbox package, or name one in QX_DOSBOX");
}

// The program and its tail: the exact tail from the suite, else the arguments after the
// program, each after a blank.
bool ReadCommandLine(QxDosboxState& s) {
  // The directory's physical path, the program's own name: DOSBox opens it by that name.
  const std::string& program = s.args[0];
  // Without a slash, slash + 1 wraps to 0, so substr below takes the whole name and the directory
  // is ".". With one, the slash stays in the directory part, so "/A.EXE" is looked for in "/" and
  // not in "".
  const size_t slash = program.rfind('/');
  const std::string dir = RealPath(slash == std::string::npos ? "." : program.substr(0, slash + 1));
  s.program = host::names::JoinPath(dir, program.substr(slash + 1));
  if (dir.empty() || !IsFile(s.program)) {
    return Fail(s, host::kErrFileNotFound, program + " is not there");
  }
  // has_tail is asked, not whether the tail is empty: an empty tail from the suite has to stay
  // empty and not be replaced by the arguments.
  if (s.channel.has_tail) {
    s.tail = s.channel.tail;
  } else {
    // The words a and b give " a b", with the leading blank that DOS tails have.
    for (size_t i = 1; i < s.args.size(); ++i) s.tail += " " + s.args[i];
  }
  s.tail = s.tail.substr(0, host::kMaxCommandTail);
  return true;
}

bool ReadUserConfig(QxDosboxState& s) {
  const std::string path = Setting("QX_DOSBOX_CONF");
  // Not set is no error, but a file that is named and cannot be read stops the run, which would
  // otherwise go on without the user's settings.
  if (path.empty()) return true;
  if (!ReadFileFrom(path, 0, s.user_config)) {
    return Fail(s, host::kErrFileNotFound,
                "QX_DOSBOX_CONF names " + path + ", which cannot be read: " + ErrorText(errno));
  }
  return true;
}

// Every drive of the suite, mounted under its own letter, at its current directory.
bool PlanDrives(QxDosboxState& s) {
  const char current = s.dos.CurrentDrive();
  std::string taken;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root = s.dos.DriveRoot(letter);
    if (root.empty()) continue;
    // Noted before the checks: a letter of the suite that is not mounted still may not become our
    // own drive.
    taken += letter;
    const std::string here = Drive(letter) + " (" + root + ")";
    if (letter == 'Z' || !IsDirectory(root)) {
      // A drive that cannot be mounted ends the run only if it is the current one; for the others
      // a note in the log is enough.
      if (letter == current) return Fail(s, host::kErrPathNotFound, here + " cannot be mounted");
      s.notes.push_back(here + (letter == 'Z' ? " is DOSBox's own drive" : " is no directory") +
                        ": not mounted");
      continue;
    }
    // Mounted before its directory is looked at, so a drive whose current directory cannot be
    // reached is still there, at its root.
    s.drives.push_back(Mount{letter, root});
    const std::string dir = s.dos.DriveDirectory(letter);
    std::vector<std::string> parts;
    DosPath dos_dir;
    std::string why;
    if (!host::names::PartsBelow(root, dir, parts)) {
      why = "it lies on none of the suite's drives";
    } else {
      dos_dir = DosPathBelow(s.dos, root, parts, false);
      why = dos_dir.why;
      // dos_dir.path has no "X:\" in front, so its size compares directly with the 63 characters
      // DOS keeps.
      if (why.empty() && dos_dir.path.size() > kMaxDosDirectory) {
        why = "DOS keeps at most " + std::to_string(kMaxDosDirectory) + " characters of it (" +
              Drive(letter) + "\\" + dos_dir.path + "); map a drive nearer to it";
      }
    }
    if (!why.empty()) {
      // On the current drive the program would start in the wrong directory, so this is an error
      // there and a note elsewhere.
      if (letter == current) {
        return Fail(s, host::kErrPathNotFound,
                    "the current directory " + dir + " cannot be reached in DOSBox: " + why);
      }
      s.notes.push_back("the current directory of " + here + ", " + dir +
                        ", cannot be reached: " + why + "; it starts at its root");
      continue;
    }
    // An empty path is the root, where a newly mounted drive stands already. In the request an
    // empty entry would end the list of directories.
    if (!dos_dir.path.empty()) {
      s.request.directories.push_back(Drive(letter) + "\\" + dos_dir.path);
    }
  }
  s.request.drive = current;
  // Has to follow the loop above, which fills taken. It goes down from Y, so with Y in use our
  // drive is X.
  for (char letter = 'Y'; letter >= 'A' && s.own_drive == 0; --letter) {
    if (taken.find(letter) == std::string::npos) s.own_drive = letter;
  }
  if (s.own_drive == 0) {
    return Fail(s, host::kErrGeneralFailure, "every drive letter is taken; qx-dosbox needs one");
  }
  return true;
}

// The DOS name of a host file: on the drive whose directory holds it most closely. False when
// it lies on none of the suite's drives.
bool DosNameOf(const QxDosboxState& s, const std::string& path, char& letter, DosPath& dos_path) {
  // The longest host directory wins: with C: at /d and D: at /d/work, /d/work/A.EXE is D:\A.EXE.
  // Of two drives on the same directory the first letter stays, as only a longer one replaces it.
  const Mount* best = nullptr;
  std::vector<std::string> parts, best_parts;
  for (const Mount& m : s.drives) {
    if (host::names::PartsBelow(m.host_dir, path, parts) &&
        (best == nullptr || m.host_dir.size() > best->host_dir.size())) {
      best = &m;
      best_parts = parts;
    }
  }
  if (best == nullptr) return false;
  letter = best->letter;
  // True says that a drive was found; dos_path.why may still tell that the file has no usable DOS
  // path, so callers check both.
  dos_path = DosPathBelow(s.dos, best->host_dir, best_parts, true);
  return true;
}

bool PlanProgram(QxDosboxState& s) {
  char letter = 0;
  DosPath dos_path;
  if (!DosNameOf(s, s.program, letter, dos_path)) {
    return Fail(s, host::kErrPathNotFound, s.program + " lies on none of the suite's drives");
  }
  if (!dos_path.why.empty()) {
    return Fail(s, host::kErrPathNotFound,
                s.program + " cannot be reached in DOSBox: " + dos_path.why);
  }
  // Like the limit for directories, this one counts the characters after "X:\".
  if (dos_path.path.size() > kMaxDosPath) {
    return Fail(s, host::kErrPathNotFound,
                s.program + " is too deep for DOS (" + Drive(letter) + "\\" + dos_path.path + ")");
  }
  s.request.program = Drive(letter) + "\\" + dos_path.path;
  s.request.tail = s.tail;
  return true;
}

// The label named in the tail and the data file a label names must reach DOSBox by their own
// names: with a look-alike beside one, DOSBox may open the other (last week's data file).
bool PlanNamedFiles(QxDosboxState& s) {
  // True means go on, also for a word that resolves to nothing, is no file or lies outside the
  // drives. Only an existing file on a drive whose DOS path cannot be given stops the run.
  auto reachable = [&s](const std::string& name, const std::string& what) {
    std::string path;
    bool exists = false;
    int error = 0;
    if (!s.dos.Resolve(name, path, &exists, &error) || !exists) return true;
    path = RealPath(path);
    char letter = 0;
    DosPath dos_path;
    if (path.empty() || !IsFile(path) || !DosNameOf(s, path, letter, dos_path) ||
        dos_path.why.empty()) {
      return true;
    }
    return Fail(s, host::kErrPathNotFound,
                what + " " + path + " cannot be reached in DOSBox: " + dos_path.why);
  };
  for (const std::string& word : host::SplitCommandTail(s.tail)) {
    // Words that begin with '/' are switches, not file names.
    if (word[0] == '/') continue;
    if (!reachable(word, "the label")) return false;
    std::string path, head;
    bool exists = false;
    int error = 0;
    // Each remaining word is tried as a label, whether it is one or not, so a word that cannot be
    // read is passed over. The read stops at kDataFileNameEnd, as only the data file's name is
    // wanted.
    if (!s.dos.Resolve(word, path, &exists, &error) || !exists || !IsFile(path) ||
        !ReadFileFrom(path, 0, head, formats::kDataFileNameEnd)) {
      continue;
    }
    // The name may be padded with blanks, which are taken off before it is looked up.
    std::string data(formats::DataFileNameIn(head));
    while (!data.empty() && data.back() == ' ') data.pop_back();
    if (!data.empty() && !reachable(data, "the data file " + data + ", named in " + word + ",")) {
      return false;
    }
  }
  return true;
}

// The printer resident first, and the handles DOS has open on the printer and AUX; the COM
// ports that lead somewhere drain before DOSBox quits.
bool PlanPorts(QxDosboxState& s) {
  std::string why;
  if (!ReadPortRoutes(s.routes, why)) return Fail(s, host::kErrGeneralFailure, why);
  // With our drive Y and LPT1 and LPT3 routed, the tail becomes " Y13". PlanDrives has to have
  // chosen own_drive by now.
  std::string tail = std::string(" ") + s.own_drive;
  for (const PortRoute& r : s.routes) {
    if (!r.IsCom()) tail += static_cast<char>('0' + r.Number());
  }
  s.request.residents.push_back(Resident{Drive(s.own_drive) + "\\" + kPrintResident, tail});
  // 3 and 4 are the handle numbers under which DOS programs expect AUX and PRN.
  s.request.handles = {{3, "AUX"}, {4, "PRN"}};
  s.request.drain_ports = ComPortsTaken(s.routes);
  return true;
}

// The files the resident appends to, one per LPT port that leads somewhere.
bool MakePrintFiles(const QxDosboxState& s, const std::string& own) {
  for (const PortRoute& r : s.routes) {
    // Created empty and under the port's number, the same digit that PlanPorts puts into the
    // resident's tail.
    if (!r.IsCom() && !WriteNewFile(own + "/" + PrintFileName(r.Number()), "")) return false;
  }
  return true;
}

// The run directory: a link per drive, the start program's drive, the configuration.
bool PrepareRunDirectory(QxDosboxState& s) {
  // The steps below may return without cleaning up: RunQxDosbox removes the directory whenever
  // s.run_dir is not empty.
  if (!MakeRunDirectory(s.run_dir)) {
    return Fail(s, host::kErrGeneralFailure,
                "no run directory can be made in TMPDIR or /tmp: " + ErrorText(errno));
  }
  const std::string request = RequestBytes(s.request);
  // The start program reads no more than kMaxRequest bytes, so the end of a longer request, with
  // its handles and ports, would be lost.
  if (request.size() > kMaxRequest) {
    return Fail(s, host::kErrPathNotFound, "the current directories are too long for DOS");
  }
  std::vector<Mount> mounts;
  bool ok = true;
  for (const Mount& d : s.drives) {
    // DOSBox mounts run_dir/C, a link to the drive's real directory. The mount line so holds just
    // the run directory and a letter, whatever the suite's directory is called.
    mounts.push_back(Mount{d.letter, s.run_dir + "/" + d.letter});
    ok = ok && MakeLink(d.host_dir, mounts.back().host_dir);
  }
  const std::string own = s.run_dir + "/" + s.own_drive;
  mounts.push_back(Mount{s.own_drive, own});
  std::string why;
  // Comes before ConfigText, which takes the serial lines from s.printing. The directory own does
  // not exist yet here; it is made further down.
  if (!SetUpPrinting(s.printing, s.routes, own, why)) {
    return Fail(s, host::kErrGeneralFailure, why);
  }
  s.config = ConfigText(mounts, s.own_drive, SplitUserConfig(s.user_config),
                        SerialConfig(s.printing) + SerialConfig(s.bridge));
  // Variables that DOS cannot take do not stop the run; they are named in a note with the reason.
  const DosEnvironment env = DosEnvironmentOf(Environment());
  if (!env.left_out.empty()) {
    std::string left;
    for (const std::string& name : env.left_out) left += (left.empty() ? "" : ", ") + name;
    s.notes.push_back("left out of " + host::names::BaseName(s.program) +
                      "'s environment: " + left);
  }
  // The steps stop at the first that fails. MakeDirectory(own) leads, because the files after it
  // lie in that directory; the environment file is written only when there is something in it.
  ok =
      ok && MakeDirectory(own) && PrepareScreen(s, own) &&
      WriteNewFile(own + "/" + kStartProgram,
                   std::string_view(reinterpret_cast<const char*>(kQxStartCom), kQxStartComSize)) &&
      WriteNewFile(own + "/" + kPrintResident,
                   std::string_view(reinterpret_cast<const char*>(kQxPrintCom), kQxPrintComSize)) &&
      WriteNewFile(own + "/" + kRequest, request) && MakePrintFiles(s, own) &&
      (env.bytes.empty() || WriteNewFile(own + "/" + kEnvironment, env.bytes)) &&
      WriteNewFile(s.run_dir + "/dosbox.conf", s.config);
  if (!ok) {
    return Fail(s, host::kErrGeneralFailure,
                "the run directory " + s.run_dir + " cannot be filled: " + ErrorText(errno));
  }
  return true;
}

std::vector<std::string> EmulatorEnvironment(const QxDosboxState& s) {
  std::vector<std::string> env = Environment();
  if (!s.window) {
    // SDL's dummy drivers: no window, no sound device.
    if (Setting("SDL_VIDEODRIVER").empty()) env.push_back("SDL_VIDEODRIVER=dummy");
    if (Setting("SDL_AUDIODRIVER").empty()) env.push_back("SDL_AUDIODRIVER=dummy");
  }
  return env;
}

// For reading in the log: words with blanks are not quoted, so the result is no command line to
// run again.
std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Written before DOSBox starts, so the plan is in the log even if the start fails. The brackets
// make blanks at the ends of the tail visible, and the last heading stands above what
// TakeEmulatorOutput appends.
void LogRun(QxDosboxState& s, const std::vector<std::string>& argv) {
  std::string text = "Program: " + s.program + " as " + s.request.program + "\n";
  text += "Tail: [" + s.tail + "] (" + std::to_string(s.tail.size()) + " characters)\n";
  for (const Mount& d : s.drives) text += "Drive " + Drive(d.letter) + " " + d.host_dir + "\n";
  text += "Current: " + Drive(s.request.drive);
  for (const std::string& dir : s.request.directories) text += " " + dir;
  text += "\n";
  text += "Emulator: " + Joined(argv) + (s.window ? " (in a window)" : " (headless)") + "\n";
  if (!s.window_why.empty()) text += "Window: none: " + s.window_why + "\n";
  if (s.bridge.com != 0) {
    text += "Screen: in the terminal, through COM" + std::to_string(s.bridge.com) + " (IRQ " +
            std::to_string(s.bridge.irq) + ") and 127.0.0.1:" + std::to_string(s.bridge.port) +
            "\n";
  } else if (!s.window) {
    text += "Screen: not shown: " + s.bridge.off_why + "\n";
  }
  text += "---- Configuration\n" + s.config + "---- DOSBox's messages\n";
  WriteLog(s.log, text);
}

}  // namespace

// Copies what DOSBox has written to the log as it comes, and picks the lines worth showing to the
// user. It is called again and again; s.output_line carries an unfinished line from one call to
// the next.
void TakeEmulatorOutput(QxDosboxState& s, WatchedChild& dosbox) {
  if (dosbox.output < 0) return;
  std::string bytes;
  const bool open = ReadAvailable(dosbox.output, bytes);
  WriteLog(s.log, bytes);
  s.output_line += bytes;
  size_t nl;
  // A message may arrive in pieces, such as "Exit to e" and then "rror: ...", so it is compared
  // only once its '\n' is there.
  while ((nl = s.output_line.find('\n')) != std::string::npos) {
    std::string line = s.output_line.substr(0, nl);
    s.output_line.erase(0, nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 14, "Exit to error:") == 0)
      s.notices.push_back("qx-dosbox: DOSBox: " + line);
  }
  if (!open) {
    CloseFd(dosbox.output);
    // -1 marks the end: later calls return at once, and RunHeadless stops draining.
    dosbox.output = -1;
  }
}

namespace {

// The log note of the line that says where the program runs.
std::string LogNote(const QxDosboxState& s) {
  return s.log >= 0           ? "DOSBox's messages go to " + s.log_path
         : s.log_path.empty() ? std::string("no log (HOME is not set)")
                              : "no log can be written to " + s.log_path;
}

// The line that says where the program runs, once it does.
void Announce(QxDosboxState& s, const std::string& name) {
  // Goes to stderr, so the program's name and the log's place do not mix with what is written to
  // stdout.
  const std::string log = LogNote(s);
  std::fprintf(stderr, "qx-dosbox: %s runs in %s; %s\n", name.c_str(),
               s.window ? "DOSBox's window" : "DOSBox without a window (Ctrl-C ends it)",
               log.c_str());
  s.announced = true;
}

// DOSBox headless or in its window, until it ends: 0 with its status, or the errno of a start
// that failed. Meanwhile what is printed is handed on, and the signals that end us reach it.
int RunHeadless(QxDosboxState& s, const std::vector<std::string>& argv, const std::string& name,
                int& status) {
  // Set up before DOSBox starts, so that it is in place for the child's whole life.
  EndingSignals signals;
  WatchedChild dosbox;
  const int rc = StartWatched(argv, EmulatorEnvironment(s), dosbox);
  if (rc != 0) return rc;
  const std::string report_path = s.run_dir + "/" + s.own_drive + "/" + kReport;
  std::string report;
  for (bool ended = false; !ended;) {
    std::vector<int> fds = {dosbox.output, signals.fd()};
    for (int fd : PrintingInputs(s.printing)) fds.push_back(fd);
    std::vector<bool> ready;
    // The wait ends after kPrintLookMs even without input, because the print files and the report
    // grow without waking a descriptor.
    WaitForInput(fds, kPrintLookMs, ready);
    TakeEmulatorOutput(s, dosbox);
    for (int sig : signals.Take()) {
      // Only the first Ctrl-C ends the terminal's line. The signal is kept as well as passed on:
      // RunEmulator words its messages by it, and RunQxDosbox ends by it at the close.
      if (sig == SIGINT && std::find(s.signals.begin(), s.signals.end(), sig) == s.signals.end())
        EndLineOnTerminal();
      s.signals.push_back(sig);
      SignalChild(dosbox, sig);
    }
    PumpPrinting(s.printing, dosbox.pid, host::NowMs());
    // The start program writes its report while DOSBox still runs, so the file is looked at in
    // every round until it has content; after that announced spares the reading.
    if (!s.announced && ReadFileFrom(report_path, 0, report) && !report.empty()) {
      Announce(s, name);
    }
    // Output written just before the end may still be in the pipe, so the loop after this one
    // reads until TakeEmulatorOutput sets output to -1.
    ended = ChildEnded(dosbox, status);
  }
  while (dosbox.output >= 0) TakeEmulatorOutput(s, dosbox);
  return 0;
}

// Runs DOSBox, with the program's screen in the terminal when the bridge has it, hands on what
// the program prints while it runs, and learns from the start program how the run went.
bool RunEmulator(QxDosboxState& s, int& exit_code) {
  std::vector<std::string> argv = s.emulator;
  // The user's emulator command may have words of its own; ours follow them.
  argv.insert(argv.end(), {"-conf", s.run_dir + "/dosbox.conf"});
  LogRun(s, argv);
  const std::string name = host::names::BaseName(s.program);
  int status = 0;
  // A bridge.com of 0 means that no COM port carries the screen. rc is the errno of a failed
  // start, status what DOSBox itself ended with.
  const int rc = s.bridge.com != 0 ? RunOnScreen(s, argv, EmulatorEnvironment(s), status)
                                   : RunHeadless(s, argv, name, status);
  if (rc != 0) {
    return Fail(s, rc == EACCES ? host::kErrAccessDenied : host::kErrGeneralFailure,
                "the emulator " + s.emulator[0] + " cannot be started: " + ErrorText(rc));
  }
  // Printing is finished before its log is copied, so that the last jobs are in the notes too.
  FinishPrinting(s.printing);
  for (const std::string& line : s.printing.log) s.notes.push_back(line);
  const std::string report_path = s.run_dir + "/" + s.own_drive + "/" + kReport;
  std::string report;
  report.clear();
  // The result is not needed: without a report the string stays empty, which ReadOutcome takes as
  // kNotRun.
  ReadFileFrom(report_path, 0, report);
  const Outcome o = ReadOutcome(report);
  const bool stopped = std::find(s.signals.begin(), s.signals.end(), SIGINT) != s.signals.end();
  switch (o.kind) {
    case Outcome::Kind::kNotRun:
      if (s.bridge.stopped) {
        return Fail(s, host::kErrGeneralFailure,
                    std::string("stopped with ") + kStopKeyName + " before DOSBox started " + name);
      }
      return Fail(s, host::kErrGeneralFailure,
                  "DOSBox ended (exit status " + std::to_string(status) + ") before it started " +
                      name + (s.log >= 0 ? "; its messages are in " + s.log_path : ""));
    // The report still says started, so the program never returned. The stop key, Ctrl-C and an
    // end without a signal each get a notice of their own; after another signal there is just the
    // note.
    case Outcome::Kind::kStarted:
      if (s.bridge.stopped) {
        s.notes.push_back(name + " was stopped with " + kStopKeyName);
        s.notices.push_back("qx-dosbox: " + name + " was stopped with " + kStopKeyName +
                            "; DOSBox has ended.");
        exit_code = kNeverCameBack;
        return true;
      }
      if (stopped) {
        s.notices.push_back("qx-dosbox: " + name + " was stopped (Ctrl-C) before it ended");
      } else if (s.signals.empty()) {
        s.notices.push_back("qx-dosbox: DOSBox ended while " + name + " ran (exit status " +
                            std::to_string(status) + ")");
      }
      s.notes.push_back(name + " did not come back: DOSBox was closed or stopped while it ran");
      // A status above 128, in shells the sign of an end by signal (130 for SIGINT), is passed on.
      // Otherwise 255 is used, as DOSBox's own 0 would look like success of the program.
      exit_code = status > 128 ? status : kNeverCameBack;
      return true;
    case Outcome::Kind::kEnded:
      // The program's code is kept even when Ctrl-C ended it; how adds messages and does not
      // change the code.
      exit_code = o.code;
      if (o.how == 1) {
        s.notes.push_back(name + " was stopped (Ctrl-C)");
        s.notices.push_back("qx-dosbox: " + name + " was stopped (Ctrl-C)");
      } else if (o.how != 0) {
        s.notes.push_back(name + " ended abnormally (DOS 4Dh: " + std::to_string(o.how) + ")");
      }
      return true;
    case Outcome::Kind::kFailed:
      // Leaves for the second switch, where the stage letter decides the error.
      break;
  }
  switch (o.stage) {
    case 'D':
      return Fail(s, o.code, "DOSBox cannot make the suite's current directory current");
    case 'V':
      // The code in the report is not used here: a drive that cannot be made current is an invalid
      // drive to the suite.
      return Fail(s, host::kErrInvalidDrive,
                  "DOSBox cannot make " + Drive(s.request.drive) + " current");
    case 'X':
      return Fail(s, o.code, "DOSBox cannot start " + s.request.program);
    case 'T':
      // The suite gets "not enough memory" whatever the resident's error was; the real number
      // stands in the text.
      return Fail(s, host::kErrNotEnoughMemory,
                  "DOSBox cannot load qx-dosbox's resident programs (DOS error " +
                      std::to_string(o.code) + ")");
    default:
      return Fail(s, host::kErrGeneralFailure, "the start program lost its request");
  }
}

// Where kept print jobs go: the log's directory.
std::string KeptDirectory(const std::string& log_path) {
  const size_t slash = log_path.rfind('/');
  // A log path without a slash lies in the current directory, and so do the jobs.
  return slash == std::string::npos ? std::string(".") : log_path.substr(0, slash);
}

// qx-dosbox --print [FILE...]: lists the kept jobs, or sends them again.
int PrintKeptJobs(const std::vector<std::string>& args) {
  // Finds the log path the way ReadSettings does, which is not called for --print. The two have to
  // agree, or jobs kept by a run would not be found here.
  std::string log_path = Setting("QX_DOSBOX_LOG");
  if (log_path.empty()) log_path = DefaultLogPath();
  const std::string dir = KeptDirectory(log_path);
  std::vector<PortRoute> routes;
  std::string why;
  if (!ReadPortRoutes(routes, why)) {
    std::fprintf(stderr, "qx-dosbox: %s\n", why.c_str());
    return 2;
  }
  // args[0] is "--print" itself, so a size of 1 means that no file was named.
  if (args.size() == 1) {
    const std::vector<std::string> jobs = KeptJobs(dir);
    if (jobs.empty()) std::printf("No print jobs are kept in %s.\n", dir.c_str());
    for (const std::string& job : jobs) {
      std::string head;
      // The job is read, up to 1 GiB, just to tell its size.
      ReadFileFrom(job, 0, head, size_t{1} << 30);
      std::printf("%s  %s, %zu bytes\n", job.c_str(), PortOfKeptJob(job).c_str(), head.size());
    }
    return 0;
  }
  int status = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    // A bare name, as in a listing without its directory, is looked for among the kept jobs; a
    // name with a slash is taken as it stands.
    const std::string path = args[i].find('/') == std::string::npos ? dir + "/" + args[i] : args[i];
    if (ResendKeptJob(path, routes, why)) {
      std::printf("qx-dosbox: %s sent to %s, and removed\n", path.c_str(),
                  PortOfKeptJob(path).c_str());
    } else {
      std::fprintf(stderr, "qx-dosbox: %s not sent: %s\n", path.c_str(), why.c_str());
      // One job that fails does not hold up the rest, but the exit status remembers it.
      status = 1;
    }
  }
  return status;
}

// qx-dosbox --check: what each port's destination says.
int CheckPorts() {
  std::vector<PortRoute> routes;
  std::string why;
  if (!ReadPortRoutes(routes, why)) {
    std::fprintf(stderr, "qx-dosbox: %s\n", why.c_str());
    return 2;
  }
  int status = 0;
  // Goes by the port names and not by the routes, so ports without a setting are listed too. These
  // are no failure and leave the status at 0.
  for (const char* port : kPortNames) {
    const PortRoute* route = nullptr;
    for (const PortRoute& r : routes) {
      if (r.port == port) route = &r;
    }
    if (route == nullptr) {
      std::printf("%s: not set (QX_%s): prints nowhere\n", port, port);
      continue;
    }
    std::string said;
    // An empty answer means ready, with the details in said; otherwise the answer is the reason.
    why = CheckRoute(*route, said);
    if (why.empty()) {
      std::printf("%s (%s): ready: %s\n", port, route->setting.c_str(), said.c_str());
    } else {
      std::printf("%s (%s): NOT READY: %s\n", port, route->setting.c_str(), why.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

const host::ProgramUsage kUsage = {
    .name = "qx-dosbox",
    .command_line =
        "Usage: qx-dosbox PROGRAM [WORD...]\n"
        "       qx-dosbox --check | --print [FILE...]\n"
        "Runs the DOS program PROGRAM (an .EXE or .COM file) in DOSBox, with the suite's\n"
        "drives under their own letters, its current drive and directories and the\n"
        "command tail, then leaves DOSBox. The suite's programs start every DOS program\n"
        "through it and hand it the exact tail; by hand, the tail is the WORDs, each\n"
        "after a blank. Exit status: the program's exit code; 127 when it did not start.\n"
        "  QX_DOSBOX=CMD      the emulator (default: dosbox on PATH)\n"
        "  QX_DOSBOX_CONF=F   a DOSBox configuration file with your additions\n"
        "  QX_DOSBOX_LOG=F    DOSBox's messages (default: ~/.local/state/qx/dosbox.log)\n"
        "  DISPLAY            DOSBox's window when set (or WAYLAND_DISPLAY); without\n"
        "                     one, or with SDL_VIDEODRIVER=dummy, headless: then the\n"
        "                     program's screen is shown in this terminal, which takes\n"
        "                     its keys; Ctrl-] stops the program and DOSBox\n"
        "  QX_DOSBOX_WINDOW   yes: DOSBox's window (with a display); no: the terminal\n"
        "  QX_DOS_TAIL        the exact command tail (set by the suite's programs)\n"
        "  QX_LPT1..QX_LPT3, QX_COM1..QX_COM4  where each DOS port prints, such as\n"
        "                     tcp:printer:9100, lp:QUEUE (lp: the default queue),\n"
        "                     file:/dev/usb/lp0, serial:/dev/ttyUSB0 (COM ports);\n"
        "                     a port that is not set prints nowhere\n"
        "  QX_PRINT_TIMEOUT=S seconds without output that end an lp: job (5)\n"
        "  --check            tries every printer setting and says what it found\n"
        "  --print [FILE...]  lists the print jobs kept when a printer did not take\n"
        "                     them (beside the log), or sends them again\n",
    .settings = host::HostSettings::kDrives,
    .man_page = "qx-dosbox",
    .short_help = true,
};

int RunQxDosbox(host::Dos& dos, std::vector<std::string> args) {
  // args is moved into the state, so from here on only s.args holds the command line.
  QxDosboxState s{dos, TakeRunnerChannel(), std::move(args)};
  if (s.args.empty()) return host::UsageError(kUsage, "no DOS program named");
  // Before the two branches below, since they talk to printers too: writing to a closed connection
  // is then an error to handle and not the end of the process.
  IgnoreBrokenPipes();
  if (s.args[0] == "--print") return PrintKeptJobs(s.args);
  if (s.args[0] == "--check") return CheckPorts();
  ReadSettings(s);
  // Opened before the first check, so a run that fails early leaves its reason in the log.
  if (!s.log_path.empty()) s.log = OpenLog(s.log_path);
  s.printing.kept_dir = s.log_path.empty() ? std::string() : KeptDirectory(s.log_path);
  std::string version = host::VersionText(kUsage);
  version.pop_back();  // its line end
  WriteLog(s.log,
           "==== " + version + ", " + LocalTime("%Y-%m-%d %H:%M:%S") + ": " + s.args[0] + "\n");
  int exit_code = 0;
  // PlanProgram and PlanNamedFiles need the drives of PlanDrives and the tail of ReadCommandLine,
  // and PlanPorts needs own_drive. The first false skips the rest.
  bool ok = CheckEmulator(s) && ReadCommandLine(s) && ReadUserConfig(s) && PlanDrives(s) &&
            PlanProgram(s) && PlanNamedFiles(s) && PlanPorts(s);
  // Its result is not part of ok, so a screen that cannot be shown does not stop the run. It has
  // to come before PrepareRunDirectory, which writes the bridge's serial line into the
  // configuration.
  if (ok) PlanScreen(s);
  ok = ok && PrepareRunDirectory(s) && RunEmulator(s, exit_code);
  std::string end;
  for (const std::string& note : s.notes) end += "Note: " + note + "\n";
  // Added before the notices are copied into the log text, so that failed print jobs are both
  // logged and shown.
  for (const std::string& line : PrintingFailures(s.printing)) s.notices.push_back(line);
  for (const std::string& notice : s.notices) end += "Shown: " + notice + "\n";
  if (ok) {
    end += "---- Ended with exit code " + std::to_string(exit_code) + "\n";
    // Started by the suite, the suite shows them: on its screen, which it paints anew on return.
    if (!s.notices.empty() && !ReportAfterRun(s.channel, s.notices)) {
      for (const std::string& notice : s.notices) std::fprintf(stderr, "%s\n", notice.c_str());
    }
  } else {
    const std::string why = s.failure + " (DOS error " + std::to_string(s.error) + ")";
    end += "---- Not started: " + why + "\n";
    std::string lines = "qx-dosbox: " + why;
    for (const std::string& notice : s.notices) lines += "\n" + notice;
    // The notices travel with the failure in one text, again to the suite first and to stderr if
    // it does not take them.
    if (!ReportStartFailure(s.channel, s.error, lines)) {
      std::fprintf(stderr, "%s\n", lines.c_str());
    }
    exit_code = kStartFailed;
  }
  WriteLog(s.log, end);
  CloseLog(s.log);
  // By now the report has been read and printing finished, so nothing in the directory is needed
  // any more. The name is empty when an earlier step failed.
  if (!s.run_dir.empty()) RemoveRunDirectory(s.run_dir);
  // Stands last because ending by a signal does not come back: the log is closed and the directory
  // gone by then. The caller so sees an end by that signal and not a plain exit code.
  for (int sig : s.signals) {
    if (host::IsSentSignal(sig)) host::tty::EndBySignal(sig);
  }
  return exit_code;
}

}  // namespace dosbox
