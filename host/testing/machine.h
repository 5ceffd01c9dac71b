// The scripted machine the tests run programs on: a scratch directory that is the working
// directory, drives mapped below it, a scripted console, the DOS services and the Host of a
// program. Run runs a program or one of its operations on typed keys and a fault plan and
// tells what it did: the exit code, the transcript, the screen and the file operations.
//
// The scripted console's test methods (keys, transcript, screen, breaks, waits) are reached
// through the machine, so that program tests never hold the scripted console themselves.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/host.h"
#include "host/terminal/cell_screen.h"
#include "host/testing/scratch_dir.h"
#include "host/testing/scripted_console.h"

namespace host::testing {

/// What the machine is started with.
struct MachineSetup {
  /// The command-line arguments, without the program name.
  std::vector<std::string> args{};
  /// Drive letters mapped to directories below the scratch directory ("" for itself), made
  /// when missing: {{'A', "disk"}, {'C', "target"}}. Unmapped, C: is the host's root.
  std::map<char, std::string> drives{};
  /// More NAME=value settings the DOS services read (QX_DIR_C=\APPS); nothing else of the
  /// process's environment reaches them.
  std::vector<std::string> environment{};
  /// The BIOS video mode: 3 colour, 7 monochrome.
  int video_mode = 3;
};

/// The exit code of a run of an operation that returned.
constexpr int kReturned = -1;

/// What one run did.
struct RunResult {
  /// The program's return value or the code it ended with; kReturned when an operation
  /// returned.
  int exit_code = kReturned;
  bool ended = false;        // the program ended in the run (exit code, break, fatal report)
  std::string transcript;    // what the run wrote
  CellScreen screen;         // the screen at the end
  long file_operations = 0;  // the file operations the run made

  /// A row of the screen at the end (from 1), without its trailing blanks.
  std::string Row(int row) const { return RowText(screen, row); }
};

class Machine {
 public:
  /// A machine on a fresh scratch directory.
  explicit Machine(MachineSetup setup = {});
  /// A machine on a directory of the caller's (a fault sweep's run, a second station on the same
  /// files), which is the working directory while the machine lives.
  Machine(const std::string& root, MachineSetup setup);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  /// A fresh console, DOS services and Host with another setup, on the same files. References
  /// to the old ones, and states built on them, are no longer valid.
  void Restart(MachineSetup setup);

  // The files.
  const std::string& root() const { return root_; }
  /// The host path of a name below the scratch directory.
  std::string File(std::string_view name) const;
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;  // "" when missing
  bool Exists(std::string_view name) const;
  std::vector<std::string> Names() const;  // the names at the top, sorted

  // The parts a program runs on.
  Host& host() { return *host_; }
  Console& console() { return console_->console(); }
  Dos& dos() { return *dos_; }

  // The keyboard, the screen and the clock.
  /// Queues keys, each byte one key (Enter is "\r").
  void Type(std::string_view keys);
  /// Queues DOS key codes, an extended key as 0 and its scan code.
  void Keys(const std::vector<int>& codes);
  /// The next console operation sees a Ctrl-Break. When the queued keys run out, the next read
  /// is one too.
  void Break();
  /// Everything written since the start (or ClearTranscript), as written.
  const std::string& Transcript() const;
  void ClearTranscript();
  const CellScreen& Screen() const;
  /// A row of the screen (from 1) without its trailing blanks.
  std::string Row(int row) const;
  /// Milliseconds waited so far.
  long DelayedMs() const;

  /// Runs body(host()): a program's main, which returns its exit code, or an operation, which
  /// returns nothing. The typed keys are queued and the fault plan, when given, set first.
  template <typename Body>
  RunResult Run(Body&& body, std::string_view typed = {},
                const std::optional<FaultPlan>& plan = std::nullopt) {
    return RunBody(
        [&body](Host& h) -> int {
          if constexpr (std::is_void_v<std::invoke_result_t<Body&, Host&>>) {
            body(h);
            return kReturned;
          } else {
            return body(h);
          }
        },
        typed, plan);
  }

 private:
  void Enter(const std::string& root, MachineSetup setup);
  RunResult RunBody(const std::function<int(Host&)>& body, std::string_view typed,
                    const std::optional<FaultPlan>& plan);

  std::optional<ScratchDir> scratch_;  // when the machine made its own directory
  std::string root_;
  std::string old_cwd_;
  std::unique_ptr<ScriptedConsole> console_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Host> host_;
};

}  // namespace host::testing
