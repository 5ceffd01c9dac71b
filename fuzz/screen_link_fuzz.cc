// The screen link from the DOS side on any byte stream, in fuzzed chunks with stalls between
// them: every frame it gives is applied to the mirrored screen and shown; less than a frame is
// ever held, and nothing is written outside the screen's cells (the sanitizers watch).
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tools/qx-dosbox/dos_screen.h"
#include "tools/qx-dosbox/screen_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dosbox::LinkDecoder d;
  dosbox::DosScreen screen;
  std::vector<dosbox::LinkFrame> frames;
  // Each chunk: a length byte (its top bit: the bytes stall after it), then the chunk's bytes.
  for (size_t i = 0; i < size;) {
    const size_t len = std::min<size_t>(data[i] & 0x7F, size - i - 1);
    const bool stall = (data[i] & 0x80) != 0;
    dosbox::FeedLink(d, std::string_view(reinterpret_cast<const char*>(data + i + 1), len), frames);
    if (stall) dosbox::StallLink(d, frames);
    i += 1 + len;
    if (d.pending.size() >= 3 + dosbox::kMaxPayload + 2) abort();
    for (const dosbox::LinkFrame& f : frames) {
      if (f.payload.size() > dosbox::kMaxPayload) abort();
      dosbox::ApplyFrame(screen, f);
    }
    frames.clear();
    const dosbox::ShownScreen shown = dosbox::ShowScreen(screen, "QX.EXE", stall ? "notice" : "");
    if (shown.cursor_visible && (shown.cursor_col < 1 || shown.cursor_col > 80 ||
                                 shown.cursor_row < 1 || shown.cursor_row > 25)) {
      abort();
    }
  }
  return 0;
}
