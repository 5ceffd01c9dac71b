#include "host/terminal/key_decoder.h"

#include <algorithm>
#include <optional>

#include "host/terminal/cp437.h"
#include "host/terminal/keys.h"
#include "host/terminal/pc_keyboard.h"
#include "host/terminal/utf8.h"

namespace host {
namespace {

constexpr char kEsc = '\x1b';

// Scan codes of one key with no modifier, Shift, Ctrl and Alt, as the PC BIOS gives them.
struct KeyScans {
  int plain, shift, ctrl, alt;
};

constexpr KeyScans kUp{kScanUp, kScanUp, 0x8D, 0x98};
constexpr KeyScans kDown{kScanDown, kScanDown, 0x91, 0xA0};
constexpr KeyScans kLeft{kScanLeft, kScanLeft, kScanCtrlLeft, 0x9B};
constexpr KeyScans kRight{kScanRight, kScanRight, kScanCtrlRight, 0x9D};
constexpr KeyScans kHome{kScanHome, kScanHome, kScanCtrlHome, 0x97};
constexpr KeyScans kEnd{kScanEnd, kScanEnd, kScanCtrlEnd, 0x9F};
constexpr KeyScans kPgUp{kScanPgUp, kScanPgUp, kScanCtrlPgUp, 0x99};
constexpr KeyScans kPgDn{kScanPgDn, kScanPgDn, kScanCtrlPgDn, 0xA1};
constexpr KeyScans kIns{kScanIns, kScanIns, 0x92, 0xA2};
constexpr KeyScans kDel{kScanDel, kScanDel, 0x93, 0xA3};
constexpr KeyScans kCentre{kScanCentre, kScanCentre, 0x8F, 0};

KeyScans FunctionKey(int n) {  // n from 1
  if (n <= 10) return {kScanF1 + n - 1, 0x54 + n - 1, 0x5E + n - 1, 0x68 + n - 1};
  return {kScanF11 + n - 11, 0x87 + n - 11, 0x89 + n - 11, 0x8B + n - 11};
}

// xterm's modifier parameter: 1 + (Shift 1 | Alt 2 | Ctrl 4).
int ScanFor(const KeyScans& k, int modifier) {
  const int bits = modifier - 1;
  if (bits & 4) return k.ctrl;
  if (bits & 2) return k.alt;
  if (bits & 1) return k.shift;
  return k.plain;
}

void Add(KeyDecoder& d, std::string seq, int scan) {
  if (scan != 0) d.sequences.emplace(std::move(seq), scan);
}

// ESC [ x / ESC O x finals, with the xterm forms ESC [ 1 ; m x.
void AddFinal(KeyDecoder& d, char final, const KeyScans& k) {
  Add(d, std::string{kEsc, '[', final}, k.plain);
  Add(d, std::string{kEsc, 'O', final}, k.plain);
  for (int m = 2; m <= 8; ++m) {
    Add(d, std::string{kEsc, '[', '1', ';'} + std::to_string(m) + final, ScanFor(k, m));
    Add(d, std::string{kEsc, '['} + std::to_string(m) + final, ScanFor(k, m));  // old xterm
    Add(d, std::string{kEsc, 'O'} + std::to_string(m) + final, ScanFor(k, m));
  }
}

// ESC [ n ~, with the xterm forms ESC [ n ; m ~ and rxvt's ^ (Ctrl), $ (Shift), @ (both).
void AddTilde(KeyDecoder& d, int n, const KeyScans& k) {
  const std::string base = std::string{kEsc, '['} + std::to_string(n);
  Add(d, base + "~", k.plain);
  for (int m = 2; m <= 8; ++m) Add(d, base + ";" + std::to_string(m) + "~", ScanFor(k, m));
  Add(d, base + "^", k.ctrl);
  Add(d, base + "$", k.shift);
  Add(d, base + "@", k.ctrl);
}

void AddCommonSequences(KeyDecoder& d) {
  AddFinal(d, 'A', kUp);
  AddFinal(d, 'B', kDown);
  AddFinal(d, 'C', kRight);
  AddFinal(d, 'D', kLeft);
  AddFinal(d, 'H', kHome);
  AddFinal(d, 'F', kEnd);
  AddFinal(d, 'E', kCentre);
  AddFinal(d, 'P', FunctionKey(1));
  AddFinal(d, 'Q', FunctionKey(2));
  AddFinal(d, 'R', FunctionKey(3));
  AddFinal(d, 'S', FunctionKey(4));
  AddTilde(d, 1, kHome);  // linux, screen, vt220
  AddTilde(d, 2, kIns);
  AddTilde(d, 3, kDel);
  AddTilde(d, 4, kEnd);
  AddTilde(d, 5, kPgUp);
  AddTilde(d, 6, kPgDn);
  AddTilde(d, 7, kHome);  // rxvt
  AddTilde(d, 8, kEnd);
  const int tilde_f[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 12; ++i) AddTilde(d, tilde_f[i], FunctionKey(i + 1));
  // rxvt's Shift F-keys (F11 and F12 share numbers with Shift F1 and F2 there; F-keys win).
  const int rxvt_shift_f[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    Add(d, std::string{kEsc, '['} + std::to_string(rxvt_shift_f[i]) + "~",
        FunctionKey(i + 3).shift);
  }
  // Linux console F1-F5 and its keypad centre.
  for (int i = 0; i < 5; ++i) {
    Add(d, std::string{kEsc, '[', '[', static_cast<char>('A' + i)}, FunctionKey(i + 1).plain);
  }
  Add(d, std::string{kEsc, '[', 'G'}, kScanCentre);
  // rxvt's Shift (ESC [ a) and Ctrl (ESC O a) arrows.
  const char lower[] = {'a', 'b', 'c', 'd'};
  const KeyScans arrows[] = {kUp, kDown, kRight, kLeft};
  for (int i = 0; i < 4; ++i) {
    Add(d, std::string{kEsc, '[', lower[i]}, arrows[i].shift);
    Add(d, std::string{kEsc, 'O', lower[i]}, arrows[i].ctrl);
  }
  Add(d, std::string{kEsc, 'O', 'u'}, kScanCentre);  // VT keypad 5
  Add(d, std::string{kEsc, '[', 'Z'}, 0x0F);         // Shift-Tab
}

struct CapScan {
  const char* name;
  int scan;
};

constexpr CapScan kCapabilities[] = {
    {"kcuu1", kScanUp},
    {"kcud1", kScanDown},
    {"kcub1", kScanLeft},
    {"kcuf1", kScanRight},
    {"khome", kScanHome},
    {"kend", kScanEnd},
    {"kpp", kScanPgUp},
    {"knp", kScanPgDn},
    {"kich1", kScanIns},
    {"kdch1", kScanDel},
    {"kb2", kScanCentre},
    {"kLFT5", kScanCtrlLeft},
    {"kRIT5", kScanCtrlRight},
    {"kHOM5", kScanCtrlHome},
    {"kEND5", kScanCtrlEnd},
    {"kPRV5", kScanCtrlPgUp},
    {"kNXT5", kScanCtrlPgDn},
    {"kUP5", 0x8D},
    {"kDN5", 0x91},
    {"kDC5", 0x93},
    {"kIC5", 0x92},
    {"kf1", 0x3B},
    {"kf2", 0x3C},
    {"kf3", 0x3D},
    {"kf4", 0x3E},
    {"kf5", 0x3F},
    {"kf6", 0x40},
    {"kf7", 0x41},
    {"kf8", 0x42},
    {"kf9", 0x43},
    {"kf10", 0x44},
    {"kf11", kScanF11},
    {"kf12", kScanF12},
    {"kcbt", 0x0F},
};

// Escape syntax: ESC [ parameters/intermediates final, ESC [ [ x (Linux F-keys), ESC O x.
// kBroken: a byte that no sequence holds (a control, DEL or non-ASCII byte) came before the
// end; what came before it is dropped and the byte is a key of its own.
enum class Syntax { kIncomplete, kComplete, kNotEscape, kBroken };

bool BreaksSequence(unsigned char b) { return b < 0x20 || b >= 0x7F; }

Syntax EscapeSyntax(std::string_view p) {
  if (p.size() == 1) return Syntax::kIncomplete;
  const auto last = static_cast<unsigned char>(p.back());
  if (p[1] == 'O') {
    if (p.size() < 3) return Syntax::kIncomplete;
    return BreaksSequence(last) ? Syntax::kBroken : Syntax::kComplete;
  }
  if (p[1] != '[') return Syntax::kNotEscape;
  if (p.size() == 2) return Syntax::kIncomplete;
  if (p[2] == '[') {
    if (p.size() < 4 && !BreaksSequence(last)) return Syntax::kIncomplete;
    return BreaksSequence(last) ? Syntax::kBroken : Syntax::kComplete;
  }
  for (size_t i = 2; i < p.size(); ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (BreaksSequence(b)) return Syntax::kBroken;
    if (b >= 0x40 && b <= 0x7E) return Syntax::kComplete;
  }
  return Syntax::kIncomplete;
}

// ESC [ digits ; digits R: the terminal's answer to the cursor position query.
bool IsCursorReport(std::string_view p) {
  if (p.size() < 6 || p[1] != '[' || p.back() != 'R') return false;
  size_t i = 2, digits = 0;
  while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i, ++digits;
  if (digits == 0 || i >= p.size() || p[i] != ';') return false;
  ++i;
  digits = 0;
  while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i, ++digits;
  return digits > 0 && i + 1 == p.size();
}

// The start of such an answer: ESC [ digits, then ; and digits.
bool MayBecomeCursorReport(std::string_view p) {
  size_t i = 2, semicolons = 0;
  if (p.size() < 2 || p[1] != '[') return p.size() == 1;
  for (; i < p.size(); ++i) {
    if (p[i] == ';' && i > 2 && p[i - 1] != ';' && ++semicolons == 1) continue;
    if (p[i] < '0' || p[i] > '9') return false;
  }
  return true;
}

// Esc and one key at once, where that is an Alt key: its scan code, else 0. Not Esc twice:
// terminals send Alt with a cursor key as Esc and the key's sequence.
int AltKeyOf(const KeyDecoder& d, std::string_view p) {
  if (!d.alt_keys || p.size() != 2 || p[1] == kEsc) return 0;
  return AltScanCode(static_cast<unsigned char>(p[1]));
}

bool IsPrefixOfKnown(const KeyDecoder& d, std::string_view p) {
  auto it = d.sequences.lower_bound(p);
  return it != d.sequences.end() && it->first.size() > p.size() &&
         std::string_view(it->first).substr(0, p.size()) == p;
}

void EmitUtf8(std::string_view p, std::vector<int>& out) {
  size_t at = 0;
  const std::optional<char32_t> cp = NextUtf8(p, at);
  const int code = cp ? UnicodeToCp437(*cp) : -1;
  if (code >= 0) out.push_back(code);
}

void EmitByte(KeyDecoder& d, unsigned char b, std::vector<int>& out) {
  const bool after_cr = d.after_cr;
  d.after_cr = false;
  switch (b) {
    case 0:
      return;  // would read as an extended key
    case 3:
      out.push_back(d.stream ? kBreakCode : 3);
      return;
    case 13:
      d.after_cr = true;
      out.push_back(kKeyEnter);
      return;
    case 10:
      // Scripts end lines with LF, and type-ahead from before raw mode had CR turned into LF.
      if (!after_cr) out.push_back(kKeyEnter);
      return;
    case 127:
      out.push_back(kKeyBackspace);
      return;
    default:
      out.push_back(b);
  }
}

// The terminal's own string wins over a common form; its other cursor-mode form does not.
void AddTerminalKey(KeyDecoder& d, std::string seq, int scan_code) {
  d.sequences[seq] = scan_code;
  // Keypad-transmit and normal cursor mode differ only in ESC O x against ESC [ x.
  if (seq.size() == 3 && (seq[1] == 'O' || seq[1] == '[')) {
    seq[1] = seq[1] == 'O' ? '[' : 'O';
    d.sequences.emplace(seq, scan_code);
  }
}

// Some 500 sequences: a tenth of a millisecond at start, so only once a key comes.
void FillSequences(KeyDecoder& d) {
  if (d.filled) return;
  d.filled = true;
  AddCommonSequences(d);
  for (auto& [seq, scan] : d.terminal_keys) AddTerminalKey(d, std::move(seq), scan);
  d.terminal_keys.clear();
}

// Decides what the pending bytes are, if that can be told yet.
void Resolve(KeyDecoder& d, std::vector<int>& out) {
  std::string& p = d.pending;
  if (p.empty()) return;
  if (p[0] != kEsc) {  // a UTF-8 character
    const size_t need = static_cast<size_t>(Utf8Length(static_cast<unsigned char>(p[0])));
    if (p.size() < need) return;
    EmitUtf8(p, out);
    p.clear();
    return;
  }
  if (d.cursor_report_due && IsCursorReport(p)) {
    d.cursor_report_due = false;  // a late answer, not Shift-F3
    p.clear();
    return;
  }
  // No key is such a start, and an answer alone needs no table.
  if (d.cursor_report_due && MayBecomeCursorReport(p)) return;
  FillSequences(d);
  if (auto it = d.sequences.find(p); it != d.sequences.end()) {
    out.push_back(kExtendedKey);
    out.push_back(it->second);
    p.clear();
    return;
  }
  if (IsPrefixOfKnown(d, p)) return;
  switch (EscapeSyntax(p)) {
    case Syntax::kIncomplete:
      return;
    case Syntax::kComplete:
      p.clear();  // unknown: dropped whole
      return;
    case Syntax::kBroken: {
      const std::string last = p.substr(p.size() - 1);
      p.clear();
      FeedKeys(d, last, d.pending_since_ms, out);
      return;
    }
    case Syntax::kNotEscape: {
      if (const int alt = AltKeyOf(d, p); alt != 0) {
        p.clear();
        out.push_back(kExtendedKey);
        out.push_back(alt);
        return;
      }
      // Esc, then an ordinary byte (or another Esc) typed quickly after it.
      const std::string rest = p.substr(1);
      p.clear();
      out.push_back(kKeyEsc);
      FeedKeys(d, rest, d.pending_since_ms, out);
      return;
    }
  }
}

}  // namespace

KeyDecoder MakeKeyDecoder(bool stream, bool utf8) {
  KeyDecoder d;
  d.stream = stream;
  d.utf8 = utf8;
  return d;
}

void AddKeySequence(KeyDecoder& d, std::string_view sequence, int scan_code) {
  if (sequence.size() < 2 || sequence[0] != kEsc || scan_code == 0) return;
  if (d.filled) {
    AddTerminalKey(d, std::string(sequence), scan_code);
  } else {
    d.terminal_keys.emplace_back(sequence, scan_code);
  }
}

int ScanCodeOfCapability(std::string_view capname) {
  for (const CapScan& c : kCapabilities) {
    if (capname == c.name) return c.scan;
  }
  return 0;
}

const std::vector<std::string>& KeyCapabilityNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const CapScan& c : kCapabilities) v.emplace_back(c.name);
    return v;
  }();
  return names;
}

