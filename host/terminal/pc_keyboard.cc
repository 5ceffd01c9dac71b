#include "host/terminal/pc_keyboard.h"

#include <array>
#include <string_view>

#include "host/terminal/keys.h"

namespace host {
namespace {

// The keys of a US keyboard's main block, in scan code order from 02h, with the characters
// they type unshifted and shifted.
struct KeyRow {
  int first_scan;
  std::string_view plain, shifted;
};
constexpr KeyRow kRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// The scan code of the key that types ch (either shift), 0 for none.
int ScanOfChar(int ch) {
  if (ch == ' ') return 0x39;
  for (const KeyRow& row : kRows) {
    for (size_t i = 0; i < row.plain.size(); ++i) {
      if (row.plain[i] == ch || row.shifted[i] == ch) return row.first_scan + static_cast<int>(i);
    }
  }
  return 0;
}

// Control codes: the keys with their own codes, then Ctrl with a letter or with \ ] 6 -.
uint16_t ControlKeyWord(int code) {
  switch (code) {
    case kKeyBackspace:
      return 0x0E08;
    case 9:
      return 0x0F09;
    case 10:
      return 0x1C0A;  // Ctrl-Enter
    case kKeyEnter:
      return 0x1C0D;
    case kKeyEsc:
      return 0x011B;
    case 28:
      return 0x2B1C;
    case 29:
      return 0x1B1D;
    case 30:
      return 0x071E;
    case 31:
      return 0x0C1F;
    default:
      return static_cast<uint16_t>(ScanOfChar('a' + code - 1) << 8 | code);
  }
}

}  // namespace

uint16_t PcKeyWord(int code, bool extended) {
  if (extended) return code > 0 && code < 256 ? static_cast<uint16_t>(code << 8) : 0;
  if (code <= 0 || code > 255) return 0;
  if (code < 32) return ControlKeyWord(code);
  if (code == 127) return 0x0E7F;  // Ctrl-Backspace
  return static_cast<uint16_t>(ScanOfChar(code) << 8 | code);
}

int AltScanCode(int ch) {
  switch (ch) {
    case kKeyBackspace:
    case 127:
      return 0x0E;
    case 9:
      return 0xA5;
    case kKeyEnter:
      return 0x1C;
    case kKeyEsc:
      return 0x01;
    default:
      break;
  }
  const int scan = ch > 32 && ch < 127 ? ScanOfChar(ch) : 0;
  // Digits, - and = have Alt codes of their own; letters and punctuation keep the key's code.
  if (scan >= 0x02 && scan <= 0x0D) return 0x76 + scan;
  return scan;
}

}  // namespace host
