/*
 * Does the system work of printing and of watching child processes: loopback and printer
 * connections, output files and serial lines, commands run with input, and ending signals. A
 * listener from ListenOnLoopback is handed to AcceptFrom, which keeps only a connection from our
 * own child's process tree. WaitForInput tells which descriptors have something, and ReadAvailable
 * then empties them without waiting. Signals take the same path, since the handler writes them to
 * a pipe whose reading end can be polled. That pipe and the former handlers are globals, so only
 * one EndingSignals may live at a time.
 */
#include "tools/qx-dosbox/print_io.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "host/os/child.h"
#include "host/os/io.h"
#include "host/os/signals.h"
#include "tools/qx-dosbox/emulator.h"

namespace dosbox {

namespace {

// Changes only O_NONBLOCK and keeps the other status flags, such as O_APPEND.
bool SetBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
  return fcntl(fd, F_SETFL, flags) == 0;
}

// The inode of the IPv4 socket from local to remote port on 127.0.0.1, from /proc/net/tcp.
unsigned long LoopbackSocketInode(int local_port, int remote_port) {
  std::ifstream in("/proc/net/tcp");
  std::string line;
  char local[32], remote[32];
  std::snprintf(local, sizeof local, "0100007F:%04X", local_port);
  std::snprintf(remote, sizeof remote, "0100007F:%04X", remote_port);
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, l, r, state, queues, timer, retransmit, uid, timeout;
    unsigned long inode = 0;
    // The inode is the tenth field; the nine before it are read only to get there.
    fields >> slot >> l >> r >> state >> queues >> timer >> retransmit >> uid >> timeout >> inode;
    if (l == local && r == remote) return inode;
  }
  // 0 stands for not found, and AcceptFrom treats it as a stranger's connection.
  return 0;
}

// The processes that hold a descriptor on socket inode.
std::vector<int> HoldersOf(unsigned long inode) {
  std::vector<int> pids;
  const std::string wanted = "socket:[" + std::to_string(inode) + "]";
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  while (struct dirent* p = readdir(proc)) {
    // Only directories named by a number are processes.
    if (p->d_name[0] < '1' || p->d_name[0] > '9') continue;
    const std::string fds = std::string("/proc/") + p->d_name + "/fd";
    DIR* d = opendir(fds.c_str());
    // Processes of other users do not let us list their descriptors, and a process may end
    // meanwhile; both are passed over.
    if (d == nullptr) continue;
    while (struct dirent* f = readdir(d)) {
      char target[64];
      const std::string link = fds + "/" + f->d_name;
      ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      // readlink adds no terminator, which is why one byte of the buffer was held back.
      target[n] = '\0';
      if (wanted == target) {
        pids.push_back(atoi(p->d_name));
        // One match is enough, so a process that holds the socket twice is listed once.
        break;
      }
    }
    closedir(d);
  }
  closedir(proc);
  return pids;
}

int ParentOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The program's name stands in parentheses and may itself hold blanks and parentheses, so the
  // fields are counted from the last ')'. In "42 (a) b) S 7" what follows is the state S and the
  // parent 7.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 1));
  std::string state;
  int parent = 0;
  rest >> state >> parent;
  return parent;
}

bool IsOrDescendsFrom(int pid, int ancestor) {
  // Climbs from parent to parent until the ancestor or process 1 is met. A process that is gone
  // gives parent 0, which ends the climb, and the limit of 64 steps holds it finite while
  // processes change.
  for (int hops = 0; pid > 1 && hops < 64; ++hops) {
    if (pid == ancestor) return true;
    pid = ParentOf(pid);
  }
  return false;
}

// A signal handler gets no argument of ours, so it finds the pipe through this global. -1 means
// there is none.
int g_signal_pipe[2] = {-1, -1};

// Runs inside a signal handler, so it does no more than a write, which is allowed there. errno is
// put back because the interrupted code may be about to read it.
void NoteSignal(int signal) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(signal);
  if (write(g_signal_pipe[1], &b, 1) < 0) {
    // Full: the signals already noted end the run as well.
  }
  errno = saved;
}

// The handlers found for each of host::kEndingSignals.
struct sigaction g_old[host::kEndingSignals.size()];

}  // namespace

int ListenOnLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, and getsockname then tells which one it was.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    // close may change errno, so the reason for the failure is carried past it.
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

// Any local process can reach a loopback port, so the peer must prove to be pid or a descendant of
// it. A result of -1 covers both nobody waiting and a connection refused here. The returned socket
// blocks, though the listener does not, since accept4 sets only the flags it is given.
int AcceptFrom(int listener, int pid) {
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  int fd = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
  if (fd < 0) return -1;
  sockaddr_in self{};
  socklen_t self_len = sizeof self;
  getsockname(fd, reinterpret_cast<sockaddr*>(&self), &self_len);
  bool ours = false;
  if (peer.sin_family == AF_INET && peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
    // The peer's end of this connection is the socket from its port to ours.
    const unsigned long inode = LoopbackSocketInode(ntohs(peer.sin_port), ntohs(self.sin_port));
    if (inode != 0) {
      // A socket may be held by several processes, for instance after a fork; one of them in the
      // family is enough.
      for (int holder : HoldersOf(inode)) ours = ours || IsOrDescendsFrom(holder, pid);
    }
  }
  if (!ours) {
    close(fd);
    return -1;
  }
  return fd;
}

// Tries the host's addresses in turn until one answers. The timeout holds for a single address, so
// a host with two silent addresses can take twice as long.
int ConnectTcp(const std::string& host, int port, int timeout_ms, std::string& why) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    why = "the host " + host + " is not known (" + gai_strerror(rc) + ")";
    return -1;
  }
  int fd = -1;
  why.clear();
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    int err = 0;
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      err = errno;
      if (err == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, timeout_ms) <= 0) {
          err = ETIMEDOUT;
        } else {
          socklen_t len = sizeof err;
          // Being writable only means that the attempt is over; SO_ERROR tells whether it
          // succeeded, with 0 for a connection.
          getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        }
      }
    }
    if (err != 0) {
      why = "no answer on " + host + ":" + service + " (" + ErrorText(err) + ")";
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  // Left not blocking, so a printer that stops reading cannot hang a plain write.
  if (fd >= 0) SetBlocking(fd, false);
  return fd;
}

int OpenToPrint(const std::string& path, bool serial, std::string& why) {
  const bool device_dir = path.compare(0, 5, "/dev/") == 0;
  // O_NONBLOCK keeps the open from waiting for a modem's carrier or a pipe's reader, and O_NOCTTY
  // keeps a serial line from becoming our controlling terminal.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // A missing device must fail here. Creating it would leave an ordinary file under /dev that
  // swallows the print.
  if (!serial && !device_dir) flags |= O_CREAT;
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) {
    why = path + " cannot be opened: " + ErrorText(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    why = path + " is a directory";
    close(fd);
    return -1;
  }
  if (serial) {
    termios t;
    if (tcgetattr(fd, &t) != 0) {
      why = path + " is no serial line: " + ErrorText(errno);
      close(fd);
      return -1;
    }
    const speed_t speed = cfgetospeed(&t);
    // Raw mode turns off output processing, so the printer's bytes go out unchanged, with no line
    // feed turned into two characters. The speed set up on the line beforehand is kept and used
    // for both directions.
    cfmakeraw(&t);
    cfsetospeed(&t, speed);
    cfsetispeed(&t, speed);
    tcsetattr(fd, TCSANOW, &t);
  }
  // Devices and pipes stay not blocking, so a stalled one can be given up after a time.
  if (S_ISREG(st.st_mode)) SetBlocking(fd, true);
  return fd;
}

// Checks beforehand what OpenToPrint will need without creating or writing the file; an empty
// result means that nothing was found against it.
std::string CheckPrintPath(const std::string& path, bool serial) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // A missing file is fine only where OpenToPrint would create it, so a missing device or serial
    // line is reported.
    if (errno != ENOENT || serial || path.compare(0, 5, "/dev/") == 0) {
      return path + ": " + ErrorText(errno);
    }
    // The slash is kept, so "/out.prn" gives "/" and "/srv/labels/out.prn" gives "/srv/labels/".
    const std::string dir = path.substr(0, path.rfind('/') + 1);
    if (access(dir.c_str(), W_OK) != 0) return "the directory " + dir + ": " + ErrorText(errno);
    return {};
  }
  if (S_ISDIR(st.st_mode)) return path + " is a directory";
  if (access(path.c_str(), W_OK) != 0) return path + ": " + ErrorText(errno);
  if (serial) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return path + ": " + ErrorText(errno);
    const bool line = isatty(fd);
    close(fd);
    if (!line) return path + " is no serial line";
  }
  return {};
}

