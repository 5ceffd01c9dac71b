/*
 * Pins the byte layout of integers and texts on small arrays, comparing whole images after a write
 * so that a stray byte shows.
 */
#include "formats/bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace formats {
namespace {

TEST(BytesTest, SixteenBitIntegersAreLittleEndian) {
  std::array<uint8_t, 4> image = {0x34, 0x12, 0xFE, 0xFF};
  EXPECT_EQ(GetU16(image.data(), 0), 0x1234);
  // The bytes FE FF make 0xFFFE, which is 65534 unsigned and -2 signed.
  EXPECT_EQ(GetI16(image.data(), 2), -2);
  EXPECT_EQ(GetU16(image.data(), 2), 0xFFFE);
  PutI16(image.data(), 0, -32768);
  PutU16(image.data(), 2, 0xABCD);
  // -32768 is 0x8000, so its low byte 00 comes first.
  EXPECT_EQ(image, (std::array<uint8_t, 4>{0x00, 0x80, 0xCD, 0xAB}));
}

TEST(BytesTest, TextReadsItsLengthLimitedToTheCapacity) {
  std::array<uint8_t, 6> image = {3, 'A', 'B', 'C', 'D', 'E'};
  EXPECT_EQ(GetText(image.data(), 0, 5), "ABC");
  image[0] = 200;  // a length byte above the capacity
  EXPECT_EQ(GetText(image.data(), 0, 5), "ABCDE");
  image[0] = 0;
  EXPECT_EQ(GetText(image.data(), 0, 5), "");
}

TEST(BytesTest, PutTextKeepsTheBytesAfterTheText) {
  // 0xEE lies just past the field of one length byte and five characters, so an overrun would
  // change it.
  std::array<uint8_t, 7> image = {5, 'v', 'w', 'x', 'y', 'z', 0xEE};
  PutText(image.data(), 0, 5, "AB");
  EXPECT_EQ(image, (std::array<uint8_t, 7>{2, 'A', 'B', 'x', 'y', 'z', 0xEE}));
  PutText(image.data(), 0, 5, "LONGER TEXT");
  EXPECT_EQ(image, (std::array<uint8_t, 7>{5, 'L', 'O', 'N', 'G', 'E', 0xEE}));
}

}  // namespace
}  // namespace formats
