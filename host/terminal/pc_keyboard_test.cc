/*
 * Holds PcKeyWord and AltScanCode to tables of expected values, one test for each function. Both
 * tests loop with EXPECT_EQ, so a wrong entry is reported with its code in decimal and the later
 * entries still run.
 */
#include "host/terminal/pc_keyboard.h"

#include <gtest/gtest.h>

#include "host/terminal/keys.h"

namespace host {
namespace {

TEST(PcKeyboard, KeyWordsAsTheBiosKeepsThem) {
  struct Case {
    int code;
    bool extended;
    // Scan code in the high byte, character in the low: 'm' is the eighth key of the row that
    // starts at 0x2B, so 0x32 and 0x6D. Extended entries have a low byte of 0.
    uint16_t word;
  };
  // Ctrl with a letter finds its key through 'a' + code - 1: 26 gives 'z', scan code 0x2C, hence
  // 0x2C1A. The entries 0 and 256 lie just outside the accepted range.
  const Case cases[] = {
      {'a', false, 0x1E61},
      {'A', false, 0x1E41},
      {'q', false, 0x1071},
      {'m', false, 0x326D},
      {'1', false, 0x0231},
      {'!', false, 0x0221},
      {'0', false, 0x0B30},
      {')', false, 0x0B29},
      {'-', false, 0x0C2D},
      {'_', false, 0x0C5F},
      {'=', false, 0x0D3D},
      {'[', false, 0x1A5B},
      {'}', false, 0x1B7D},
      {';', false, 0x273B},
      {'"', false, 0x2822},
      {'`', false, 0x2960},
      {'\\', false, 0x2B5C},
      {'|', false, 0x2B7C},
      {'<', false, 0x333C},
      {'?', false, 0x353F},
      {' ', false, 0x3920},
      {kKeyEnter, false, 0x1C0D},
      {kKeyEsc, false, 0x011B},
      {kKeyBackspace, false, 0x0E08},
      {9, false, 0x0F09},
      {kKeyCtrlC, false, 0x2E03},
      {1, false, 0x1E01},
      {26, false, 0x2C1A},
      {28, false, 0x2B1C},
      {29, false, 0x1B1D},
      {30, false, 0x071E},
      {31, false, 0x0C1F},
      {127, false, 0x0E7F},
      // What no key types alone: as Alt and the keypad digits give it.
      {0x82, false, 0x0082},
      {0x9C, false, 0x009C},
      {0xE1, false, 0x00E1},
      {kScanUp, true, 0x4800},
      {kScanF1, true, 0x3B00},
      {kScanF11, true, 0x8500},
      {kScanF12, true, 0x8600},
      {kScanCtrlLeft, true, 0x7300},
      {0x0F, true, 0x0F00},
      {0, false, 0},
      {256, false, 0},
      {0, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcKeyWord(c.code, c.extended), c.word) << c.code << (c.extended ? " extended" : "");
  }
}

TEST(PcKeyboard, AltCodes) {
  // A digit and its shifted character share a key, so '1' and '!' both give 0x76 + 0x02 = 0x78;
  // '[' is outside 0x02 to 0x0D and keeps 0x1A.
  const std::pair<int, int> cases[] = {
      {'a', 0x1E},  {'Z', 0x2C},       {'p', 0x19},           {'1', 0x78},
      {'9', 0x80},  {'0', 0x81},       {'!', 0x78},           {'-', 0x82},
      {'=', 0x83},  {'[', 0x1A},       {']', 0x1B},           {';', 0x27},
      {'\'', 0x28}, {'`', 0x29},       {'\\', 0x2B},          {',', 0x33},
      {'.', 0x34},  {'/', 0x35},       {kKeyBackspace, 0x0E}, {127, 0x0E},
      {9, 0xA5},    {kKeyEnter, 0x1C}, {kKeyEsc, 0x01},       {' ', 0},
      {1, 0},       {0x82, 0},
  };
  for (const auto& [ch, scan] : cases) EXPECT_EQ(AltScanCode(ch), scan) << ch;
}

}  // namespace
}  // namespace host
