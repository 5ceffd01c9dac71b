// Runs of bytes of one kind in a text, found eight bytes at a time: the pipe's output passes
// over tens of kilobytes of plain characters per batch.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace host {

/// The length of the run of bytes from `at` on that `in_run` takes. Eight bytes that all lie
/// in lo..hi (all of which in_run must take; lo at most 128, hi at least 127) are passed over
/// at once; eight that do not are looked at one by one, and the run goes on after them.
inline size_t RunLength(std::string_view text, size_t at, uint8_t lo, uint8_t hi,
                        const std::array<bool, 256>& in_run) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  size_t end = at;
  for (uint64_t x; end + 8 <= text.size(); end += 8) {
    std::memcpy(&x, text.data() + end, 8);
    const uint64_t below = (x - kOnes * lo) & ~x & kHighs;
    const uint64_t above = hi >= 255 ? 0 : ((x + kOnes * (127 - hi)) | x) & kHighs;
    if ((below | above) == 0) continue;
    for (size_t k = 0; k < 8; ++k)
      if (!in_run[static_cast<uint8_t>(text[end + k])]) return end + k - at;
  }
  while (end < text.size() && in_run[static_cast<uint8_t>(text[end])]) ++end;
  return end - at;
}

}  // namespace host
