// Little-endian integers and length-prefixed texts at explicit offsets of a byte image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

uint16_t GetU16(const uint8_t* image, size_t offset);
int16_t GetI16(const uint8_t* image, size_t offset);
void PutU16(uint8_t* image, size_t offset, uint16_t value);
void PutI16(uint8_t* image, size_t offset, int16_t value);

/// The text of a length-prefixed text of capacity `capacity` (a length byte above the capacity
/// is taken as the capacity).
std::string GetText(const uint8_t* image, size_t offset, size_t capacity);
/// The same text where it lies in the image, for as long as the image is not changed.
std::string_view TextView(const uint8_t* image, size_t offset, size_t capacity);
/// Stores the first `capacity` characters of text and its length; the bytes after the text are
/// left as they were.
void PutText(uint8_t* image, size_t offset, size_t capacity, std::string_view text);

}  // namespace formats
