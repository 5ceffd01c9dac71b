// The serial link between qx-dosbox and its resident DOS code (qxscreen.asm), as bytes: the
// frames the DOS side sends and the messages it takes, encoded and decoded without touching the
// host, so that garbage and floods can be tried on them alone.
//
// A frame is A5h, its type, the payload's length (at most kMaxPayload), the payload, and two
// check bytes s1, s2 over type, length and payload (for each byte s1 += byte, s2 += s1, mod
// 256). A message to the DOS side is A5h, type, low, high and type ^ low ^ high ^ 5Ah.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dosbox {

constexpr unsigned char kFrameSync = 0xA5;
constexpr size_t kMaxPayload = 250;
constexpr size_t kSecretSize = 16;

/// Frame types (see qxscreen.asm for their payloads).
constexpr char kHelloFrame = 'H';
constexpr char kModeFrame = 'G';
constexpr char kCellsFrame = 'S';
constexpr char kCursorFrame = 'C';
constexpr char kKeysTakenFrame = 'A';
constexpr char kEndedFrame = 'E';

struct LinkFrame {
  char type = 0;
  std::string payload;
};

struct LinkDecoder {
  std::string pending;   // the start of a frame not yet whole
  uint64_t dropped = 0;  // bytes that began no good frame
  uint64_t good = 0;     // frames given out
};

/// Appends the whole frames among bytes to out. A byte that begins no good frame (noise between
/// frames, a length beyond kMaxPayload, a wrong check) is dropped, and the search goes on from
/// the next one; less than a frame's worth is ever kept.
void FeedLink(LinkDecoder& d, std::string_view bytes, std::vector<LinkFrame>& out);

/// The bytes pending have stalled (nothing came for a while): what looked like the start of a
/// long frame was not one. Its first byte is dropped and the search goes on.
void StallLink(LinkDecoder& d, std::vector<LinkFrame>& out);

/// A frame's bytes (for the DOS side's stand-ins in tests and benchmarks).
std::string FrameBytes(char type, std::string_view payload);
/// The hello frame with the run's secret: the first bytes of a connection that is trusted.
std::string HelloBytes(std::string_view secret);

/// How the first bytes of a connection compare with the hello it must begin with.
enum class HelloMatch { kSoFar, kShown, kWrong };
HelloMatch MatchHello(std::string_view expected, std::string_view got);

/// Messages to the DOS side: a key as the BIOS keeps it, and the request to send everything.
std::string KeyMessage(uint16_t key_word);
std::string ResyncMessage();

}  // namespace dosbox
