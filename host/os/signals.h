// The signals that end a program, and holding them back while something must not be cut short.
#pragma once

#include <signal.h>

#include <array>
#include <span>

namespace host {

/// The ending signals that the terminal's keys raise (Ctrl-C, Ctrl-\): a child on the terminal
/// gets them from the terminal itself.
constexpr std::array<int, 2> kKeySignals = {SIGINT, SIGQUIT};
/// The ending signals sent from outside: kill's, and the terminal's hang-up.
constexpr std::array<int, 2> kSentSignals = {SIGTERM, SIGHUP};
/// Whether signo is one of kSentSignals.
constexpr bool IsSentSignal(int signo) {
  return signo == kSentSignals[0] || signo == kSentSignals[1];
}
/// Every signal that ends a program and that it may catch, to end tidily or to pass on.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

/// The set of the signals given.
sigset_t SignalSet(std::span<const int> signals);

/// While it lives, the signals given wait (blocked) instead of coming; they come once it ends.
class SignalsHeld {
 public:
  explicit SignalsHeld(std::span<const int> signals);
  explicit SignalsHeld(const sigset_t& set);
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace host
