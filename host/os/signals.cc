/*
 * Blocks a set of signals for a scope, then puts back the whole earlier mask, so nested holds must
 * end in reverse order.
 */
#include "host/os/signals.h"

namespace host {

sigset_t SignalSet(std::span<const int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int signo : signals) sigaddset(&set, signo);
  return set;
}

SignalsHeld::SignalsHeld(std::span<const int> signals) : SignalsHeld(SignalSet(signals)) {}

SignalsHeld::SignalsHeld(const sigset_t& set) { sigprocmask(SIG_BLOCK, &set, &old_); }

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace host
