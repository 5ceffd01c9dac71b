#include "tools/qx-dosbox/screen_bridge.h"

#include <algorithm>
#include <csignal>
#include <cstdint>

#include "host/dos/names.h"
#include "host/os/clock.h"
#include "host/terminal/console.h"
#include "host/terminal/console_open.h"
#include "host/terminal/keys.h"
#include "host/terminal/pc_keyboard.h"
#include "host/terminal/tty.h"
#include "tools/qx-dosbox/dos_programs.h"
#include "tools/qx-dosbox/emulator.h"
#include "tools/qx-dosbox/ports.h"
#include "tools/qx-dosbox/print_io.h"
#include "tools/qx-dosbox/runner.h"

namespace dosbox {

namespace {

constexpr char kResident[] = "QXSCREEN.COM";
constexpr char kResidentRequest[] = "QXSCREEN.IN";
constexpr int kComBase[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr size_t kMaxCallers = 16;
constexpr size_t kMaxQueuedKeys = 1024;  // a paste; the bell rings for more
constexpr int kKeyCredit = 48;           // keys on their way; the resident holds 63
constexpr int kStallMs = 100;            // a frame's bytes come together
constexpr int kResyncGapMs = 1000;
constexpr int kNoticeMs = 10000;
constexpr int kLinkLateMs = 8000;   // DOSBox starts in under a second
constexpr int kStopGraceMs = 2000;  // for DOSBox to end on SIGTERM, before SIGKILL
constexpr int kSendMs = 1000;
constexpr int kEndingPollMs = 20;  // DOSBox's output has ended: so will it

void Close(int& fd) {
  CloseFd(fd);
  fd = -1;
}

std::string ProgramName(const QxDosboxState& s) { return host::names::BaseName(s.program); }

bool NoticeShown(const ScreenBridge& b) {
  return !b.notice.empty() && host::NowMs() < b.notice_until_ms;
}

void Draw(host::Console& con, ScreenBridge& b, const std::string& name) {
  if (!b.screen.known || !b.changed) return;
  const ShownScreen shown = ShowScreen(b.screen, name, NoticeShown(b) ? b.notice : "");
  con.PokeVideo(0, shown.bytes.data(), static_cast<int>(shown.bytes.size()));
  con.GotoXY(shown.cursor_col, shown.cursor_row);
  con.ShowCursor(shown.cursor_visible);
  con.Flush();
  b.changed = false;
}

void Queue(ScreenBridge& b, uint16_t word) {
  if (word == 0) return;
  if (b.keys.size() >= kMaxQueuedKeys) {
    b.keys_dropped = true;
    return;
  }
  b.keys.push_back(word);
}

void Apply(ScreenBridge& b, const std::vector<LinkFrame>& frames) {
  for (const LinkFrame& f : frames) b.changed = ApplyFrame(b.screen, f) || b.changed;
}

void Send(ScreenBridge& b, const std::string& message) {
  std::string why;
  if (!WriteAllWithin(b.link, message, kSendMs, why)) Close(b.link);
}

// New connections (DOSBox's alone: others are closed at once) wait for the secret; beyond a
// few, the oldest silent one goes.
void AcceptCallers(ScreenBridge& b, int dosbox) {
  for (int fd; b.listener >= 0 && (fd = AcceptFrom(b.listener, dosbox)) >= 0;) {
    if (b.callers.size() >= kMaxCallers) {
      Close(b.callers.front().handle);
      b.callers.erase(b.callers.begin());
      ++b.refused;
    }
    b.callers.push_back(ScreenBridge::Caller{fd, {}});
  }
}

// The caller that showed the secret is the link; what came after the hello is its first.
void Trust(ScreenBridge& b, size_t i) {
  b.link = b.callers[i].handle;
  b.linked = true;
  if (b.late) b.notice_until_ms = 0;
  b.bytes_ms = host::NowMs();  // a frame begun here is on its way
  std::vector<LinkFrame> frames;
  FeedLink(b.decoder, std::string_view(b.callers[i].got).substr(b.hello.size()), frames);
  Apply(b, frames);
  b.callers.erase(b.callers.begin() + static_cast<std::ptrdiff_t>(i));
  for (ScreenBridge::Caller& c : b.callers) Close(c.handle);
  b.refused += static_cast<int>(b.callers.size());
  b.callers.clear();
  Close(b.listener);
}

// A caller's first bytes: the hello makes it the link, anything else closes it.
void ReadCallers(ScreenBridge& b) {
  for (size_t i = 0; i < b.callers.size() && b.link < 0;) {
    ScreenBridge::Caller& c = b.callers[i];
    const bool open = ReadAvailable(c.handle, c.got);
    const HelloMatch m = MatchHello(b.hello, c.got);
    if (m == HelloMatch::kShown) {
      Trust(b, i);
      return;
    }
    if (!open || m == HelloMatch::kWrong) {
      Close(c.handle);
      b.callers.erase(b.callers.begin() + static_cast<std::ptrdiff_t>(i));
      ++b.refused;
      continue;
    }
    ++i;
  }
}

void ReadLink(ScreenBridge& b) {
  if (b.link < 0) return;
  std::string bytes;
  const bool open = ReadAvailable(b.link, bytes);
  const int64_t now = host::NowMs();
  const uint64_t dropped = b.decoder.dropped;
  std::vector<LinkFrame> frames;
  if (!bytes.empty()) {
    FeedLink(b.decoder, bytes, frames);
    b.bytes_ms = now;
  } else if (!b.decoder.pending.empty() && now - b.bytes_ms >= kStallMs) {
    StallLink(b.decoder, frames);
  }
  Apply(b, frames);
  if (!open) Close(b.link);
  // Something was lost on the way: everything again, but not in a loop.
  if (b.link >= 0 && b.decoder.dropped != dropped && now - b.resync_ms >= kResyncGapMs) {
    b.resync_ms = now;
    Send(b, ResyncMessage());
  }
}

void ReadKeys(host::Console& con, ScreenBridge& b) {
  while (!b.stopped && con.KeyPressed()) {
    int code = con.ReadKey();
    const bool extended = code == host::kExtendedKey;
    if (extended) code = con.ReadKey();
    if (!extended && code == kStopKey) {
      b.stopped = true;
      return;
    }
    if (NoticeShown(b)) {
      b.notice_until_ms = 0;  // the operator has seen it
      b.changed = true;
    }
    Queue(b, host::PcKeyWord(code, extended));
  }
}

void SendKeys(ScreenBridge& b) {
  while (b.link >= 0 && !b.keys.empty() &&
         ((b.keys_sent - b.screen.keys_taken) & 0xFF) < kKeyCredit) {
    Send(b, KeyMessage(b.keys.front()));
    b.keys.pop_front();
    b.keys_sent = (b.keys_sent + 1) & 0xFF;
  }
}

// A link that does not come is said on the screen: the program runs, unseen.
void TellOfALateLink(ScreenBridge& b, const std::string& name) {
  if (b.linked || b.late || host::NowMs() - b.started_ms < kLinkLateMs) return;
  b.late = true;
  b.screen.known = true;
  b.notice =
      name + "'s screen has not come; " + kStopKeyName + " stops it and DOSBox (see the log)";
  b.notice_until_ms = INT64_MAX;
  b.changed = true;
}

// How long the wait may be: the notice's end, a stalled frame, a link late, DOSBox's grace
// once stopped, its end once its output has ended, at most most_ms (unless -1).
int WaitMs(const ScreenBridge& b, const WatchedChild& dosbox, int most_ms) {
  const int64_t now = host::NowMs();
  int64_t wait = -1;
  auto sooner = [&](int64_t ms) { wait = wait < 0 ? ms : std::min(wait, ms); };
  if (dosbox.output < 0) sooner(kEndingPollMs);
  if (b.stopped) sooner(std::max<int64_t>(0, b.stopped_ms + kStopGraceMs - now));
  if (most_ms >= 0) sooner(most_ms);
  if (!b.linked && !b.late) sooner(std::max<int64_t>(0, b.started_ms + kLinkLateMs - now));
  if (NoticeShown(b)) sooner(b.notice_until_ms - now);
  if (!b.decoder.pending.empty()) sooner(std::max<int64_t>(0, b.bytes_ms + kStallMs - now));
  return static_cast<int>(wait);
}

// One round: wait for something, then take what came. DOSBox's output (readable at its end)
// and the ending signals' handle wait too, and the printers', which are looked at every
// kPrintLookMs.
void Step(QxDosboxState& s, host::Console& con, WatchedChild& dosbox, EndingSignals& signals,
          const std::string& name) {
  ScreenBridge& b = s.bridge;
  std::vector<int> handles = PrintingInputs(s.printing);
  handles.insert(handles.end(), {b.listener, b.link, dosbox.output, signals.fd()});
  for (const ScreenBridge::Caller& c : b.callers) handles.push_back(c.handle);
  // Once the program has ended, keys stay in the terminal for whoever reads it next.
  const bool keys = !b.screen.ended;
  const bool was_shown = NoticeShown(b);
  const bool typed = con.WaitForInput(
      WaitMs(b, dosbox, s.printing.ports.empty() ? -1 : kPrintLookMs), handles, keys);
  if (was_shown && !NoticeShown(b)) b.changed = true;
  TakeEmulatorOutput(s, dosbox);
  for (int sig : signals.Take()) {
    s.signals.push_back(sig);
    SignalChild(dosbox, sig);
  }
  AcceptCallers(b, dosbox.pid);
  ReadCallers(b);
  ReadLink(b);
  if (typed) ReadKeys(con, b);
  if (b.keys_dropped) {
    b.keys_dropped = false;
    con.Write("\a");  // as the PC beeped at a full keyboard buffer
  }
  SendKeys(b);
  TellOfALateLink(b, name);
  Draw(con, b, name);
  PumpPrinting(s.printing, dosbox.pid, host::NowMs());
  for (const std::string& line : NewFailureNotices(s.printing)) {
    b.notice = line;
    b.notice_until_ms = host::NowMs() + kNoticeMs;
    b.changed = true;
  }
  // Stopped: DOSBox is asked to end, and made to when it does not.
  if (b.stopped && b.stopped_ms == 0) {
    b.stopped_ms = host::NowMs();
    SignalChild(dosbox, SIGTERM);
  } else if (b.stopped && host::NowMs() - b.stopped_ms >= kStopGraceMs) {
    SignalChild(dosbox, SIGKILL);
  }
}

// What DOSBox sent before it ended: its last screen.
void ReadLastScreen(ScreenBridge& b) {
  std::vector<LinkFrame> frames;
  for (bool open = true; b.link >= 0 && open;) {
    std::string bytes;
    open = ReadAvailable(b.link, bytes) && !bytes.empty();
    FeedLink(b.decoder, bytes, frames);
  }
  while (!b.decoder.pending.empty()) StallLink(b.decoder, frames);
  Apply(b, frames);
}

// What the log keeps of the link.
void NoteLink(const ScreenBridge& b, const std::string& name, std::vector<std::string>& notes) {
  if (!b.linked) notes.push_back(name + "'s screen never came: no connection showed the secret");
  if (b.refused > 0) {
    notes.push_back("the screen's listener closed " + std::to_string(b.refused) +
                    " connection(s) that did not show the run's secret");
  }
  if (b.decoder.dropped > 0) {
    notes.push_back(std::to_string(b.decoder.dropped) +
                    " byte(s) from the DOS side began no good frame and were dropped");
  }
}

void CloseAll(ScreenBridge& b) {
  for (ScreenBridge::Caller& c : b.callers) Close(c.handle);
  b.callers.clear();
  Close(b.link);
  Close(b.listener);
}

}  // namespace

void PlanScreen(QxDosboxState& s) {
  ScreenBridge& b = s.bridge;
  if (s.window) {
    b.off_why = "DOSBox has a window";
    return;
  }
  if (!host::ConsoleDrawsScreens()) {
    b.off_why = "no terminal that can show it";
    return;
  }
  const unsigned taken = ComPortsTaken(s.routes) | ComPortsOfConfig(SplitUserConfig(s.user_config));
  for (int port = 4; port >= 1 && b.com == 0; --port) {
    if ((taken & (1u << (port - 1))) == 0) b.com = port;
  }
  if (b.com == 0) {
    b.off_why = "QX_COM1 to QX_COM4 (or QX_DOSBOX_CONF) take every COM port";
    return;
  }
  b.secret = RandomBytes(kSecretSize);
  if (b.secret.size() != kSecretSize || (b.listener = ListenOnLoopback(b.port)) < 0) {
    b.off_why = "no listener on 127.0.0.1 can be had: " + ErrorText(errno);
    b.com = 0;
    return;
  }
  b.hello = HelloBytes(b.secret);
  s.request.residents.push_back(
      Resident{std::string(1, s.own_drive) + ":\\" + kResident, std::string(" ") + s.own_drive});
}

bool PrepareScreen(QxDosboxState& s, const std::string& own) {
  const ScreenBridge& b = s.bridge;
  if (b.com == 0) return true;
  const int base = kComBase[b.com - 1];
  std::string request{static_cast<char>(base & 0xFF), static_cast<char>(base >> 8),
                      static_cast<char>(b.irq)};
  request += b.secret;
  return WriteNewFile(
             own + "/" + kResident,
             std::string_view(reinterpret_cast<const char*>(kQxScreenCom), kQxScreenComSize)) &&
         WriteNewFile(own + "/" + kResidentRequest, request);
}

std::string SerialConfig(const ScreenBridge& b) {
  if (b.com == 0) return {};
  return "[serial]\n" + NullModemSetting(b.com, b.port) + " irq:" + std::to_string(b.irq) + "\n";
}

int RunOnScreen(QxDosboxState& s, const std::vector<std::string>& argv,
                const std::vector<std::string>& env, int& status) {
  ScreenBridge& b = s.bridge;
  const std::string name = ProgramName(s);
  std::unique_ptr<host::Console> con = host::OpenConsole();
  con->SetScreenUse({.program = name, .min_rows = 24, .full_screen = true, .pc_colours = true});
  con->TakeAllKeys(true);
  // Ours from here: the emulator is ended first, and our files removed.
  EndingSignals signals;
  WatchedChild dosbox;
  b.started_ms = host::NowMs();
  const int rc = StartWatched(argv, env, dosbox);
  if (rc != 0) {
    CloseAll(b);
    return rc;
  }
  // Keys typed before QX.EXE started are its own, as DOS kept them in its keyboard buffer.
  for (size_t i = 0; i < s.channel.keys.size(); ++i) {
    const bool extended = s.channel.keys[i] == host::kExtendedKey && i + 1 < s.channel.keys.size();
    Queue(b, host::PcKeyWord(extended ? s.channel.keys[++i] : s.channel.keys[i], extended));
  }
  // The one line that says how to stop it, once its screen is there.
  b.notice = std::string(kStopKeyName) + " stops " + name + " and DOSBox.";
  b.notice_until_ms = host::NowMs() + kNoticeMs;
  while (!ChildEnded(dosbox, status)) Step(s, *con, dosbox, signals, name);
  while (dosbox.output >= 0) TakeEmulatorOutput(s, dosbox);
  ReadLastScreen(b);
  b.notice_until_ms = 0;
  b.changed = b.screen.known;
  Draw(*con, b, name);
  con->Restore();
  NoteLink(b, name, s.notes);
  CloseAll(b);
  return 0;
}

}  // namespace dosbox
