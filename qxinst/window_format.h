// QXINST.WIN's format, apart from qxinst: a count N, a directory of N entries (a Real48 byte
// offset and a 16-bit size each) and the images, whose attribute codes name colour slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qxinst/colour_table.h"

namespace qxinst {

constexpr int kMaxWindowEntries = 100;
constexpr int kWindowEntrySize = 8;

/// A window image: width, height, left column, top row, then character/attribute cells.
using WindowImage = std::vector<uint8_t>;
/// The screen attribute drawn for each attribute code of an image.
using AttributeMap = std::array<uint8_t, 256>;

struct WindowEntry {
  long offset = 0;    // truncated toward zero from the stored real; -1 when it does not fit
  uint16_t size = 0;  // the image's size in bytes
};

/// The directory entry whose kWindowEntrySize bytes start at entry.
WindowEntry WindowEntryAt(const uint8_t* entry);
/// The directory at the start of a window file's bytes; false when the bytes end first.
bool ParseWindowDirectory(const std::vector<uint8_t>& file, std::vector<WindowEntry>& entries);
/// What is wrong with an image of a window file given its directory size, "" when nothing:
/// it must be 2*w*h + 4 bytes and lie on the 80 x 25 screen.
std::string WindowImageProblem(const WindowImage& image, size_t size);
/// A window file holding the images in this order, each right after the one before.
std::vector<uint8_t> BuildWindowFile(const std::vector<WindowImage>& images);

/// The map from a colour table: a code no slot names is drawn as itself, the slots' codes
/// as their attributes, and codes 128 and up as the code below with the blink bit inverted.
AttributeMap MakeAttributeMap(const ColourTable& colours);
/// Copies source into target, passing every attribute code through the map.
void RecolourWindow(const AttributeMap& map, const WindowImage& source, WindowImage& target);

}  // namespace qxinst