bool WriteAllWithin(int fd, std::string_view bytes, int timeout_ms, std::string& why,
                    size_t* written) {
  if (host::WriteAll(fd, bytes, timeout_ms, written)) return true;
  // EAGAIN is taken as the time running out. The seconds are whole ones: 30000 gives 30, and 1500
  // gives 1.
  why = errno == EAGAIN ? "it took nothing for " + std::to_string(timeout_ms / 1000) + " seconds"
                        : ErrorText(errno);
  return false;
}

// Appends to out what is there now. True means that more may come; false means the end or an
// error, and even then bytes read in the same call are in out and must be used.
bool ReadAvailable(int fd, std::string& out) {
  char buf[16384];
  for (;;) {
    // MSG_DONTWAIT spares a blocking socket from being changed. What is not a socket is read
    // plainly, so a pipe passed in must already be set not to block, as StartWatched does.
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == ENOTSOCK) n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

void CloseFd(int fd) {
  if (fd >= 0) close(fd);
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool ok = host::WriteAll(fd, bytes);
  // The write's error is saved because close could replace it; an error of close itself is
  // reported only when the write went well.
  const int err = errno;
  if (close(fd) != 0 || !ok) {
    errno = ok ? errno : err;
    return false;
  }
  return true;
}

// Returns bare names without the directory. They are sorted because readdir promises no order, and
// a directory that cannot be opened gives an empty list.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (struct dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    struct stat st;
    if (name.compare(0, prefix.size(), prefix) == 0 && stat((dir + "/" + name).c_str(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
      names.push_back(name);
    }
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

// Returns 0 once the program has started, with its end in status, or an errno value when it could
// not be run. Standard output and error both land in output.
int RunWithInput(const std::vector<std::string>& argv, std::string_view input, std::string& output,
                 int& status) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return errno;
  if (pipe2(out, O_CLOEXEC) != 0) {
    const int err = errno;
    close(in[0]);
    close(in[1]);
    return err;
  }
  host::ChildStart child(Environment());
  child.Hand(in[0], {0});
  child.Hand(out[1], {1, 2});
  pid_t pid = -1;
  const int rc = child.Start(argv, pid);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return rc;
  }
  // Feed its input and take its output together, so that neither pipe fills.
  SetBlocking(in[1], false);
  output.clear();
  bool feeding = true;
  while (true) {
    // Closing the pipe is how the program learns that its input has ended; with empty input this
    // happens on the first pass.
    if (feeding && input.empty()) {
      close(in[1]);
      feeding = false;
    }
    // poll skips a descriptor of -1, so once feeding is over only the output is waited for.
    pollfd p[2] = {{out[0], POLLIN, 0}, {feeding ? in[1] : -1, POLLOUT, 0}};
    if (poll(p, 2, -1) < 0 && errno != EINTR) break;
    if (p[1].revents & (POLLOUT | POLLERR | POLLHUP)) {
      ssize_t n = write(in[1], input.data(), std::min<size_t>(input.size(), 65536));
      if (n > 0) {
        input.remove_prefix(static_cast<size_t>(n));
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        // Dropping the rest makes the next pass close the pipe, while the output is still read to
        // its end. This counts on SIGPIPE being ignored, as its default action would end us at the
        // write.
        input = {};  // it takes no more
      }
    }
    if (p[0].revents & (POLLIN | POLLHUP)) {
      char buf[4096];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      output.append(buf, static_cast<size_t>(n));
    }
  }
  if (feeding) close(in[1]);
  close(out[0]);
  // Both pipe ends are closed before waiting, so a program still reading or writing gets an end or
  // an error instead of blocking for good.
  status = host::WaitForChild(pid);
  return 0;
}

// The child reads from /dev/null, so it cannot take keys from the operator's terminal. On success
// the caller owns child.output, which must be closed by it.
int StartWatched(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 WatchedChild& child) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return errno;
  host::ChildStart start(env);
  start.Open(0, "/dev/null", O_RDONLY);
  start.Hand(out[1], {1, 2});
  pid_t pid = -1;
  const int rc = start.Start(argv, pid);
  if (rc != 0) {
    close(out[0]);
    return rc;
  }
  SetBlocking(out[0], false);
  child.pid = pid;
  child.output = out[0];
  return 0;
}