void FeedKeys(KeyDecoder& d, std::string_view bytes, int64_t now_ms, std::vector<int>& out) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::string& p = d.pending;
    if (!p.empty()) {
      if (p[0] != kEsc && (b & 0xC0) != 0x80) {
        p.clear();  // broken UTF-8: dropped, the byte starts afresh
      } else {
        p += static_cast<char>(b);
        Resolve(d, out);
        continue;
      }
    }
    if (b == kEsc || (d.utf8 && Utf8Length(b) > 1)) {
      p += static_cast<char>(b);
      d.pending_since_ms = now_ms;
      d.after_cr = false;
      continue;
    }
    if (d.utf8 && b >= 0x80) continue;  // stray UTF-8 byte
    EmitByte(d, b, out);
  }
}

void PollKeys(KeyDecoder& d, int64_t now_ms, std::vector<int>& out) {
  if (!d.pending.empty() && now_ms - d.pending_since_ms >= kEscWaitMs) FinishKeys(d, out);
}

void FinishKeys(KeyDecoder& d, std::vector<int>& out) {
  if (d.pending == std::string(1, kEsc)) out.push_back(kKeyEsc);
  // Alt-O and Alt-[ alone: the start of a sequence that never came.
  if (const int alt = AltKeyOf(d, d.pending); alt != 0) {
    out.push_back(kExtendedKey);
    out.push_back(alt);
  }
  d.pending.clear();  // anything longer is an unknown or broken sequence
}

int KeyWaitMs(const KeyDecoder& d, int64_t now_ms) {
  if (d.pending.empty()) return -1;
  return static_cast<int>(std::max<int64_t>(0, d.pending_since_ms + kEscWaitMs - now_ms));
}

void ResetKeys(KeyDecoder& d) {
  d.pending.clear();
  d.after_cr = false;
}

}  // namespace host
