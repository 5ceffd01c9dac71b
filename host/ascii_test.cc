#include "host/ascii.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(Ascii, OnlyTheLettersAToZChangeCase) {
  EXPECT_EQ(UpperAscii('a'), 'A');
  EXPECT_EQ(UpperAscii('z'), 'Z');
  EXPECT_EQ(UpperAscii('{'), '{');
  EXPECT_EQ(UpperAscii(0x82), 0x82);    // é of the PC stays é
  EXPECT_EQ(UpperAscii(0x148), 0x148);  // an extended key's code
  EXPECT_EQ(LowerAscii('@'), '@');
  EXPECT_EQ(LowerAscii("QXINST.Dat\xC9"), "qxinst.dat\xC9");
  EXPECT_TRUE(SameIgnoringCase("PKUNZIP.EXE", "pkunzip.exe"));
  EXPECT_FALSE(SameIgnoringCase("\xC9", "\xE9"));  // É and é of Latin-1 are other bytes
  EXPECT_FALSE(SameIgnoringCase("[", "{"));
  EXPECT_FALSE(SameIgnoringCase("a", "ab"));
}

}  // namespace
}  // namespace host
