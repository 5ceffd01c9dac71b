#include "host/terminal/byte_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

ByteSet Taking(int lo, int hi, std::vector<int> more = {}) {
  ByteSet set{};
  for (int b = lo; b <= hi; ++b) set[b] = true;
  for (int b : more) set[b] = true;
  return set;
}

size_t Plainly(std::string_view text, size_t at, const ByteSet& in_run) {
  size_t end = at;
  while (end < text.size() && in_run[static_cast<uint8_t>(text[end])]) ++end;
  return end - at;
}

// Every way of finding a run ends it where a byte-by-byte look does: at the first byte it does
// not take, wherever that lies in a block, and past the bytes outside lo..hi it takes.
TEST(ByteRuns, EndWhereTheFirstByteNotTakenStands) {
  struct Rule {
    int lo, hi;
    ByteSet in_run;
  };
  const Rule rules[] = {
      {32, 126, Taking(32, 126, {7, 8, 10, 13})},     // a pipe's plain characters
      {14, 255, Taking(14, 255, {0, 1, 9, 11, 12})},  // glyphs between cursor moves
      {32, 255, Taking(32, 255)},                     // shown as they are by the line editor
  };
  uint32_t seed = 99;
  for (const Rule& r : rules) {
    for (int trial = 0; trial < 2000; ++trial) {
      seed = seed * 1664525u + 1013904223u;
      std::string text(seed % 80, 'a');
      // Mostly inside lo..hi; now and then a byte at the edges, taken or not.
      const int edges[] = {0, 1, 7, 8, 9, 10, 13, 14, 27, 31, 32, 126, 127, 128, 200, 255};
      for (char& c : text) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>((seed >> 24) % 6 == 0 ? edges[(seed >> 8) % std::size(edges)]
                                                    : r.lo + (seed >> 8) % (r.hi - r.lo + 1));
      }
      for (size_t at = 0; at <= text.size(); at += 1 + at % 7) {
        const size_t expected = Plainly(text, at, r.in_run);
        EXPECT_EQ(RunLengthByWords(text, at, r.lo, r.hi, r.in_run), expected) << trial;
#if defined(__SSE2__)
        EXPECT_EQ(RunLengthBySse2(text, at, r.lo, r.hi, r.in_run), expected) << trial;
#endif
        EXPECT_EQ(RunLength(text, at, r.lo, r.hi, r.in_run), expected) << trial;
      }
    }
  }
}

}  // namespace
}  // namespace host
