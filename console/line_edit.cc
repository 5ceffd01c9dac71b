// The line editor. The screen shows the prompt and the text up to the cursor, nothing to its
// right: moving right writes the next character ("^" and code + 64 below 32), moving left
// writes BS blank BS (twice for a character shown in two cells).
//
// Extended keys: the console delivers one as the code 0 with its scan code waiting right
// behind it. Such a pair is read as if it were Esc followed by the scan-code character, so the
// arrow keys, Home, End, Ins, Del and their Ctrl forms go through ExtendedKeyMap, and keys the
// map does not know (Up, F1, ...) do nothing instead of typing their scan-code character. A 0
// with nothing waiting does nothing. Esc followed by a waiting key is mapped too, as a
// terminal's own Esc sequences would be.
#include "console/line_edit.h"

#include <algorithm>
#include <array>
#include <optional>

#include "host/terminal/byte_runs.h"
#include "host/terminal/keys.h"

namespace console {
namespace {

using host::kKeyBackspace, host::kKeyCtrlC, host::kKeyEnter, host::kKeyEsc;
constexpr int kCtrlA = 1, kCtrlB = 2, kCtrlD = 4, kCtrlF = 6, kCtrlG = 7, kCtrlJ = 10;
constexpr int kCtrlL = 12, kCtrlN = 14, kCtrlP = 16, kCtrlQ = 17, kCtrlR = 18, kCtrlS = 19;
constexpr int kCtrlT = 20, kCtrlU = 21, kCtrlV = 22, kCtrlX = 24, kCtrlY = 25, kDel = 127;
constexpr size_t kTextMax = 255;

bool IsEndKey(int key) {
  return key == kKeyCtrlC || key == kCtrlJ || key == kKeyEnter || key == kCtrlN || key == kKeyEsc;
}

bool IsWordChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The characters shown as they are; the others as "^" and a letter.
constexpr host::ByteSet kPlain = [] {
  host::ByteSet table{};
  for (int c = 32; c < 256; ++c) table[c] = true;
  return table;
}();

// One call's working state.
struct Edit {
  host::Console& con;
  std::string text;
  size_t cursor = 0;

  unsigned char At(size_t i) const { return static_cast<unsigned char>(text[i]); }
  bool AtEnd() const { return cursor >= text.size(); }
  // The character right of the cursor (there must be one).
  unsigned char Right() const { return At(cursor); }
  // The character left of the cursor (there must be one).
  unsigned char Left() const { return At(cursor - 1); }

