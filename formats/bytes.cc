/*
 * Reads and writes 16-bit numbers, low byte first, and texts with a leading length byte at given
 * offsets in a byte image. The signed functions go through the unsigned ones, and GetText copies
 * what TextView finds. Offsets are not checked: the caller must provide two bytes for a number and
 * capacity + 1 for a text.
 */
#include "formats/bytes.h"

#include <algorithm>
#include <cstring>

namespace formats {

uint16_t GetU16(const uint8_t* image, size_t offset) {
  // Bytes 34h 12h give 1234h.
  return static_cast<uint16_t>(image[offset] | (image[offset + 1] << 8));
}

int16_t GetI16(const uint8_t* image, size_t offset) {
  return static_cast<int16_t>(GetU16(image, offset));
}

void PutU16(uint8_t* image, size_t offset, uint16_t value) {
  image[offset] = static_cast<uint8_t>(value & 0xFF);
  image[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutI16(uint8_t* image, size_t offset, int16_t value) {
  PutU16(image, offset, static_cast<uint16_t>(value));
}

std::string GetText(const uint8_t* image, size_t offset, size_t capacity) {
  return std::string(TextView(image, offset, capacity));
}

std::string_view TextView(const uint8_t* image, size_t offset, size_t capacity) {
  // A length byte larger than the field is cut to capacity, so the view stays inside the field. It
  // points into image and is valid only as long as image is.
  size_t length = std::min<size_t>(image[offset], capacity);
  return std::string_view(reinterpret_cast<const char*>(image + offset + 1), length);
}

void PutText(uint8_t* image, size_t offset, size_t capacity, std::string_view text) {
  size_t length = std::min(text.size(), capacity);
  // The length must fit one byte, so capacity may be at most 255.
  image[offset] = static_cast<uint8_t>(length);
  // Bytes after a shorter text keep their old contents.
  if (length > 0) std::memcpy(image + offset + 1, text.data(), length);
}

}  // namespace formats
