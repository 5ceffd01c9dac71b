/*
 * Starts programs under test in a controlled environment, either on a pseudo-style terminal
 * descriptor with job control or on plain pipes. An environment and an argument list are turned
 * into a plan of ready-made C pointers before any fork, so that the child has little left to do
 * but exec. Both roads end in the same exec step, which clears inherited signal state and
 * descriptors. The terminal road reports the program's state changes as events; the pipe road
 * gathers output and an exit code under a deadline.
 */
#include "tests/harness/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "host/os/child.h"
#include "tests/harness/terminal_session.h"

extern char** environ;

namespace harness {

ChildEnv MakeChildEnv(const std::map<std::string, std::string>& additions,
                      const std::vector<std::string>& removals) {
  ChildEnv env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    // Only the first equals sign divides name from value: "A=b=c" gives the name A and the value
    // "b=c".
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    env.vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // The programs decide UTF-8 from the locale; tests expect glyphs unless they say otherwise.
  env.vars.erase("LC_ALL");
  env.vars.erase("LC_CTYPE");
  // LC_ALL and LC_CTYPE take precedence over LANG, so this setting counts only because both were
  // erased.
  env.vars["LANG"] = "C.UTF-8";
  // The colours the terminal takes are the emulator's, not those of the terminal the tests
  // run in.
  env.vars.erase("COLORTERM");
  // Applied after the defaults so that a test can override even LANG; a name both added and
  // removed ends up removed.
  for (const auto& [name, value] : additions) env.vars[name] = value;
  for (const auto& name : removals) env.vars.erase(name);
  return env;
}

ExecPlan MakeExecPlan(const std::vector<std::string>& argv, const ChildEnv& env,
                      const std::string& cwd) {
  ExecPlan plan;
  plan.argv_storage = argv;
  for (const auto& [name, value] : env.vars) plan.env_storage.push_back(name + "=" + value);
  // Pointers are taken only once the storage is filled, since growth could move the strings. They
  // point into this plan's own storage, so a member-wise copy would still refer to the source's
  // strings.
  for (auto& a : plan.argv_storage) plan.argv.push_back(a.data());
  plan.argv.push_back(nullptr);
  for (auto& e : plan.env_storage) plan.envp.push_back(e.data());
  plan.envp.push_back(nullptr);
  plan.cwd = cwd;
  return plan;
}

namespace {

// Reads errno before writing, as the writes may change it, and ends the child with 127, the status
// shells use for a command that cannot be run.
void ChildFail(const char* what, const char* name) {
  // Only async-signal-safe calls between fork and exec.
  int e = errno;
  const char* msg = strerror(e);
  (void)!write(2, what, strlen(what));
  (void)!write(2, " ", 1);
  (void)!write(2, name, strlen(name));
  (void)!write(2, ": ", 2);
  (void)!write(2, msg, strlen(msg));
  (void)!write(2, "\n", 1);
  // Unlike exit, this skips atexit handlers and does not flush stdio buffers copied from the
  // parent.
  _exit(127);
}

}  // namespace

void ExecChild(const ExecPlan& plan) {
  // A blocked mask and ignored signals survive exec, so both are reset here.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  closefrom(3);
  if (!plan.cwd.empty() && chdir(plan.cwd.c_str()) != 0)
    ChildFail("cannot enter", plan.cwd.c_str());
  // No PATH search is made, and a relative program path is resolved after the chdir. The call
  // returns only on failure.
  execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  ChildFail("cannot run", plan.argv[0]);
  _exit(127);
}

namespace {

void Report(int fd, const JobEvent& e) {
  while (write(fd, &e, sizeof e) < 0 && errno == EINTR) {
  }
}

}  // namespace

// Plays the shell's part for one program: leads a new session on the terminal, runs the program as
// its foreground job and reports each state change. It does not return.
void RunJobShell(int slave, const ExecPlan& plan, int event_fd, bool stays) {
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) ChildFail("cannot take", "the terminal");
  pid_t pid = fork();
  if (pid < 0) ChildFail("cannot fork", plan.argv[0]);
  if (pid == 0) {
    setpgid(0, 0);
    // Into the foreground before exec, so the program never starts as a background job.
    sigset_t ttou;
    // tcsetpgrp from a background group raises SIGTTOU, which would stop the child here. ExecChild
    // lifts the block again.
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    tcsetpgrp(slave, getpid());
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    close(event_fd);
    ExecChild(plan);
  }
  // Set on both sides of the fork, so the group exists whichever process runs first.
  setpgid(pid, pid);
  close(slave);
  Report(event_fd, {JobEvent::kStarted, pid, 0, 0});
  for (;;) {
    int status = 0;
    rusage usage{};
    // Also wakes for stops and continues, not just the end, and supplies the peak memory passed on
    // with kEnded.
    pid_t r = wait4(pid, &status, WUNTRACED | WCONTINUED, &usage);
    if (r < 0) {
      if (errno == EINTR) continue;
      _exit(127);
    }
    if (WIFSTOPPED(status)) {
      Report(event_fd, {JobEvent::kStopped, pid, status, 0});
    } else if (WIFCONTINUED(status)) {
      Report(event_fd, {JobEvent::kContinued, pid, status, 0});
    } else {
      Report(event_fd, {JobEvent::kEnded, pid, status, usage.ru_maxrss});
      if (!stays) _exit(0);
      close(event_fd);
      // The session leader's exit would hang up the terminal, so it lingers here until a signal
      // kills it.
      for (;;) pause();
    }
  }
}

