// Runs of bytes of one kind in a text, found sixteen or eight bytes at a time: the pipe's
// output passes over tens of kilobytes of plain characters per batch.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

using ByteSet = std::array<bool, 256>;

namespace byte_runs {

// Whether in_run takes all n bytes from at.
inline bool TakesAll(std::string_view text, size_t at, size_t n, const ByteSet& in_run) {
  for (size_t k = 0; k < n; ++k)
    if (!in_run[static_cast<uint8_t>(text[at + k])]) return false;
  return true;
}

// The run's end from `end` on, byte by byte.
inline size_t Finish(std::string_view text, size_t end, const ByteSet& in_run) {
  while (end < text.size() && in_run[static_cast<uint8_t>(text[end])]) ++end;
  return end;
}

}  // namespace byte_runs

/// RunLength eight bytes at a time, on any machine (lo at most 128, hi at least 127).
inline size_t RunLengthByWords(std::string_view text, size_t at, uint8_t lo, uint8_t hi,
                               const ByteSet& in_run) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  size_t end = at;
  for (uint64_t x; end + 8 <= text.size(); end += 8) {
    std::memcpy(&x, text.data() + end, 8);
    const uint64_t below = (x - kOnes * lo) & ~x & kHighs;
    const uint64_t above = hi >= 255 ? 0 : ((x + kOnes * (127 - hi)) | x) & kHighs;
    if ((below | above) != 0 && !byte_runs::TakesAll(text, end, 8, in_run)) break;
  }
  return byte_runs::Finish(text, end, in_run) - at;
}

#if defined(__SSE2__)
/// RunLength sixteen bytes at a time.
inline size_t RunLengthBySse2(std::string_view text, size_t at, uint8_t lo, uint8_t hi,
                              const ByteSet& in_run) {
  const __m128i low = _mm_set1_epi8(static_cast<char>(lo));
  const __m128i span = _mm_set1_epi8(static_cast<char>(hi - lo));
  size_t end = at;
  for (; end + 16 <= text.size(); end += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + end));
    // A byte lies in lo..hi when its distance above lo is at most hi - lo.
    const __m128i inside = _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(x, low), span), span);
    if (_mm_movemask_epi8(inside) != 0xFFFF && !byte_runs::TakesAll(text, end, 16, in_run)) break;
  }
  return byte_runs::Finish(text, end, in_run) - at;
}
#endif

/// The length of the run of bytes from `at` on that `in_run` takes. Blocks of bytes that all
/// lie in lo..hi (all of which in_run must take; lo at most 128, hi at least 127) are passed
/// over at once; a block that does not is looked at byte by byte, and the run goes on after it.
inline size_t RunLength(std::string_view text, size_t at, uint8_t lo, uint8_t hi,
                        const ByteSet& in_run) {
#if defined(__SSE2__)
  return RunLengthBySse2(text, at, lo, hi, in_run);
#else
  return RunLengthByWords(text, at, lo, hi, in_run);
#endif
}

}  // namespace host
