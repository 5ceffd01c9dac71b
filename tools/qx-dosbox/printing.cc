/*
 * Moves what a DOS program prints from each port's source to the destination of its route, and
 * turns to a kept file once that destination fails. SetUpPrinting fills the PortOutput entries,
 * which the other steps share through Printing: SerialConfig reads the listener ports from them,
 * PumpPrinting is called over and over during the run, and FinishPrinting drains and closes at the
 * end. Inside, Take reads new bytes and Deliver writes them, gathers them into an lp job or passes
 * them to Keep. A non-empty failure is the switch between delivering and keeping, and it is not
 * reset here.
 */
#include "tools/qx-dosbox/printing.h"

#include "host/os/clock.h"
#include "tools/qx-dosbox/emulator.h"
#include "tools/qx-dosbox/print_io.h"

namespace dosbox {

namespace {

// PortOfKeptJob reads the port straight after this prefix and KeptJobs selects by prefix and
// suffix, so the names built in Keep must stay in step with both.
constexpr char kKeptPrefix[] = "print-";
constexpr char kKeptSuffix[] = ".prn";
constexpr int kConnectTimeoutMs = 5000;

std::string Where(const PortOutput& o) { return o.route.port + " (" + o.route.setting + ")"; }

bool Exists(const std::string& path) {
  std::string none;
  return ReadFileFrom(path, 0, none, 1);
}

// The destination, opened when the first bytes come.
bool OpenDestination(PortOutput& o) {
  // One descriptor serves the port for the whole run. A failed open is not tried again, because
  // the failure it sets makes Deliver go straight to Keep.
  if (o.destination >= 0) return true;
  std::string why;
  switch (o.route.kind) {
    case PortRoute::Kind::kTcp:
      o.destination = ConnectTcp(o.route.target, o.route.tcp_port, kConnectTimeoutMs, why);
      break;
    case PortRoute::Kind::kFile:
    case PortRoute::Kind::kSerial:
      o.destination = OpenToPrint(o.route.target, o.route.kind == PortRoute::Kind::kSerial, why);
      break;
    // An lp route has no descriptor: its bytes gather in job, and EndLpJob hands them over.
    case PortRoute::Kind::kLp:
      return true;
  }
  if (o.destination < 0) o.failure = why;
  return o.destination >= 0;
}

// Bytes the destination did not take, in the port's kept job.
void Keep(Printing& p, PortOutput& o, std::string_view bytes) {
  // An empty piece must not create a kept file or count as a loss.
  if (bytes.empty()) return;
  if (p.kept_dir.empty()) {
    o.lost += bytes.size();
    o.lost_why = "no directory to keep them in";
    return;
  }
  // The name is chosen at the first piece and then stays, so later pieces are appended to the same
  // file in the order they were printed.
  if (o.kept_path.empty()) {
    const std::string base = p.kept_dir + "/" + kKeptPrefix + o.route.port + "-" +
                             LocalTime("%Y%m%d-%H%M%S") + "-" + StationName();
    o.kept_path = base + kKeptSuffix;
    // A name already in use is left alone: if base.prn exists, base-2.prn is tried next, then
    // base-3.prn, so that a job from another run is not added to.
    for (int n = 2; Exists(o.kept_path); ++n)
      o.kept_path = base + "-" + std::to_string(n) + kKeptSuffix;
  }
  if (!AppendToFile(o.kept_path, bytes)) {
    o.lost += bytes.size();
    o.lost_why = o.kept_path + " cannot be written: " + ErrorText(errno);
    p.log.push_back(o.route.port + ": " + o.lost_why);
    return;
  }
  o.kept += bytes.size();
}

// Setting failure is what diverts all later bytes of this port to Keep; callers still have to keep
// the bytes they hold.
void Fail(Printing& p, PortOutput& o, const std::string& why) {
  o.failure = why;
  p.log.push_back(Where(o) + " failed: " + why);
}

// Empty while CUPS's scheduler runs, else why not: without it, lp and lpstat blame the queue.
std::string CupsDown() {
  std::string output;
  int status = 0;
  const int rc = RunWithInput({"lpstat", "-r"}, "", output, status);
  if (rc != 0) return "lpstat cannot be run (" + ErrorText(rc) + "): install cups-client";
  // The answer is taken from lpstat's text, not from its exit status.
  if (output.find("not running") == std::string::npos) return {};
  const std::string server = Setting("CUPS_SERVER");
  return "the CUPS scheduler is not running" +
         (server.empty() ? std::string() : " at " + server + " (CUPS_SERVER)");
}

// An lp job is handed to CUPS whole, raw.
void EndLpJob(Printing& p, PortOutput& o) {
  // Nothing is sent for an empty job, so calling this again after a job has ended, or after a
  // failure has emptied it, does no harm.
  if (o.job.empty()) return;
  std::vector<std::string> argv = {"lp", "-o", "raw", "-t", "QX " + o.route.port};
  if (!o.route.target.empty()) argv.insert(argv.end(), {"-d", o.route.target});
  std::string output;
  int status = 0;
  const int rc = RunWithInput(argv, o.job, output, status);
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (rc != 0) {
    Fail(p, o, "lp cannot be run (" + ErrorText(rc) + "): install Debian's cups-client");
  } else if (status != 0) {
    // lp did run but returned an error; the scheduler is asked about first, since a stopped one
    // explains the refusal better than lp's own message.
    const std::string down = CupsDown();
    Fail(p, o, !down.empty() ? down : "lp refused the job: " + output.substr(0, output.find('\n')));
  } else {
    o.delivered += o.job.size();
    p.log.push_back(o.route.port + ": " + std::to_string(o.job.size()) +
                    " bytes to lp: " + output.substr(0, output.find('\n')));
    o.job.clear();
    return;
  }
  // Both failing branches arrive here: the whole job is kept, then cleared so that it is not sent
  // or kept twice.
  Keep(p, o, o.job);
  o.job.clear();
}

void Deliver(Printing& p, PortOutput& o, std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  // Noted for every non-empty piece, since PumpPrinting measures the idle time of an lp job from
  // here.
  o.last_output_ms = now_ms;
  // After a failure nothing more goes to the destination, even if it recovers; the kept file thus
  // holds one unbroken tail of the output.
  if (!o.failure.empty()) return Keep(p, o, bytes);
  if (o.route.kind == PortRoute::Kind::kLp) {
    o.job.append(bytes);
    return;
  }
  if (!OpenDestination(o)) {
    p.log.push_back(Where(o) + " failed: " + o.failure);
    return Keep(p, o, bytes);
  }
  std::string why;
  size_t written = 0;
  if (!WriteAllWithin(o.destination, bytes, p.write_timeout_ms, why, &written)) {
    Fail(p, o, o.route.target + " stopped taking bytes: " + why);
    o.delivered += written;
    // Only the part not taken is kept: of 1000 bytes with 300 written, delivered grows by 300 and
    // the last 700 go to the kept file.
    return Keep(p, o, bytes.substr(written));
  }
  o.delivered += bytes.size();
}

// What has come from each source since the last look.
void Take(Printing& p, PortOutput& o, int pid, int64_t now_ms) {
  std::string bytes;
  if (!o.source_file.empty()) {
    while (ReadFileFrom(o.source_file, o.taken, bytes) && !bytes.empty()) {
      // The offset moves on by what was read, so the next read starts at the first new byte and
      // none is handed on twice.
      o.taken += bytes.size();
      Deliver(p, o, bytes, now_ms);
    }
    return;
  }
  // With pid 0, as FinishPrinting passes, no new connection is taken and only one already open is
  // read.
  if (o.connection < 0 && o.listener >= 0 && pid > 0) {
    o.connection = AcceptFrom(o.listener, pid);
    if (o.connection >= 0) {
      // One connection serves the port for the run: with the listener gone, a second cannot be
      // made, and PrintingInputs stops offering it.
      CloseFd(o.listener);
      o.listener = -1;
    }
  }
  if (o.connection >= 0) {
    const bool open = ReadAvailable(o.connection, bytes);
    // Delivered before the end is acted on, because the same read can bring the last bytes and the
    // end of the connection.
    Deliver(p, o, bytes, now_ms);
    if (!open) {
      CloseFd(o.connection);
      o.connection = -1;
    }
  }
}

}  // namespace

bool SetUpPrinting(Printing& p, const std::vector<PortRoute>& routes, const std::string& own_dir,
                   std::string& why) {
  for (const PortRoute& r : routes) {
    PortOutput o;
    o.route = r;
    if (!r.IsCom()) {
      o.source_file = own_dir + "/PRINT" + std::to_string(r.Number()) + ".OUT";
    } else {
      o.listener = ListenOnLoopback(o.listen_port);
      if (o.listener < 0) {
        why = "no port on 127.0.0.1 can be had for " + r.port + ": " + ErrorText(errno);
        return false;
      }
    }
    p.ports.push_back(std::move(o));
  }
  const std::string timeout = Setting("QX_PRINT_TIMEOUT");
  if (!timeout.empty()) {
    char* end = nullptr;
    const long seconds = strtol(timeout.c_str(), &end, 10);
    // The whole text must be a number of seconds from 1 to 86399, otherwise lp_idle_ms keeps its
    // value: "30" gives 30000, while "30s" changes nothing. The upper bound also keeps the
    // product, at most 86399000, within an int.
    if (*end == '\0' && seconds > 0 && seconds < 86400)
      p.lp_idle_ms = static_cast<int>(seconds) * 1000;
  }
  return true;
}

// Needs the listen_port values that SetUpPrinting filled in. The section header is added only when
// there is a COM port to put under it.
std::string SerialConfig(const Printing& p) {
  std::string out;
  for (const PortOutput& o : p.ports) {
    if (!o.route.IsCom()) continue;
    out += NullModemSetting(o.route.Number(), o.listen_port) + "\n";
  }
  return out.empty() ? out : "[serial]\n" + out;
}

// LPT ports have no descriptor here, as their source is a file; its growth is noticed only when
// PumpPrinting looks, so the wait between calls must be bounded.
std::vector<int> PrintingInputs(const Printing& p) {
  std::vector<int> fds;
  for (const PortOutput& o : p.ports) {
    if (o.listener >= 0) fds.push_back(o.listener);
    if (o.connection >= 0) fds.push_back(o.connection);
  }
  return fds;
}

void PumpPrinting(Printing& p, int pid, int64_t now_ms) {
  for (PortOutput& o : p.ports) {
    Take(p, o, pid, now_ms);
    // With lp_idle_ms at 5000 and the last output at 12000, the job ends at the first call whose
    // now_ms is 17000 or more. Take runs first, so bytes that have just come extend the job
    // instead of missing it.
    if (o.route.kind == PortRoute::Kind::kLp && !o.job.empty() &&
        now_ms - o.last_output_ms >= p.lp_idle_ms) {
      EndLpJob(p, o);
    }
  }
}

void FinishPrinting(Printing& p) {
  const int64_t now = host::NowMs();
  for (PortOutput& o : p.ports) {
    // DOSBox has ended: its connection holds the last bytes, then its end.
    Take(p, o, 0, now);
    while (o.connection >= 0) Take(p, o, 0, now);
    // The end of the run ends the job too, without waiting for the idle time.
    if (o.route.kind == PortRoute::Kind::kLp) EndLpJob(p, o);
    CloseFd(o.listener);
    CloseFd(o.destination);
    o.listener = o.destination = -1;
    p.log.push_back(o.route.port + " (" + o.route.setting + "): " + std::to_string(o.delivered) +
                    " bytes delivered" +
                    (o.kept > 0 ? ", " + std::to_string(o.kept) + " kept" : std::string()) +
                    (o.lost > 0 ? ", " + std::to_string(o.lost) + " lost" : std::string()));
  }
}

std::vector<std::string> NewFailureNotices(Printing& p) {
  std::vector<std::string> lines;
  for (PortOutput& o : p.ports) {
    // noticed makes each port appear once, however often this is called; PrintingFailures ignores
    // the flag and lists the failure again at the end.
    if (o.failure.empty() || o.noticed) continue;
    o.noticed = true;
    lines.push_back(o.route.port + " did not print (" + (o.lost > 0 ? "lost" : "job kept") +
                    "): " + o.failure);
  }
  return lines;
}

std::vector<std::string> PrintingFailures(const Printing& p) {
  std::vector<std::string> lines;
  for (const PortOutput& o : p.ports) {
    if (o.failure.empty()) continue;
    std::string line = "qx-dosbox: " + Where(o) + " did not take what was printed: " + o.failure;
    if (o.lost > 0) line += "; " + std::to_string(o.lost) + " bytes are lost (" + o.lost_why + ")";
    if (o.kept > 0) {
      line += "; the " + std::to_string(o.kept) + " bytes not printed are kept in " + o.kept_path +
              " (qx-dosbox --print " + o.kept_path + " sends them again)";
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> KeptJobs(const std::string& dir) {
  std::vector<std::string> jobs;
  for (const std::string& name : FilesStartingWith(dir, kKeptPrefix)) {
    // sizeof counts the closing NUL, so one is taken off: 4 for ".prn". The size test before
    // compare keeps its start position from going below zero.
    const size_t n = sizeof kKeptSuffix - 1;
    if (name.size() > n && name.compare(name.size() - n, n, kKeptSuffix) == 0) {
      jobs.push_back(dir + "/" + name);
    }
  }
  return jobs;
}

std::string PortOfKeptJob(const std::string& name) {
  // Without a slash rfind gives npos, and adding 1 wraps it to 0, so a bare name works as well as
  // a path. From "print-LPT1-...prn" the four characters at offset 6 give "LPT1", which must then
  // be one of kPortNames.
  const std::string base = name.substr(name.rfind('/') + 1);
  const size_t n = sizeof kKeptPrefix - 1;
  if (base.compare(0, n, kKeptPrefix) != 0 || base.size() < n + 4) return {};
  const std::string port = base.substr(n, 4);
  for (const char* known : kPortNames) {
    if (port == known) return port;
  }
  return {};
}

bool ResendKeptJob(const std::string& path, const std::vector<PortRoute>& routes,
                   std::string& why) {
  const std::string port = PortOfKeptJob(path);
  if (port.empty()) {
    why = path + " is no job kept by qx-dosbox (print-PORT-...prn)";
    return false;
  }
  Printing p;  // no kept_dir: what fails stays where it is
  for (const PortRoute& r : routes) {
    if (r.port != port) continue;
    p.ports.emplace_back();
    p.ports.back().route = r;
  }
  if (p.ports.empty()) {
    why = port + " leads nowhere: set QX_" + port + " to where it prints";
    return false;
  }
  std::string bytes;
  if (!ReadFileFrom(path, 0, bytes, size_t{1} << 30)) {
    why = path + " cannot be read: " + ErrorText(errno);
    return false;
  }
  PortOutput& o = p.ports[0];
  Deliver(p, o, bytes, host::NowMs());
  // There is no PumpPrinting here to end the job after an idle time, so it is handed to lp at
  // once.
  if (o.route.kind == PortRoute::Kind::kLp) EndLpJob(p, o);
  CloseFd(o.destination);
  // The kept file is removed only when no failure was noted, so a job that could not be sent can
  // be tried again.
  if (!o.failure.empty()) {
    why = Where(o) + ": " + o.failure;
    return false;
  }
  if (!RemoveFile(path)) {
    why = "sent, but " + path + " cannot be removed: " + ErrorText(errno);
    return false;
  }
  return true;
}

std::string CheckRoute(const PortRoute& route, std::string& said) {
  std::string why;
  switch (route.kind) {
    case PortRoute::Kind::kTcp: {
      const int fd = ConnectTcp(route.target, route.tcp_port, kConnectTimeoutMs, why);
      if (fd < 0) return why;
      // Connecting is the whole test; no byte is sent, so nothing is printed.
      CloseFd(fd);
      said = "answers on " + route.target + ":" + std::to_string(route.tcp_port);
      return {};
    }
    case PortRoute::Kind::kLp: {
      // The scheduler comes first, so that a stopped one is not reported as a missing queue.
      if (why = CupsDown(); !why.empty()) return why;
      std::string output;
      int status = 0;
      std::vector<std::string> argv = {"lpstat"};
      if (route.target.empty()) {
        argv.push_back("-d");
      } else {
        argv.insert(argv.end(), {"-p", route.target});
      }
      const int rc = RunWithInput(argv, "", output, status);
      if (rc != 0) return "lpstat cannot be run (" + ErrorText(rc) + "): install cups-client";
      while (!output.empty() && output.back() == '\n') output.pop_back();
      const std::string first = output.substr(0, output.find('\n'));
      if (status != 0 || first.empty() || first.find("no system default") != std::string::npos) {
        return route.target.empty() ? "CUPS has no default queue: " + first
                                    : "CUPS has no queue " + route.target + ": " + first;
      }
      // Cuts a line such as "printer X is idle.  enabled since ..." after "idle"; a line without
      // that mark is kept whole.
      said = "CUPS says: " + first.substr(0, first.find(".  "));  // not since when
      return {};
    }
    case PortRoute::Kind::kFile:
    case PortRoute::Kind::kSerial:
      why = CheckPrintPath(route.target, route.kind == PortRoute::Kind::kSerial);
      if (why.empty()) said = route.target + " can be written";
      return why;
  }
  return why;
}

}  // namespace dosbox
