// Turns the bytes a terminal (or a script) sends into PC key codes. Pure: bytes and the time
// they arrived go in, key codes come out, so tests drive it with a fake clock.
//
// Known sequences (terminfo key strings and a table of common forms) become an extended key,
// 0 and its scan code, given out together. A lone Esc is Esc once nothing follows within
// kEscWaitMs or the input ends. A sequence of escape syntax that is not known is dropped whole.
// UTF-8 characters become their PC character code, or nothing when it has none. CR, LF and
// CR LF each give one Enter (13). With alt_keys, Esc and a key in one go (what a terminal sends
// for Alt or Meta with it) is that key's Alt code, as the PC keyboard gives it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

constexpr int kEscWaitMs = 25;
/// Given out instead of a key for the byte 3 in stream mode: the caller raises Ctrl-Break.
constexpr int kBreakCode = -1;

struct KeyDecoder {
  /// Sequence -> scan code: the common forms, then the terminal's own key strings. Filled at
  /// the first bytes fed, not when a program starts.
  std::map<std::string, int, std::less<>> sequences;
  bool filled = false;
  std::vector<std::pair<std::string, int>> terminal_keys;  // added before `sequences` was filled
  bool stream = false;    // byte 3 is Ctrl-Break (at a terminal Ctrl-C raises SIGINT instead)
  bool utf8 = true;       // bytes 128-255 are UTF-8 (else PC characters as they are)
  bool alt_keys = false;  // Esc and a key at once is Alt with that key (see above)
  std::string pending;    // an escape sequence or UTF-8 character not yet complete
  int64_t pending_since_ms = 0;
  bool after_cr = false;  // an LF right after a CR belongs to it
  /// The cursor position query went unanswered in time: its answer may still come, and is
  /// dropped then rather than read as a key.
  bool cursor_report_due = false;
};

/// A decoder with the common xterm, VT, Linux-console and rxvt sequences.
KeyDecoder MakeKeyDecoder(bool stream, bool utf8);
/// Adds a key string (from terminfo); an ESC O x form is also accepted as ESC [ x and back.
void AddKeySequence(KeyDecoder& d, std::string_view sequence, int scan_code);
/// The scan code a terminfo key capability (kcuu1, khome, kLFT5, kf1, ...) stands for, or 0.
int ScanCodeOfCapability(std::string_view capname);
/// The terminfo key capabilities worth asking for.
const std::vector<std::string>& KeyCapabilityNames();

/// Feeds bytes that arrived at now_ms; appends the keys they complete to out.
void FeedKeys(KeyDecoder& d, std::string_view bytes, int64_t now_ms, std::vector<int>& out);
/// Lets time pass: a lone Esc becomes Esc, a stale incomplete sequence is dropped.
void PollKeys(KeyDecoder& d, int64_t now_ms, std::vector<int>& out);
/// The input has ended: whatever is pending is resolved now.
void FinishKeys(KeyDecoder& d, std::vector<int>& out);
/// Milliseconds until PollKeys can resolve what is pending, or -1 when nothing is.
int KeyWaitMs(const KeyDecoder& d, int64_t now_ms);
/// Forgets anything pending (the keyboard buffer was emptied).
void ResetKeys(KeyDecoder& d);

}  // namespace host
