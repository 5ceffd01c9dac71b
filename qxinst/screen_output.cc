#include "qxinst/screen_output.h"

namespace qxinst {
namespace {

// Copies count bytes of character/attribute pairs into video memory at offset. A colour
// display's retrace needs no waiting for on the host, whatever SnowCheck says.
void ScreenCopy(const QxinstState& st, const uint8_t* source, int offset, int count) {
  st.host.console.PokeVideo(offset, source, count);
}

}  // namespace

void DetectDisplay(QxinstState& st) {
  st.MonoDisplay = st.host.console.VideoMode() == kMonoVideoMode;
  st.SnowCheck = !st.MonoDisplay;
}

// Two bytes a cell, 80 cells a row, counted from 1: column 3 of row 2 is at (80 + 2) * 2 = 164.
int ScreenOffset(int col, int row) { return ((row - 1) * 80 + (col - 1)) * 2; }

void DrawWindow(const QxinstState& st, const WindowImage& image) {
  const int w = image[0], ht = image[1], x = image[2], y = image[3];
  for (int i = 0; i < ht; ++i) {
    ScreenCopy(st, image.data() + 4 + 2 * w * i, ScreenOffset(x, y + i), 2 * w);
  }
}

void DrawRecoloured(QxinstState& st, int n, int row) {
  st.map = MakeAttributeMap(st.WorkingColours);
  RecolourWindow(st.map, Image(st, n), st.work);
  if (row != 0) st.work[3] = static_cast<uint8_t>(row);
  DrawWindow(st, st.work);
}

void RedrawSample(QxinstState& st) { DrawRecoloured(st, kSampleImage); }

}  // namespace qxinst
