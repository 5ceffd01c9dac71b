#include "qxinst/window_format.h"

#include <gtest/gtest.h>

namespace qxinst {
namespace {

TEST(AttributeMap, CodesThroughTheColourTable) {
  ColourTable marked = kColourDisplayTable;
  SlotAttr(marked, 3) |= kBlinkBit;  // the editor's selection mark
  ColourTable high = kColourDisplayTable;
  SlotCode(high, 9) = 0x81;  // a code of 128 or more: overwritten by the blink half
  SlotAttr(high, 9) = 0x4E;
  ColourTable twice = kColourDisplayTable;
  SlotCode(twice, 10) = 0x31;  // a later slot with the same code wins
  SlotAttr(twice, 10) = 0x2C;
  ColourTable zero = kColourDisplayTable;
  SlotCode(zero, 16) = 0x05;  // code 0 is named by no slot now...
  SlotAttr(zero, 16) = 0x06;
  for (int i = 8; i <= 15; ++i) SlotCode(zero, i) = 0x05;
  struct Case {
    const char* what;
    const ColourTable* colours;
    int code;
    int drawn;
  } cases[] = {
      {"slot 3", &kColourDisplayTable, 0x31, 0x1B},
      {"slot 3 blinking code", &kColourDisplayTable, 0xB1, 0x9B},
      {"no slot names it", &kColourDisplayTable, 0x07, 0x07},
      {"no slot names it, blink half", &kColourDisplayTable, 0x87, 0x07 | 0x80},
      {"empty slots set code 0", &kColourDisplayTable, 0x00, 0x00},
      {"slot 7", &kColourDisplayTable, 0x3F, 0x1F},
      {"marked slot 3 blinks", &marked, 0x31, 0x9B},
      {"marked slot 3, blink code steady", &marked, 0xB1, 0x1B},
      {"code 128 or more has no effect", &high, 0x81, 0x81},
      {"its low half is untouched", &high, 0x01, 0x01},
      {"later slot wins", &twice, 0x31, 0x2C},
      {"code 0 unnamed", &zero, 0x00, 0x00},
      {"slot 16", &zero, 0x05, 0x06},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeAttributeMap(*c.colours)[c.code], c.drawn) << c.what;
  }
}

TEST(RecolourWindow, OnlyAttributeBytesChange) {
  const WindowImage image = {2, 1, 5, 6, 'A', 0x31, 'B', 0x07, 0xEE};
  WindowImage target(image.size(), 0xEE);
  RecolourWindow(MakeAttributeMap(kColourDisplayTable), image, target);
  EXPECT_EQ(target, (WindowImage{2, 1, 5, 6, 'A', 0x1B, 'B', 0x07, 0xEE}));
}

}  // namespace
}  // namespace qxinst
