// How a benchmark starts a program and waits for it: argv and environment made before the
// fork, so that the child only enters its directory, takes its streams and runs the program.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace bench {

/// Our environment without the variables named.
inline std::vector<std::string> EnvironmentWithout(std::initializer_list<std::string_view> names) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry = *e;
    bool dropped = false;
    for (std::string_view name : names) {
      dropped = dropped || (entry.starts_with(name) && entry.substr(name.size(), 1) == "=");
    }
    if (!dropped) env.emplace_back(entry);
  }
  return env;
}

/// Our environment as it is.
inline std::vector<std::string> OurEnvironment() { return EnvironmentWithout({}); }

/// argv and env as exec takes them, made before a fork (they point into the strings given).
struct ExecArgs {
  ExecArgs(const std::vector<std::string>& args, const std::vector<std::string>& vars) {
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    for (const std::string& s : vars) env.push_back(const_cast<char*>(s.c_str()));
    env.push_back(nullptr);
  }
  /// In the child: enters cwd and runs the program (exit code 127 when it cannot).
  [[noreturn]] void Exec(const std::string& cwd) const {
    if (chdir(cwd.c_str()) == 0) execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  std::vector<char*> argv, env;
};

/// A child's standard stream for Spawn besides a descriptor of ours: /dev/null, or the stream
/// we have ourselves.
constexpr int kNullStream = -1;
constexpr int kOurStream = -2;

/// Starts argv (argv[0] a path) in cwd with env; standard input from `in`, output to `out`,
/// errors to `err`: each a descriptor of ours, kNullStream or kOurStream. -1 when no child
/// could be made.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& cwd, int in, int out, int err = kNullStream) {
  const ExecArgs exec(argv, env);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    const int streams[3] = {in, out, err};
    for (int fd = 0; fd < 3; ++fd) {
      if (streams[fd] != kOurStream) dup2(streams[fd] == kNullStream ? null : streams[fd], fd);
    }
    exec.Exec(cwd);
  }
  return pid;
}

/// The child's exit code; -1 when a signal ended it or there is no child to wait for. With
/// usage, what it used (its peak memory in ru_maxrss).
inline int Wait(pid_t pid, rusage* usage = nullptr) {
  if (pid < 0) return -1;
  int status = 0;
  pid_t ended;
  while ((ended = wait4(pid, &status, 0, usage)) < 0 && errno == EINTR) {
  }
  if (ended < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bench
