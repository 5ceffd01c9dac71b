// PC keyboard codes as the programs read them: an extended key arrives as the code 0 followed by
// its scan code on the next read.
#pragma once

namespace host {

constexpr int kExtendedKey = 0;
constexpr int kKeyCtrlC = 3;
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;

// Scan codes, delivered after a 0.
constexpr int kScanF1 = 0x3B;  // F1..F10 are 0x3B..0x44
constexpr int kScanF10 = 0x44;
constexpr int kScanHome = 0x47;
constexpr int kScanUp = 0x48;
constexpr int kScanPgUp = 0x49;
constexpr int kScanLeft = 0x4B;
constexpr int kScanCentre = 0x4C;  // keypad 5 without NumLock
constexpr int kScanRight = 0x4D;
constexpr int kScanEnd = 0x4F;
constexpr int kScanDown = 0x50;
constexpr int kScanPgDn = 0x51;
constexpr int kScanIns = 0x52;
constexpr int kScanDel = 0x53;
constexpr int kScanCtrlLeft = 0x73;
constexpr int kScanCtrlRight = 0x74;
constexpr int kScanCtrlEnd = 0x75;
constexpr int kScanCtrlPgDn = 0x76;
constexpr int kScanCtrlHome = 0x77;
constexpr int kScanCtrlPgUp = 0x84;
constexpr int kScanF11 = 0x85;
constexpr int kScanF12 = 0x86;

}  // namespace host
