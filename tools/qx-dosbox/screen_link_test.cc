/*
 * Tests the encoders against the decoder, and both against bytes written out by hand. Frames are
 * fed split at each position, after garbage, and by chance within a random flood. Each split and
 * each garbage case gets a fresh LinkDecoder, so that pending bytes and counts do not carry over.
 */
#include "tools/qx-dosbox/screen_link.h"

#include <gtest/gtest.h>

#include <random>

namespace dosbox {
namespace {

std::vector<LinkFrame> Decode(LinkDecoder& d, std::string_view bytes) {
  std::vector<LinkFrame> out;
  FeedLink(d, bytes, out);
  return out;
}

std::string Types(const std::vector<LinkFrame>& frames) {
  std::string t;
  for (const LinkFrame& f : frames) t += f.type;
  return t;
}

TEST(ScreenLink, FramesComeOutWholeHoweverTheBytesArrive) {
  // The size keeps the zero byte in the string. The literal is broken before B, which \x1f would
  // otherwise take in as another hex digit.
  const std::string payload = std::string("\x05\x00", 2) +
                              "A\x1f"
                              "B\x70";
  const std::string bytes = FrameBytes(kModeFrame, std::string("\x03\x50\x19\x01", 4)) +
                            FrameBytes(kCellsFrame, payload) + FrameBytes(kEndedFrame, "");
  // The DOS side's own check bytes for a known frame: 'E', length 0.
  EXPECT_EQ(FrameBytes(kEndedFrame, ""), std::string("\xa5"
                                                     "E\x00"
                                                     "E\x8a",
                                                     5));
  // The frames take 9 + 11 + 5 = 25 bytes, so there are 26 splits, with an empty part at either
  // end.
  for (size_t split = 0; split <= bytes.size(); ++split) {
    LinkDecoder d;
    std::vector<LinkFrame> frames = Decode(d, bytes.substr(0, split));
    for (LinkFrame& f : Decode(d, bytes.substr(split))) frames.push_back(std::move(f));
    ASSERT_EQ(Types(frames), "GSE") << split;
    EXPECT_EQ(frames[1].payload, payload);
    EXPECT_TRUE(d.pending.empty());
    EXPECT_EQ(d.dropped, 0u);
  }
}

TEST(ScreenLink, GarbageIsDroppedAndTheNextGoodFrameFound) {
  const std::string good = FrameBytes(kCursorFrame, std::string("\x01\x02\x06\x07", 4));
  std::string bad_check = good;
  // Offset 4 is the second payload byte, after 3 bytes of header: the length stays right and only
  // the check fails.
  bad_check[4] ^= 1;
  const struct {
    const char* name;
    std::string before;
  } cases[] = {
      {"noise", "hello, world\r\n"},
      {"a sync byte and nothing", "\xa5"},
      {"a length beyond the payload's", std::string("\xa5S\xfb", 3)},
      {"a wrong check", bad_check},
      {"a frame cut short", good.substr(0, 5)},
  };
  for (const auto& c : cases) {
    LinkDecoder d;
    // After the lone A5h, the good frame's sync is read as a type and its 'C' (67) as a length, so
    // 72 bytes are awaited and 19 are there. Each StallLink takes at least one byte off pending,
    // so the loop ends.
    std::vector<LinkFrame> frames = Decode(d, c.before + good + good);
    // What may begin a long frame waits for its end; once the bytes stall, it is let go.
    while (!d.pending.empty()) StallLink(d, frames);
    EXPECT_EQ(Types(frames), "CC") << c.name;
    EXPECT_GT(d.dropped, 0u) << c.name;
  }
}

TEST(ScreenLink, AFloodKeepsLessThanAFrame) {
  std::mt19937 random(21);
  LinkDecoder d;
  std::string chunk(4096, '\0');
  size_t frames = 0;
  for (int round = 0; round < 1000; ++round) {
    // About a quarter of the bytes are made sync bytes, so that false starts are frequent.
    for (char& c : chunk) c = static_cast<char>(random() % 4 == 0 ? 0xa5 : random());
    std::vector<LinkFrame> out;
    FeedLink(d, chunk, out);
    frames += out.size();
    ASSERT_LT(d.pending.size(), 3 + kMaxPayload + 2);
  }
  // 4,096,000 bytes hold about 1,036,000 sync bytes; over 65536 that is some 16 chance frames,
  // well below the limit.
  EXPECT_LT(frames, 100u);  // by chance only: one in 65536 checks
}

TEST(ScreenLink, TheHelloMustComeFirstAndWhole) {
  const std::string secret(kSecretSize, '\x42');
  const std::string hello = HelloBytes(secret);
  // The 17 is the leading 01h and the 16 bytes of the secret.
  EXPECT_EQ(hello.size(), 3 + 17 + 2u);
  EXPECT_EQ(MatchHello(hello, ""), HelloMatch::kSoFar);
  EXPECT_EQ(MatchHello(hello, hello.substr(0, 10)), HelloMatch::kSoFar);
  EXPECT_EQ(MatchHello(hello, hello), HelloMatch::kShown);
  EXPECT_EQ(MatchHello(hello, hello + "more"), HelloMatch::kShown);
  EXPECT_EQ(MatchHello(hello, HelloBytes(std::string(kSecretSize, '\x43'))), HelloMatch::kWrong);
  EXPECT_EQ(MatchHello(hello, "GET / HTTP/1.0"), HelloMatch::kWrong);
  EXPECT_EQ(MatchHello(hello, "x" + hello), HelloMatch::kWrong);
}

TEST(ScreenLink, MessagesToTheDosSide) {
  EXPECT_EQ(KeyMessage(0x1E61),
            std::string("\xa5K\x61\x1e") + static_cast<char>('K' ^ 0x61 ^ 0x1e ^ 0x5a));
  // The low byte is zero: the explicit size keeps it in the literal, and the XOR can leave it out.
  EXPECT_EQ(KeyMessage(0x8500),
            std::string("\xa5K\x00\x85", 4) + static_cast<char>('K' ^ 0x85 ^ 0x5a));
  EXPECT_EQ(ResyncMessage(), std::string("\xa5R\x00\x00", 4) + static_cast<char>('R' ^ 0x5a));
}

}  // namespace
}  // namespace dosbox
