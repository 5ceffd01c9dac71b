// What qx-dosbox hands DOSBox for one run, worked out without touching the host: the DOS names
// of the suite's directories, the request for the start program inside the emulator, the
// configuration file, and what the start program's report says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dosbox {

/// What DOS keeps as a current directory: at most 63 characters after "X:\".
constexpr size_t kMaxDosDirectory = 63;
/// The longest DOS path DOSBox takes for a file (after "X:\").
constexpr size_t kMaxDosPath = 79;

/// The DOS path of a host path below a drive's root.
struct DosPath {
  std::string path;                    // "A\B", no leading "\"; empty for the root itself
  std::string why;                     // when there is none: why
  size_t unnamed = std::string::npos;  // the part without a DOS name, when that is why
};
/// The DOS path of the parts of a host path below a drive's root; listings[i] is the directory
/// that holds parts[i].
DosPath DosPathOf(const std::vector<std::vector<std::string>>& listings,
                  const std::vector<std::string>& parts);

/// A drive inside the emulator: its letter and the host directory mounted there.
struct Mount {
  char letter = 0;
  std::string host_dir;
};

/// A resident program of ours that the start program loads before the program ("X:\NAME.COM")
/// and the tail it gets.
struct Resident {
  std::string program;
  std::string tail;
};
/// A handle the program inherits open on a device ("PRN" as 4, as on DOS).
struct DeviceHandle {
  int handle = 0;
  std::string device;
};

/// What the start program (qxstart) does: load the residents, open the device handles, make
/// directories ("X:\PATH") and the drive current, then start the program ("X:\PATH\NAME.EXE")
/// with the tail (at most 126 characters); after it, wait for the COM ports in drain_ports
/// (bit 0 COM1) to have sent everything.
struct StartRequest {
  char drive = 'C';
  std::vector<std::string> directories;
  std::string program;
  std::string tail;
  std::vector<Resident> residents;
  std::vector<DeviceHandle> handles;
  unsigned drain_ports = 0;
};
/// QXSTART.IN for a request.
std::string RequestBytes(const StartRequest& request);
/// The most the start program reads of it (request_max in qxstart.asm).
constexpr size_t kMaxRequest = 2048;

/// The user's additions (QX_DOSBOX_CONF) taken apart: every section but [autoexec] as written,
/// and the [autoexec] lines, which run after the drives are mounted and before the program.
struct UserConfig {
  std::string sections;
  std::vector<std::string> autoexec;
};
UserConfig SplitUserConfig(std::string_view text);
/// The COM ports the user's sections say something of (a "serialN=" line, "disabled" too), bit
/// 0 for COM1: ports of theirs, which no feature of ours takes.
unsigned ComPortsOfConfig(const UserConfig& user);

/// The settings every run starts with: a plain window, fast cycles, no sound card of any kind.
inline constexpr std::string_view kFixedSettings =
    "[sdl]\nfullscreen=false\noutput=surface\npriority=normal,normal\n"
    "[cpu]\ncycles=max\n"
    "[mixer]\nnosound=true\n"
    "[midi]\nmpu401=none\nmididevice=none\n"
    "[sblaster]\nsbtype=none\n"
    "[gus]\ngus=false\n"
    "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n";

/// The configuration of one run: no sound, fast cycles, sections of qx-dosbox's own (a serial
/// port), the user's additions, and an autoexec that mounts the drives and runs the start
/// program from own_drive. Every line that is not the user's is fixed text, letters and
/// numbers: no name or tail of the run ever becomes a DOSBox command.
std::string ConfigText(const std::vector<Mount>& mounts, char own_drive, const UserConfig& user,
                       const std::string& own_sections = "");

/// The variables a DOS program gets besides DOS's own PATH and COMSPEC, as QXSTART.ENV holds
/// them ("NAME=value",0 each), and those left out, each with why.
struct DosEnvironment {
  std::string bytes;
  std::vector<std::string> left_out;
};
/// The most of a DOS environment our variables may take (DOS holds 32 KB, its own come first).
constexpr size_t kMaxDosEnvironment = 32000;
/// From the host's NAME=value entries: names DOS takes (upper-cased, as DOS's SET stores them),
/// values of PC characters, within kMaxDosEnvironment; never the variables that name this
/// host's own paths and settings (PATH, HOME, TERM, QX_..., ...).
DosEnvironment DosEnvironmentOf(const std::vector<std::string>& host_env);

/// What QXSTART.OUT says.
struct Outcome {
  enum class Kind {
    kNotRun,   // no report: DOSBox ended before the start program ran
    kStarted,  // the program started and never came back (DOSBox closed or killed meanwhile)
    kEnded,    // the program ended: code and how (DOS function 4Dh)
    kFailed,   // a directory, the drive, a resident or the start failed: error, stage
  };
  Kind kind = Kind::kNotRun;
  int code = 0;    // exit code, or the DOS error
  int how = 0;     // 0 normal end, 1 Ctrl-C, 2 critical error, 3 stayed resident
  char stage = 0;  // 'D' directory, 'V' drive, 'X' start, 'R' request, 'T' resident
};
Outcome ReadOutcome(std::string_view bytes);

}  // namespace dosbox
