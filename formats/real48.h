// The six-byte real of the label program's files: byte 0 the exponent (bias 129, 0 means 0),
// bytes 1..5 a 39-bit fraction, least significant byte first, and the sign in bit 7 of byte 5.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace formats {

using Real48 = std::array<uint8_t, 6>;

/// The exact value (a 39-bit fraction always fits a double).
double Real48ToDouble(const Real48& r);
/// The nearest representable value; 0 for values too small, the largest magnitude for values
/// too large.
Real48 DoubleToReal48(double value);
/// The six bytes at offset of a byte image.
Real48 Real48At(const uint8_t* image, size_t offset);
/// Stores the six bytes at offset of a byte image.
void PutReal48(uint8_t* image, size_t offset, const Real48& r);

/// To the nearest integer, halves away from zero; nullopt when it does not fit 32 bits.
std::optional<int32_t> RoundReal48(const Real48& r);
/// Toward zero; nullopt when it does not fit 32 bits.
std::optional<int32_t> TruncReal48(const Real48& r);
/// Fixed notation with `decimals` (0..6) decimals, no leading blanks, the last digit rounded
/// half away from zero: 1.50, 0.00, -2.13 (for -2.125).
std::string Real48Fixed(const Real48& r, int decimals);

}  // namespace formats
