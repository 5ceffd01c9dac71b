/*
 * Converts between the six-byte real and double, and turns such reals into integers or decimal
 * text. Decoding is exact, while encoding rounds to 39 fraction bits and saturates at the ends of
 * the range. The integer and text functions decode first and then work on the floating-point
 * value, so the byte format matters only in the two conversions.
 */
#include "formats/real48.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace formats {
namespace {

constexpr int kBias = 129;
constexpr double kFractionScale = 549755813888.0;  // 2^39
// Also strips the sign, which shares byte 5 with the top seven bits of the fraction.
constexpr uint64_t kFractionMask = (uint64_t{1} << 39) - 1;

std::optional<int32_t> ToInt32(double value) {
  // Tested before the cast, because converting a double outside the range of int32_t is undefined.
  if (value < -2147483648.0 || value > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

double Real48ToDouble(const Real48& r) {
  if (r[0] == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | r[i];
  fraction &= kFractionMask;
  // The leading 1 is implied, not stored. For 3.0 the bytes are 0x82 and, last, 0x40: the fraction
  // is 2^38 / 2^39 = 0.5, and 1.5 * 2^(130 - 129) = 3.
  double magnitude = std::ldexp(1.0 + static_cast<double>(fraction) / kFractionScale, r[0] - kBias);
  return (r[5] & 0x80) ? -magnitude : magnitude;
}

Real48 DoubleToReal48(double value) {
  Real48 r{};
  if (value == 0.0 || std::isnan(value)) return r;
  bool negative = value < 0;
  int exponent = 0;
  double mantissa = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  // value = (2 * mantissa) * 2^(exponent - 1), with 2 * mantissa in [1, 2).
  int biased = exponent - 1 + kBias;
  uint64_t fraction = 0;
  // frexp gives no defined exponent for an infinity, so 256 is set to reach the saturation below.
  if (std::isinf(value)) {
    biased = 256;
  } else {
    fraction = static_cast<uint64_t>(std::round((2.0 * mantissa - 1.0) * kFractionScale));
    if (fraction > kFractionMask) {  // rounded up to the next power of two
      fraction = 0;
      ++biased;
    }
  }
  // Too small for exponent 1, the lowest that is not zero; the result is all zero bytes, without a
  // sign.
  if (biased <= 0) return r;
  if (biased > 255) {  // beyond the range: the largest magnitude
    biased = 255;
    fraction = kFractionMask;
  }
  r[0] = static_cast<uint8_t>(biased);
  for (int i = 1; i <= 5; ++i) {
    r[i] = static_cast<uint8_t>(fraction & 0xFF);
    fraction >>= 8;
  }
  if (negative) r[5] |= 0x80;
  return r;
}

Real48 Real48At(const uint8_t* image, size_t offset) {
  Real48 r;
  for (size_t i = 0; i < r.size(); ++i) r[i] = image[offset + i];
  return r;
}

void PutReal48(uint8_t* image, size_t offset, const Real48& r) {
  for (size_t i = 0; i < r.size(); ++i) image[offset + i] = r[i];
}

std::optional<int32_t> RoundReal48(const Real48& r) {
  return ToInt32(std::round(Real48ToDouble(r)));
}

std::optional<int32_t> TruncReal48(const Real48& r) {
  return ToInt32(std::trunc(Real48ToDouble(r)));
}

std::string Real48Fixed(const Real48& r, int decimals) {
  decimals = std::clamp(decimals, 0, 6);
  long double value = Real48ToDouble(r);
  char out[400];
  if (std::fabs(value) >= 1e15L) {  // beyond exact integer arithmetic: as printf has it
    std::snprintf(out, sizeof out, "%.*Lf", decimals, value);
    return out;
  }
  // The value has at most 40 significant bits, so scaling by up to 10^6 is exact here.
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  int64_t units = static_cast<int64_t>(std::llroundl(std::fabs(value) * scale));
  // The sign depends on the rounded result, so -0.001 with two decimals prints as 0.00, not -0.00.
  const char* sign = (value < 0 && units != 0) ? "-" : "";
  if (decimals == 0) {
    std::snprintf(out, sizeof out, "%s%" PRId64, sign, units);
  } else {
    // The remainder is padded with zeros to the number of decimals: 105 units at scale 100 print
    // as 1.05, not 1.5.
    std::snprintf(out, sizeof out, "%s%" PRId64 ".%0*" PRId64, sign, units / scale, decimals,
                  units % scale);
  }
  return out;
}

}  // namespace formats
