// The PC keyboard's key words: what the BIOS keeps in its keyboard buffer (and int 16h gives) for
// a key, scan code in the high byte and character in the low, as a US keyboard makes them.
#pragma once

#include <cstdint>

namespace host {

/// The key word for a key code as the programs read it (keys.h): a character 1-255, or a scan
/// code after the extended key 0 (extended = true). A character no key makes alone (é, £) comes
/// as the PC's Alt and keypad digits give it: scan code 0. 0 for a code no key gives.
uint16_t PcKeyWord(int code, bool extended = false);

/// The scan code of Alt with the key that types ch (a letter in either case, a digit, - = [ ]
/// ; ' ` \ , . / and Backspace, Tab, Enter, Esc, space), as the BIOS gives it; 0 for none.
int AltScanCode(int ch);

}  // namespace host