  // How the character left of the cursor is shown.
  void AppendShown(std::string& shown) const {
    unsigned char c = Left();
    if (c < 32) {
      shown += '^';
      shown += static_cast<char>(c + 64);
    } else {
      shown += static_cast<char>(c);
    }
  }
  void MoveRight() {
    if (AtEnd()) return;
    ++cursor;
    std::string shown;
    AppendShown(shown);
    con.Write(shown);
  }
  void MoveLeft() {
    if (cursor == 0) return;
    con.Write(Left() < 32 ? "\b \b\b \b" : "\b \b");
    --cursor;
  }
  void ToStart() {
    while (cursor > 0) MoveLeft();
  }
  // In one write, runs of plain characters at once: the default is shown this way for every
  // field of every batch.
  void ToEnd() {
    std::string shown;
    while (!AtEnd()) {
      const size_t plain = host::RunLength(text, cursor, 32, 255, kPlain);
      shown.append(text, cursor, plain);
      cursor += plain;
      if (AtEnd()) break;
      ++cursor;
      AppendShown(shown);
    }
    if (!shown.empty()) con.Write(shown);
  }
  void WordLeft() {
    while (cursor > 0 && !IsWordChar(Left())) MoveLeft();
    MoveLeft();
    while (cursor > 0 && IsWordChar(Left())) MoveLeft();
  }
  void WordRight() {
    MoveRight();
    while (!AtEnd() && IsWordChar(Right())) MoveRight();
    while (!AtEnd() && !IsWordChar(Right())) MoveRight();
  }
  void RightUntil(int c) {
    MoveRight();
    while (!AtEnd() && Right() != c) MoveRight();
  }
  void Put(int key, bool insert) {
    char c = static_cast<char>(key);
    if (insert) {
      text.insert(cursor, 1, c);
      if (text.size() > kTextMax) text.resize(kTextMax);
    } else if (AtEnd()) {
      text.push_back(c);
    } else {
      text[cursor] = c;
    }
    MoveRight();
  }
};

// The scan code of an extended key whose 0 was just read, or 0 when nothing waits.
int ReadScanCode(host::Console& con) { return con.KeyPressed() ? con.ReadKey() : 0; }

// A key from the keyboard, with an extended key (0 or Esc and a waiting character) mapped. An
// extended key waiting right behind an Esc is taken whole, so that its scan code is never
// typed as a letter.
int ReadEditKey(host::Console& con) {
  int key = con.ReadKey();
  if ((key != 0 && key != kKeyEsc) || !con.KeyPressed()) return key;
  int next = con.ReadKey();
  if (key == kKeyEsc && next == 0) next = ReadScanCode(con);
  return ExtendedKeyMap(next);
}

}  // namespace

CharSet CharRange(int lo, int hi) {
  lo = std::max(lo, 0);
  hi = std::min(hi, 255);
  if (lo > hi) return {};
  CharSet set;
  set.set();  // all 256, then only lo..hi kept (asked for every field of every batch)
  set >>= 255 - (hi - lo);
  return set <<= lo;
}

CharSet LineChars127() {
  CharSet set = CharRange(0, 127);
  set.reset('\r').reset('\n').reset(26);
  return set;
}

CharSet LineChars255() {
  CharSet set = CharRange(0, 255);
  set.reset('\r').reset('\n').reset(26);
  return set;
}

int ExtendedKeyMap(int scan_char) {
  switch (scan_char) {
    case 's':
      return kCtrlA;  // Ctrl-Left
    case 'M':
      return kCtrlD;  // Right
    case 't':
      return kCtrlF;  // Ctrl-Right
    case 'S':
      return kCtrlG;  // Del
    case 'G':
      return kCtrlQ;  // Home
    case 'O':
      return kCtrlR;  // End
    case 'K':
      return kCtrlS;  // Left
    case 'u':
      return kCtrlT;  // Ctrl-End
    case 'R':
      return kCtrlV;  // Ins
    case 'w':
      return kCtrlX;  // Ctrl-Home
    default:
      return 0;
  }
}

std::string LineEdit(host::Console& con, EditorState& ed, std::string_view prompt,
                     std::string_view default_text, const CharSet& allowed, int max_len) {
  size_t limit = static_cast<size_t>(std::clamp(max_len, 0, static_cast<int>(kTextMax)));
  con.Write(prompt);
  // What Ctrl-U brings back: the default, until Ctrl-B makes the text so far the default.
  std::string_view restore = default_text.substr(0, kTextMax);
  std::string made_default;
  Edit e{con, std::string(default_text.substr(0, limit))};
  int key = 0;
  for (int count = 1;; ++count) {
    key = (count == 1 && ed.ShowDefaultFirst) ? kCtrlR : ReadEditKey(con);
    bool insertable = false;
    switch (key) {
      case 0:
        break;
      case kCtrlA:
        e.WordLeft();
        break;
      case kCtrlB:
        made_default = e.text;
        restore = made_default;
        break;
      case kCtrlD:
        e.MoveRight();
        break;
      case kCtrlF:
        e.WordRight();
        break;
      case kCtrlG:
        if (!e.AtEnd()) e.text.erase(e.cursor, 1);
        break;
      case kKeyBackspace:
      case kDel:
        if (e.cursor > 0) {
          e.MoveLeft();
          e.text.erase(e.cursor, 1);
        }
        break;
      case kCtrlJ:
      case kCtrlN:
      case kCtrlR:
        e.ToEnd();
        break;
      case kCtrlL: {
        int c = con.ReadKey();
        if (c == 0) ReadScanCode(con);  // an extended key: no character to look for but 0
        e.RightUntil(c);
        break;
      }
      case kCtrlP:
        key = con.ReadKey();
        insertable = true;
        break;
      case kCtrlQ:
        e.ToStart();
        break;
      case kCtrlS:
        e.MoveLeft();
        break;
      case kCtrlT:
        e.text.resize(e.cursor);
        break;
      case kCtrlU:
        e.ToStart();
        e.text = restore;
        break;
      case kCtrlV:
        ed.InsertMode = !ed.InsertMode;
        break;
      case kCtrlX:
        while (e.cursor > 0) {
          e.MoveLeft();
          e.text.erase(e.cursor, 1);
        }
        break;
      case kCtrlY:
        e.ToStart();
        e.text.clear();
        break;
      default:
        insertable = !IsEndKey(key);
        break;
    }
    if (ed.ShowDefaultFirst && count == 2 && insertable) {
      e.ToStart();
      e.text.clear();
    }
    if (insertable && e.cursor < limit && key >= 0 && key < 256 && allowed.test(key)) {
      e.Put(key, ed.InsertMode);
    }
    if (IsEndKey(key) && !insertable) break;
  }
  ed.LastKey = key;
  if (e.text.size() > limit) e.text.resize(limit);
  return e.text;
}

std::optional<int64_t> ConvertNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  __int128 value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<__int128>(INT64_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT64_MAX || value < INT64_MIN) return std::nullopt;
  return static_cast<int64_t>(value);
}

int16_t NumberEntry(host::Console& con, EditorState& ed, std::string_view prompt,
                    int16_t default_number, int max_len) {
  std::string default_text = default_number == 0 ? "" : std::to_string(default_number);
  CharSet digits = CharRange('0', '9');
  digits.set('-');
  std::string entry = LineEdit(con, ed, prompt, default_text, digits, max_len);
  if (entry.empty()) {
    ed.LastKey = kKeyEsc;
    return 0;
  }
  std::optional<int64_t> value = ConvertNumber(entry);
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return default_number;
  // Only the low 16 bits are kept, as the programs always have.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(*value)));
}

}  // namespace console
