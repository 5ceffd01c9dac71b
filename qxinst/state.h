// The state of one run of qxinst: catalogue, configuration record, colour tables, display flags,
// window images and the screen flags of the two menus. Every operation of the program takes
// this one struct, so a test can build one on a scripted console.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/message_catalogue.h"
#include "host/host.h"
#include "qxinst/colour_table.h"
#include "qxinst/window_format.h"

namespace qxinst {

constexpr size_t kConfigSize = 407;
constexpr int kWindowImages = 4;

using ConfigRecord = std::array<uint8_t, kConfigSize>;

// Images by their place in QXINST.WIN.
constexpr int kSampleImage = 1;
constexpr int kEditorImage = 2;
constexpr int kSchemeBarImage = 3;
constexpr int kSchemeListImage = 4;

struct QxinstState {
  explicit QxinstState(host::Host& h) : host(h) {}

  host::Host& host;
  console::MessageCatalogue messages;
  ConfigRecord config{};
  ColourTable InitialColours = kColourDisplayTable;
  ColourTable WorkingColours = kColourDisplayTable;
  bool MonoDisplay = false;
  bool SnowCheck = false;
  std::array<WindowImage, kWindowImages> images;  // images[n - 1] is image n
  WindowImage work;                               // recoloured copies, image 1's size
  AttributeMap map{};
  bool EditorMode = true;    // the main loop runs the colour editor next (else the scheme list)
  bool ScreensDone = false;  // both screens are left: the save question follows
};

/// Message n of the catalogue.
inline const std::string& Msg(const QxinstState& st, int n) { return console::Msg(st.messages, n); }
/// Image n of QXINST.WIN (1 to 4).
inline const WindowImage& Image(const QxinstState& st, int n) { return st.images[n - 1]; }

}  // namespace qxinst