bool ChildEnded(WatchedChild& child, int& status) {
  if (child.pid < 0) return true;
  if (!host::ChildHasEnded(child.pid, status)) return false;
  // Once the end has been seen the number may go to another process, so it is forgotten and
  // SignalChild does nothing. Later calls return true and leave status alone.
  child.pid = -1;
  return true;
}

void SignalChild(const WatchedChild& child, int signal) {
  // The test matters because kill takes 0 as our own process group and -1 as every process we may
  // signal.
  if (child.pid > 0) kill(child.pid, signal);
}

// ready runs parallel to fds, and negative entries are allowed and stay false. A timeout or an
// interrupting signal leaves the whole list false.
void WaitForInput(const std::vector<int>& fds, int timeout_ms, std::vector<bool>& ready) {
  std::vector<pollfd> p;
  for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
  ready.assign(fds.size(), false);
  if (poll(p.data(), p.size(), timeout_ms) <= 0) return;
  for (size_t i = 0; i < p.size(); ++i) {
    // A closed or failed descriptor counts as ready, so that the caller reads it and finds out.
    ready[i] = fds[i] >= 0 && (p[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }
}

EndingSignals::EndingSignals() {
  // The pipe comes before the handlers, so a signal arriving at once has somewhere to go. It does
  // not block, so a full pipe cannot hold up the handler, nor an empty one Take.
  if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_signal_pipe[0] = g_signal_pipe[1] = -1;
  struct sigaction note {};
  note.sa_handler = NoteSignal;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (size_t i = 0; i < host::kEndingSignals.size(); ++i) {
    // SIGQUIT is ignored and never reaches the pipe. The former handlers are kept by index for the
    // destructor.
    sigaction(host::kEndingSignals[i], host::kEndingSignals[i] == SIGQUIT ? &ignore : &note,
              &g_old[i]);
  }
}

EndingSignals::~EndingSignals() {
  // The former handlers return before the pipe is closed; otherwise a late signal could write to a
  // descriptor number already used for something else.
  for (size_t i = 0; i < host::kEndingSignals.size(); ++i)
    sigaction(host::kEndingSignals[i], &g_old[i], nullptr);
  CloseFd(g_signal_pipe[0]);
  CloseFd(g_signal_pipe[1]);
  g_signal_pipe[0] = g_signal_pipe[1] = -1;
}

int EndingSignals::fd() const { return g_signal_pipe[0]; }

// Empties the pipe and returns the signal numbers in the order they came; the read fails once
// nothing is left, which ends the loop.
std::vector<int> EndingSignals::Take() {
  std::vector<int> got;
  unsigned char buf[16];
  ssize_t n;
  while ((n = read(g_signal_pipe[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) got.push_back(buf[i]);
  }
  return got;
}

// Afterwards a write to a closed pipe or socket fails with EPIPE instead of ending the process.
void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

void EndLineOnTerminal() {
  if (isatty(STDERR_FILENO) && write(STDERR_FILENO, "\n", 1) < 0) {
    // A terminal that takes nothing shows nothing either.
  }
}

std::string StationName() {
  char name[256] = "";
  // The last byte of the buffer stays zero, because gethostname need not terminate a name it cuts
  // short.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "station";
  std::string out;
  // Only the part before the first dot is used, with unusual characters replaced: "desk+3.local"
  // becomes "desk_3".
  for (const char* c = name; *c != '\0' && *c != '.'; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                       (*c >= '0' && *c <= '9') || *c == '-' || *c == '_';
    out += plain ? *c : '_';
  }
  return out;
}

}  // namespace dosbox
