// What a DOS program prints in one run of qx-dosbox: for each port that leads somewhere, where
// its bytes come from inside DOSBox (the printer resident's file for LPT ports, DOSBox's serial
// connection to us for COM ports), how they reach the destination as they come, and the bytes
// kept in a file of their own when it cannot take them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/qx-dosbox/ports.h"

namespace dosbox {

/// How often, at most, the sources are looked at while DOSBox runs: what is printed reaches its
/// destination well within a second.
constexpr int kPrintLookMs = 100;

/// One port's printing.
struct PortOutput {
  PortRoute route;
  std::string source_file;  // LPT: the file the resident appends to
  uint64_t taken = 0;       // how much of it has been read
  int listener = -1;        // COM: where DOSBox connects (127.0.0.1)
  int listen_port = 0;
  int connection = -1;
  int destination = -1;  // tcp, file, serial
  std::string job;       // lp: the job being collected
  int64_t last_output_ms = 0;
  uint64_t delivered = 0;
  std::string failure;   // what failed, once something did: the rest is kept
  bool noticed = false;  // the failure has been on the screen
  std::string kept_path;
  uint64_t kept = 0;
  uint64_t lost = 0;     // not taken, and not kept either
  std::string lost_why;  // why they could not be kept
};

/// Every port of a run.
struct Printing {
  std::vector<PortOutput> ports;
  std::string kept_dir;   // where kept jobs go (the log's directory)
  int lp_idle_ms = 5000;  // QX_PRINT_TIMEOUT: an lp job ends after so long without output
  int write_timeout_ms = 10000;
  std::vector<std::string> log;  // what happened, for the log
};

/// The ports of routes: LPT ports read from files in own_dir, COM ports from a listener each.
/// False with why when a listener cannot be had.
bool SetUpPrinting(Printing& p, const std::vector<PortRoute>& routes, const std::string& own_dir,
                   std::string& why);
/// DOSBox's [serial] lines for the COM ports: each a client of our listener, bytes unescaped.
std::string SerialConfig(const Printing& p);
/// The descriptors to wait on besides the emulator's.
std::vector<int> PrintingInputs(const Printing& p);
/// Takes what has come (a connection from pid, bytes on it, the files' growth) and hands it on;
/// ends an lp job that has had no output for lp_idle_ms.
void PumpPrinting(Printing& p, int pid, int64_t now_ms);
/// After DOSBox: the rest of every source, the lp jobs ended, the destinations closed.
void FinishPrinting(Printing& p);
/// For a screen that shows them as they happen, one row each: the ports that failed since the
/// last call.
std::vector<std::string> NewFailureNotices(Printing& p);
/// A line for each port whose bytes did not all arrive: what failed and where they are kept.
std::vector<std::string> PrintingFailures(const Printing& p);

/// The kept jobs in dir (print-*.prn), oldest first.
std::vector<std::string> KeptJobs(const std::string& dir);
/// The port a kept job's name names ("LPT1"), or "".
std::string PortOfKeptJob(const std::string& name);
/// Sends a kept job to its port's destination as the settings have it now; false with why.
bool ResendKeptJob(const std::string& path, const std::vector<PortRoute>& routes, std::string& why);
/// What --check finds for one route: empty when it takes bytes, else why not; said tells what
/// was found.
std::string CheckRoute(const PortRoute& route, std::string& said);

}  // namespace dosbox
