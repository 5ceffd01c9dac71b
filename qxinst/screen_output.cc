/*
 * Puts window images into video memory, either as they are or with their colour codes replaced by
 * the working colours. DrawRecoloured builds the map, applies it to a copy in st.work and draws
 * that copy, so the loaded image keeps its codes for the next redraw.
 */
#include "qxinst/screen_output.h"

#include <algorithm>

namespace qxinst {

void DetectDisplay(QxinstState& st) {
  st.MonoDisplay = st.host.console.VideoMode() == kMonoVideoMode;
  st.SnowCheck = !st.MonoDisplay;
}

void ScreenCopy(const QxinstState& st, const uint8_t* source, int offset, int count) {
  st.host.console.PokeVideo(offset, source, count);
}

// Two bytes a cell, 80 cells a row, counted from 1: column 3 of row 2 is at (80 + 2) * 2 = 164.
int ScreenOffset(int col, int row) { return ((row - 1) * 80 + (col - 1)) * 2; }

void DrawWindow(const QxinstState& st, const WindowImage& image) {
  const int w = image[0], ht = image[1], x = image[2], y = image[3];
  for (int i = 0; i < ht; ++i) {
    ScreenCopy(st, image.data() + 4 + 2 * w * i, ScreenOffset(x, y + i), 2 * w);
  }
}

AttributeMap MakeAttributeMap(const ColourTable& colours) {
  AttributeMap map{};
  for (int v = 0; v < 128; ++v) map[v] = static_cast<uint8_t>(v);
  for (int i = 1; i <= kColourSlots; ++i) map[SlotCode(colours, i)] = SlotAttr(colours, i);
  // This must follow the slot loop, since it copies the finished lower half with the blink bit
  // flipped: if 0x3F maps to 0x1F, 0xBF maps to 0x9F.
  for (int v = 0; v < 128; ++v) map[v + 128] = static_cast<uint8_t>(map[v] ^ kBlinkBit);
  return map;
}

void BuildAttributeMap(QxinstState& st) { st.map = MakeAttributeMap(st.WorkingColours); }

void RecolourWindow(const AttributeMap& map, const WindowImage& source, WindowImage& target) {
  const size_t cells = static_cast<size_t>(source[0]) * source[1];
  std::copy_n(source.begin(), 2 * cells + 4, target.begin());
  for (size_t j = 0; j < cells; ++j) target[5 + 2 * j] = map[target[5 + 2 * j]];
}

void DrawRecoloured(QxinstState& st, int n, int row) {
  BuildAttributeMap(st);
  RecolourWindow(st.map, Image(st, n), st.work);
  // Row 0 keeps the image's own row; the scheme list passes another row to draw one bar image six
  // times.
  if (row != 0) st.work[3] = static_cast<uint8_t>(row);
  DrawWindow(st, st.work);
}

void RedrawSample(QxinstState& st) { DrawRecoloured(st, kSampleImage); }

}  // namespace qxinst
