// qxinst's QXINST.WIN reader on any file: the four images load as the file holds them and can
// be drawn, or the file is reported (exit 0) or fatal; then every image is drawn and recoloured
// the ways the menus draw them, and the colour editor runs over them.
#include <cstring>

#include "console/message_catalogue.h"
#include "fuzz/fuzz_input.h"
#include "host/host.h"
#include "host/terminal/keys.h"
#include "qxinst/colour_editor.h"
#include "qxinst/screen_output.h"
#include "qxinst/window_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(data, size, qxinst::kWindowFileName);
  host::testing::Machine machine(fuzz::ScratchPath(), {});
  qxinst::QxinstState q(machine.host());
  console::SetMessages(q.messages, {"YN", "W2 ", " W3"}, console::kQxinstCatalogue);
  const host::testing::RunResult load =
      fuzz::Run(machine, [&](host::Host&) { qxinst::LoadWindows(q); });
  if (load.ended) {
    const std::string& shown = load.transcript;
    if (load.exit_code == 0 && shown.find("W2 QXINST.WIN W3") == std::string::npos) abort();
    if (load.exit_code != 0 && shown.find("Runtime error " + std::to_string(load.exit_code) +
                                          " at ") == std::string::npos) {
      abort();
    }
    return 0;
  }

  // Each image is the file's bytes at its directory entry, and one the screen can hold.
  std::vector<qxinst::WindowEntry> entries;
  if (!qxinst::ParseWindowDirectory(std::vector<uint8_t>(data, data + size), entries)) abort();
  if (entries.size() < qxinst::kWindowImages) abort();
  for (int n = 1; n <= qxinst::kWindowImages; ++n) {
    const qxinst::WindowImage& image = qxinst::Image(q, n);
    const qxinst::WindowEntry& e = entries[n - 1];
    if (e.offset < 0 || static_cast<size_t>(e.offset) + e.size > size) abort();
    if (image.size() != e.size || std::memcmp(image.data(), data + e.offset, e.size) != 0) abort();
    if (!qxinst::WindowImageProblem(image, e.size).empty()) abort();
  }
  if (qxinst::Image(q, qxinst::kSchemeBarImage).size() > q.work.size()) abort();

  // The editor over the images: a colour move, the next slot, restore, then finish.
  machine.Keys({host::kExtendedKey, host::kScanRight, ' ', '9', 'r', 'X', host::kKeyEsc});
  const host::testing::RunResult draw = machine.Run([&](host::Host&) {
    qxinst::DrawWindow(q, qxinst::Image(q, qxinst::kSchemeListImage));
    for (int k = 1; k <= 6; ++k) qxinst::DrawRecoloured(q, qxinst::kSchemeBarImage, 2 * k - 1);
    qxinst::ColourEditor(q);
  });
  if (draw.ended) abort();
  if (!q.ScreensDone) abort();
  return 0;
}