std::string FormatModes(const termios& t) {
  // GNU stty -g: the four flag words, then every control character, in hex.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lx:%lx:%lx:%lx", static_cast<unsigned long>(t.c_iflag),
                static_cast<unsigned long>(t.c_oflag), static_cast<unsigned long>(t.c_cflag),
                static_cast<unsigned long>(t.c_lflag));
  std::string s = buf;
  // A control character of 3 adds ":3".
  for (int i = 0; i < NCCS; ++i) {
    std::snprintf(buf, sizeof buf, ":%lx", static_cast<unsigned long>(t.c_cc[i]));
    s += buf;
  }
  return s;
}

// Feeds input and collects stdout and stderr, merged in one pipe, from a single poll loop; writing
// everything first could deadlock once both pipes were full. A timeout kills the child and gives
// exit code -1.
StreamResult RunStream(const std::string& program, const std::vector<std::string>& args,
                       std::string_view input, const std::string& cwd,
                       const std::map<std::string, std::string>& env,
                       std::chrono::milliseconds timeout) {
  int in_pipe[2], out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    throw std::runtime_error("pipe");
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  ExecPlan plan = MakeExecPlan(argv, MakeChildEnv(env), cwd);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(out_pipe[1], 2);
    // A new session: no controlling terminal, so the program cannot reach the test's terminal.
    setsid();
    ExecChild(plan);
  }
  // While the parent held the output pipe's write end, reading would never reach end of file.
  close(in_pipe[0]);
  close(out_pipe[1]);
  int to_child = in_pipe[1];
  int from_child = out_pipe[0];
  // Poll reports room for some bytes, not for all the input, so a blocking write could stall past
  // the deadline.
  fcntl(to_child, F_SETFL, O_NONBLOCK);

  StreamResult result;
  size_t sent = 0;
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + Scaled(timeout);
  bool timed_out = false;
  while (from_child >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    // The count is cut to whole milliseconds, so 0.9 ms left already counts as timed out.
    if (left <= 0) {
      timed_out = true;
      break;
    }
    pollfd p[2] = {{from_child, POLLIN, 0}, {to_child, POLLOUT, 0}};
    int r = poll(p, to_child >= 0 ? 2 : 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) break;
    if (p[0].revents) {
      char buf[8192];
      ssize_t n = read(from_child, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(from_child);
        from_child = -1;
      } else {
        result.output.append(buf, static_cast<size_t>(n));
      }
    }
    if (to_child >= 0 && p[1].revents) {
      // send() would be simpler, but the input must be a pipe as a script gives it.
      sigset_t pipe_set, old;
      // A child that stops reading early must not kill the test: SIGPIPE is held back in this
      // thread, and on EPIPE the pending one is consumed before the old mask returns.
      sigemptyset(&pipe_set);
      sigaddset(&pipe_set, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
      ssize_t n = write(to_child, input.data() + sent, input.size() - sent);
      int e = errno;
      if (n < 0 && e == EPIPE) {
        timespec zero{0, 0};
        sigtimedwait(&pipe_set, nullptr, &zero);
      }
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
      if (n > 0) sent += static_cast<size_t>(n);
      // Closing after the last byte gives the child its end of input; a full pipe or an
      // interruption just waits for the next round.
      if ((n < 0 && e != EAGAIN && e != EINTR) || sent == input.size()) {
        close(to_child);
        to_child = -1;
      }
    }
  }
  if (to_child >= 0) close(to_child);
  if (from_child >= 0) close(from_child);
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_code = timed_out ? -1 : host::ExitStatusOf(status);
  return result;
}

}  // namespace harness
