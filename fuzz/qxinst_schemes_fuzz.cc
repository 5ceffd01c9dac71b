// qxinst's scheme list over any QXINST.DAT: the four stored schemes are shown whatever their
// names and colours hold, a short file is fatal, and leaving the list rewrites the 292 bytes
// with the one copied and renamed slot changed, keeping the bytes after them.
#include <cstring>

#include "console/message_catalogue.h"
#include "formats/bytes.h"
#include "fuzz/fuzz_input.h"
#include "host/host.h"
#include "host/terminal/keys.h"
#include "qxinst/scheme_list.h"

namespace {

// An image of w x h cells at (x, y) whose attribute codes run through every colour slot's code.
qxinst::WindowImage MakeImage(int w, int h, int x, int y) {
  qxinst::WindowImage image = {static_cast<uint8_t>(w), static_cast<uint8_t>(h),
                               static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
  for (int j = 0; j < w * h; ++j) {
    image.push_back(static_cast<uint8_t>('a' + j % 26));
    image.push_back(qxinst::kColourDisplayTable[2 * (j % 7)]);
  }
  return image;
}

std::string FileBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) abort();
  std::string bytes;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, qxinst::kSchemeFileName);
  host::testing::Machine machine(fuzz::ScratchPath(), {});
  qxinst::QxinstState q(machine.host());
  console::SetMessages(q.messages,
                       {"YN", "", "", "", "", "", "Start", "Edited", "Not here", "Save? "},
                       console::kQxinstCatalogue);
  q.images = {MakeImage(30, 12, 50, 1), MakeImage(80, 25, 1, 1), MakeImage(30, 1, 4, 1),
              MakeImage(80, 25, 1, 1)};
  q.work = qxinst::WindowImage(q.images[0].size());
  q.EditorMode = false;
  // Slot 3: copy the edited colours into it and rename it; then once round all six and Esc.
  machine.Keys({host::kExtendedKey, host::kScanDown, 'c', 'N'});
  machine.Type("Renamed\r");
  for (int i = 0; i < 6; ++i) machine.Keys({host::kExtendedKey, host::kScanDown});
  machine.Keys({host::kExtendedKey, host::kScanUp, 'C', host::kKeyEsc});
  const host::testing::RunResult run =
      fuzz::Run(machine, [&](host::Host&) { qxinst::SchemeList(q); });
  if (run.ended) {
    if (size >= qxinst::kSchemeFileBytes) abort();
    if (run.transcript.find("Runtime error " + std::to_string(run.exit_code) + " at ") ==
        std::string::npos) {
      abort();
    }
    return 0;
  }
  if (size < qxinst::kSchemeFileBytes || !q.ScreensDone || !q.EditorMode) abort();

  const std::string after = FileBytes(path);
  if (after.size() != size) abort();
  const auto* stored = reinterpret_cast<const uint8_t*>(after.data());
  qxinst::ColourScheme slot3;
  std::memcpy(slot3.data(), stored, qxinst::kSchemeSize);
  if (formats::GetText(slot3.data(), 0, qxinst::kSchemeNameCapacity) != "Renamed") abort();
  if (qxinst::SchemeColours(slot3) != qxinst::kColourDisplayTable) abort();
  if (std::memcmp(stored + qxinst::kSchemeSize, data + qxinst::kSchemeSize,
                  size - qxinst::kSchemeSize) != 0) {
    abort();
  }
  // Esc on slot 2 (once round and one up from 3): the colours being edited stay chosen.
  if (q.WorkingColours != qxinst::kColourDisplayTable) abort();
  return 0;
}
