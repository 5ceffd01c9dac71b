/*
 * Turns a byte stream into checked frames, and builds frames and five-byte messages. LinkDecoder
 * carries the unfinished tail from one FeedLink call to the next, so each stream needs its own
 * decoder and must be fed in order. StallLink is for when that tail stops growing. CheckBytes
 * serves both FrameBytes and FeedLink, so the two agree on the check.
 */
#include "tools/qx-dosbox/screen_link.h"

#include <algorithm>
#include <utility>

namespace dosbox {
namespace {

constexpr size_t kHeader = 3;   // sync, type, length
constexpr size_t kTrailer = 2;  // s1, s2

// s1, s2 over bytes.
std::pair<uint8_t, uint8_t> CheckBytes(std::string_view bytes) {
  uint8_t s1 = 0, s2 = 0;
  // s2 sums the running s1, so it depends on byte order. 'E' with length 0 gives s1 = 45h, 45h and
  // s2 = 45h, 8Ah.
  for (char c : bytes) {
    s1 = static_cast<uint8_t>(s1 + static_cast<uint8_t>(c));
    s2 = static_cast<uint8_t>(s2 + s1);
  }
  return {s1, s2};
}

std::string Message(char type, uint8_t low, uint8_t high) {
  const auto t = static_cast<uint8_t>(type);
  return std::string{static_cast<char>(kFrameSync), type, static_cast<char>(low),
                     static_cast<char>(high), static_cast<char>(t ^ low ^ high ^ 0x5A)};
}

}  // namespace

void FeedLink(LinkDecoder& d, std::string_view bytes, std::vector<LinkFrame>& out) {
  d.pending.append(bytes);
  const std::string& p = d.pending;
  size_t at = 0;
  while (at < p.size()) {
    if (static_cast<unsigned char>(p[at]) != kFrameSync) {
      ++at;
      ++d.dropped;
      continue;
    }
    if (p.size() - at < kHeader) break;
    const size_t length = static_cast<unsigned char>(p[at + 2]);
    if (length > kMaxPayload) {
      ++at;
      ++d.dropped;
      continue;
    }
    // A false start with a large length can hold good frames back here until enough bytes come.
    if (p.size() - at < kHeader + length + kTrailer) break;
    const std::string_view body(p.data() + at + 1, 2 + length);
    const auto [s1, s2] = CheckBytes(body);
    if (static_cast<uint8_t>(p[at + kHeader + length]) != s1 ||
        static_cast<uint8_t>(p[at + kHeader + length + 1]) != s2) {
      // Only the sync byte goes: a real frame may begin inside the rejected bytes.
      ++at;
      ++d.dropped;
      continue;
    }
    out.push_back(LinkFrame{p[at + 1], std::string(body.substr(2))});
    ++d.good;
    at += kHeader + length + kTrailer;
  }
  d.pending.erase(0, at);
}

void StallLink(LinkDecoder& d, std::vector<LinkFrame>& out) {
  if (d.pending.empty()) return;
  // Copied first, since FeedLink appends to the same pending.
  const std::string rest = d.pending.substr(1);
  d.pending.clear();
  ++d.dropped;
  FeedLink(d, rest, out);
}

std::string FrameBytes(char type, std::string_view payload) {
  // A longer payload is cut silently, so its length fits one byte and FeedLink accepts it.
  payload = payload.substr(0, kMaxPayload);
  std::string body{type, static_cast<char>(payload.size())};
  body += payload;
  const auto [s1, s2] = CheckBytes(body);
  return static_cast<char>(kFrameSync) + body + static_cast<char>(s1) + static_cast<char>(s2);
}

std::string HelloBytes(std::string_view secret) {
  return FrameBytes(kHelloFrame, std::string(1, '\x01') + std::string(secret));
}

HelloMatch MatchHello(std::string_view expected, std::string_view got) {
  // got must be everything received since the connection began, not just the latest bytes.
  const size_t n = std::min(expected.size(), got.size());
  if (expected.substr(0, n) != got.substr(0, n)) return HelloMatch::kWrong;
  return n == expected.size() ? HelloMatch::kShown : HelloMatch::kSoFar;
}

std::string KeyMessage(uint16_t key_word) {
  return Message('K', static_cast<uint8_t>(key_word & 0xFF), static_cast<uint8_t>(key_word >> 8));
}

std::string ResyncMessage() { return Message('R', 0, 0); }

}  // namespace dosbox
