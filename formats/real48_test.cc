/*
 * Checks the six-byte real against known byte patterns, at the limits of its range, and in its
 * conversions to integers and text. Expected values are compared exactly, without a tolerance,
 * because decoding loses nothing. The integer and text tests build their input with
 * DoubleToReal48, so they rely on the encoding that the first tests establish.
 */
#include "formats/real48.h"

#include <gtest/gtest.h>

#include <cmath>

namespace formats {
namespace {

struct Example {
  Real48 bytes;
  double value;
};

TEST(Real48Test, ExamplesDecodeAndEncode) {
  // Each row is checked in both directions. For 100.0, exponent 0x87 means 2^6 and 0x48 a fraction
  // of 72/128, so 1.5625 * 64 = 100. The last two rows hold the smallest and the largest nonzero
  // fraction.
  const Example examples[] = {
      {{0x81, 0, 0, 0, 0, 0x00}, 1.0},
      {{0x82, 0, 0, 0, 0, 0x40}, 3.0},
      {{0x80, 0, 0, 0, 0, 0x00}, 0.5},
      {{0x81, 0, 0, 0, 0, 0x80}, -1.0},
      {{0x81, 0, 0, 0, 0, 0x40}, 1.5},
      {{0x7F, 0, 0, 0, 0, 0x00}, 0.25},
      {{0x87, 0, 0, 0, 0, 0x48}, 100.0},
      {{0x00, 0, 0, 0, 0, 0x00}, 0.0},
      {{0x81, 1, 0, 0, 0, 0x00}, 1.0 + std::ldexp(1.0, -39)},
      {{0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 2.0 - std::ldexp(1.0, -39)},
  };
  for (const Example& e : examples) {
    EXPECT_EQ(Real48ToDouble(e.bytes), e.value) << e.value;
    EXPECT_EQ(DoubleToReal48(e.value), e.bytes) << e.value;
  }
}

TEST(Real48Test, ExponentZeroIsZeroWhateverTheOtherBytes) {
  EXPECT_EQ(Real48ToDouble({0x00, 0x12, 0x34, 0x56, 0x78, 0xFF}), 0.0);
}

TEST(Real48Test, EncodingRoundsToTheNearestAndSaturates) {
  // 1 + 2^-40 lies halfway between two neighbours; 1 + 3 * 2^-41 rounds up.
  EXPECT_EQ(DoubleToReal48(1.0 + 3 * std::ldexp(1.0, -41)), (Real48{0x81, 1, 0, 0, 0, 0}));
  // Just below 2: the fraction rounds over into the next exponent.
  EXPECT_EQ(DoubleToReal48(2.0 - std::ldexp(1.0, -45)), (Real48{0x82, 0, 0, 0, 0, 0}));
  // The biased exponent would be -140 + 129 = -11, so the value becomes zero.
  EXPECT_EQ(DoubleToReal48(std::ldexp(1.0, -140)), (Real48{}));
  // Saturated values of opposite sign differ only in bit 7 of the last byte.
  EXPECT_EQ(DoubleToReal48(std::ldexp(1.0, 200)), (Real48{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
  EXPECT_EQ(DoubleToReal48(-std::ldexp(1.0, 200)), (Real48{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(Real48Test, RoundHalvesAwayFromZeroAndTruncTowardZero) {
  struct Case {
    double value;
    std::optional<int32_t> rounded, truncated;
  };
  // The .5 rows at the limits separate the two functions: 2147483647.5 rounds to 2147483648, which
  // does not fit, but truncates to a value that does.
  const Case cases[] = {
      {2.5, 3, 2},
      {-2.5, -3, -2},
      {2.375, 2, 2},
      {0.5, 1, 0},
      {-0.5, -1, 0},
      {-2.875, -3, -2},
      {2147483647.0, 2147483647, 2147483647},
      {2147483647.5, std::nullopt, 2147483647},
      {-2147483648.0, -2147483648, -2147483648},
      {-2147483648.5, std::nullopt, -2147483648},
      {4294967296.0, std::nullopt, std::nullopt},
      {-1e12, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Real48 r = DoubleToReal48(c.value);
    // Guards the table itself: a value that the six bytes cannot hold exactly would test a
    // different number from the one written.
    ASSERT_EQ(Real48ToDouble(r), c.value) << "not exact: " << c.value;
    EXPECT_EQ(RoundReal48(r), c.rounded) << c.value;
    EXPECT_EQ(TruncReal48(r), c.truncated) << c.value;
  }
}

TEST(Real48Test, ReadsAndStoresAtAnOffset) {
  uint8_t image[10] = {};
  PutReal48(image, 3, {0x82, 0, 0, 0, 0, 0x40});
  EXPECT_EQ(image[3], 0x82);
  EXPECT_EQ(image[8], 0x40);
  EXPECT_EQ(image[9], 0);
  EXPECT_EQ(Real48ToDouble(Real48At(image, 3)), 3.0);
}

TEST(Real48Test, FixedNotationRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 99.9951 carries into the integer part, and 2^70 is large enough to take the printf path.
  const Case cases[] = {
      {1.5, 2, "1.50"},
      {0.0, 2, "0.00"},
      {-2.125, 2, "-2.13"},
      {2.375, 2, "2.38"},
      {1.0 / 3, 2, "0.33"},
      {-0.001, 2, "0.00"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {99.9951, 2, "100.00"},
      {12345.0, 1, "12345.0"},
      {std::ldexp(1.0, 70), 2, "1180591620717411303424.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real48Fixed(DoubleToReal48(c.value), c.decimals), c.text) << c.value;
  }
}

}  // namespace
}  // namespace formats
