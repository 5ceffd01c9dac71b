// The fixture each program's tests build on (<program>/testing.h): the scripted machine and the
// program's state on it. A test types keys, runs one operation of the program (or its whole
// main) and looks at what it wrote, the screen and the files.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/testing/machine.h"

namespace host::testing {

template <typename State>
class ProgramFixture : public ::testing::Test {
 protected:
  /// A machine whose drives stay as given on every Restart.
  explicit ProgramFixture(std::map<char, std::string> drives = {})
      : drives_(std::move(drives)), machine_(MachineSetup{.drives = drives_}) {}

  /// The program's state on machine_, as the program's tests start from it.
  virtual std::unique_ptr<State> NewState() = 0;

  /// A fresh machine (console, DOS services, Host) with this setup, and a fresh state on it;
  /// the files stay. Each fixture's constructor calls it once.
  void Restart(MachineSetup setup = {}) {
    st_.reset();
    setup.drives.insert(drives_.begin(), drives_.end());
    machine_.Restart(std::move(setup));
    st_ = NewState();
  }

  /// Runs an operation on the state, or a program's main on the host, on the typed keys and
  /// with the fault plan when one is given. Returns kReturned when an operation returned, the
  /// value it returned when it returns one, else the exit code it ended the program with.
  template <typename Operation>
  int Run(std::string_view typed, Operation&& op,
          const std::optional<FaultPlan>& plan = std::nullopt) {
    if constexpr (std::is_invocable_v<Operation&, State&>) {
      return machine_.Run([&](Host&) { return op(*st_); }, typed, plan).exit_code;
    } else {
      return machine_.Run(op, typed, plan).exit_code;
    }
  }
  template <typename Operation>
  int Run(Operation&& op) {
    return Run("", std::forward<Operation>(op));
  }

  // The parts.
  Host& host() { return machine_.host(); }
  Console& console() { return machine_.console(); }
  Dos& dos() { return machine_.dos(); }

  // The files, below the scratch directory.
  std::string File(std::string_view name) const { return machine_.File(name); }
  void Write(std::string_view name, std::string_view bytes) const { machine_.Write(name, bytes); }
  std::string Read(std::string_view name) const { return machine_.Read(name); }
  bool Exists(std::string_view name) const { return machine_.Exists(name); }
  std::vector<std::string> Names() const { return machine_.Names(); }

  // The keyboard, the output and the screen.
  void Type(std::string_view keys) { machine_.Type(keys); }
  void Keys(const std::vector<int>& codes) { machine_.Keys(codes); }
  const std::string& Transcript() const { return machine_.Transcript(); }
  void ClearTranscript() { machine_.ClearTranscript(); }
  bool Shown(std::string_view text) const { return Transcript().find(text) != std::string::npos; }
  /// How many times text stands in the transcript.
  size_t Count(std::string_view text) const {
    size_t n = 0;
    for (size_t at = Transcript().find(text); at != std::string::npos;
         at = Transcript().find(text, at + 1)) {
      ++n;
    }
    return n;
  }
  const CellScreen& Screen() const { return machine_.Screen(); }
  /// The cell at column col, row row (both from 1).
  const Cell& At(int col, int row) const { return CellAt(Screen(), col, row); }
  std::string Row(int row) const { return machine_.Row(row); }
  long DelayedMs() const { return machine_.DelayedMs(); }

  const std::map<char, std::string> drives_;
  Machine machine_;
  std::unique_ptr<State> st_;
};

}  // namespace host::testing
