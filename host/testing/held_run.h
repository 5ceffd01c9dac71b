// A run held at one file operation on a thread of its own, so that a test can act (run another
// station, change a file) while it waits, and the run is always let go and waited for.
#pragma once

#include <functional>
#include <thread>

#include "host/dos/fault_plan.h"

namespace host::testing {

class HeldRun {
 public:
  /// A hold at operation k (counting from 1) of kind `only`. Throws when no pipe can be made.
  HeldRun(long k, FileOp only);
  /// Lets a run still held go on, waits for its end and closes the pipes, also when a test
  /// returned early.
  ~HeldRun();
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  /// The fault plan that holds a run at the step: the run Start starts is to use it.
  const FaultPlan& plan() const { return plan_; }
  /// Runs fn on a thread of its own.
  void Start(std::function<void()> fn);
  /// Waits up to ms milliseconds for the run to stand at the step; true once it does.
  bool Reached(int ms);
  /// Lets the run go on and waits for its end; false when the byte that releases it could not
  /// be written (the run is let go all the same).
  bool Release();

 private:
  int reached_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  FaultPlan plan_;
  std::thread thread_;
};

}  // namespace host::testing
