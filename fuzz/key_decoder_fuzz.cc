// The terminal key decoder on any byte stream, split into arrivals at fuzzed times: every key it
// gives is a PC code, an extended key is 0 followed by a scan code, and nothing stays pending
// once the input has ended.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/terminal/key_decoder.h"

namespace {

void CheckKeys(const std::vector<int>& keys, bool stream) {
  for (size_t i = 0; i < keys.size(); ++i) {
    int k = keys[i];
    if (k == host::kBreakCode && stream) continue;
    if (k < 0 || k > 255) abort();
    if (k == 0 && (i + 1 == keys.size() || keys[i + 1] <= 0)) abort();
    if (k == 0) ++i;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool stream = data[0] & 1;
  bool utf8 = data[0] & 2;
  host::KeyDecoder d = host::MakeKeyDecoder(stream, utf8);
  if (data[0] & 4) host::AddKeySequence(d, "\x1b[99~", 0x3b);
  std::vector<int> keys;
  int64_t now = 0;
  size_t i = 1;
  // Each chunk: a length byte (low 4 bits), a delay byte, then the chunk's bytes.
  while (i + 2 <= size) {
    size_t len = data[i] & 15;
    now += data[i + 1];
    i += 2;
    len = std::min(len, size - i);
    host::FeedKeys(d, std::string_view(reinterpret_cast<const char*>(data + i), len), now, keys);
    i += len;
    if (host::KeyWaitMs(d, now) >= 0) host::PollKeys(d, now + (data[i - 1] & 63), keys);
  }
  host::FinishKeys(d, keys);
  if (!d.pending.empty()) abort();
  if (host::KeyWaitMs(d, now) != -1) abort();
  CheckKeys(keys, stream);
  return 0;
}
