// QX.EXE in the operator's terminal: while DOSBox runs without a window, its text screen comes
// over an emulated serial port from a resident program of ours (qxscreen.asm) and is drawn by
// the suite's console, and the keys typed in the terminal go the other way, as a PC keyboard
// gives them.
//
// The port is COM4, or the highest COM port that no QX_COMn setting (nor QX_DOSBOX_CONF) takes,
// on an interrupt line of its own (IRQ 10), so that it shares nothing with a port that prints.
// DOSBox's nullmodem connects to a listener of ours on 127.0.0.1 at its start; a connection from
// another process is closed at once, and DOSBox's is trusted once its first bytes are the hello
// with this run's secret, which only the resident reads (from the run's private directory).
// Until then nothing it sends is drawn and no key goes to it; once one is trusted, the others
// are closed and the listener too.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tools/qx-dosbox/dos_screen.h"
#include "tools/qx-dosbox/screen_link.h"

namespace host {
class Console;
}

namespace dosbox {

struct QxDosboxState;

/// The key that stops QX.EXE and DOSBox: Ctrl-] (as telnet's escape; DOS programs leave it be).
constexpr int kStopKey = 29;
constexpr char kStopKeyName[] = "Ctrl-]";

struct ScreenBridge {
  int com = 0;          // the COM port (1-4); 0 when the screen is not bridged
  std::string off_why;  // why not, for the log
  int irq = 10;         // its own: COM2 and COM4 share IRQ 3, COM1 and COM3 IRQ 4
  int listener = -1;    // on 127.0.0.1, at port
  int port = 0;
  std::string secret;
  std::string hello;  // what a trusted connection begins with
  struct Caller {
    int handle = -1;
    std::string got;  // what it sent so far
  };
  std::vector<Caller> callers;  // connected, not yet trusted
  int refused = 0;              // connections closed for want of the secret
  int link = -1;                // the trusted connection
  bool linked = false;          // one was trusted
  int64_t started_ms = 0;       // when the emulator started
  bool late = false;            // no link long after it: the operator was told
  LinkDecoder decoder;
  int64_t bytes_ms = 0;   // when the link last brought bytes
  int64_t resync_ms = 0;  // when a resend was last asked for
  DosScreen screen;
  std::deque<uint16_t> keys;  // typed, waiting for room on the DOS side
  int keys_sent = 0;          // sent so far, mod 256
  bool keys_dropped = false;  // the queue was full: the bell rings
  std::string notice;         // our line over the screen, while notice_until_ms
  int64_t notice_until_ms = 0;
  bool stopped = false;    // by the stop key
  int64_t stopped_ms = 0;  // when DOSBox was asked to end
  bool changed = false;    // since it was last drawn
};

/// Whether this run bridges the screen, and on which port: a headless run on a terminal that
/// can draw screens, with a COM port free. Makes the listener and the secret, and adds the
/// resident to the start request.
void PlanScreen(QxDosboxState& s);
/// The resident's files on qx-dosbox's drive (own, a host path): the program, and its request
/// with the port and the secret. False (errno kept) on failure.
bool PrepareScreen(QxDosboxState& s, const std::string& own);
/// The [serial] section for the bridged port ("" when not bridged).
std::string SerialConfig(const ScreenBridge& b);

/// Runs the emulator with QX.EXE's screen in the terminal until the emulator ends: 0 with its
/// status, or the errno of a start that failed. An ending signal (noted in s.signals) ends the
/// emulator first; the stop key too.
int RunOnScreen(QxDosboxState& s, const std::vector<std::string>& argv,
                const std::vector<std::string>& env, int& status);

}  // namespace dosbox
