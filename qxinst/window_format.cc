/*
 * Translates between window file bytes and images, and turns an image's attribute codes into
 * screen colours. Directory entries give each image's place and size; MakeAttributeMap builds a
 * lookup table from the colour slots, and RecolourWindow applies it. Recolouring relies on the
 * image's header, so WindowImageProblem has to accept an image first.
 */
#include "qxinst/window_format.h"

#include <algorithm>
#include <optional>

#include "formats/bytes.h"
#include "formats/real48.h"
#include "host/terminal/cell_screen.h"

namespace qxinst {

WindowEntry WindowEntryAt(const uint8_t* entry) {
  WindowEntry e;
  const std::optional<int32_t> offset = formats::TruncReal48(formats::Real48At(entry, 0));
  e.offset = offset ? *offset : -1;
  e.size = formats::GetU16(entry, 6);
  return e;
}

bool ParseWindowDirectory(const std::vector<uint8_t>& file, std::vector<WindowEntry>& entries) {
  entries.clear();
  if (file.empty()) return false;
  const size_t n = file[0];
  // Three entries need 1 + 8 * 3 = 25 bytes; testing this first keeps the loop inside the data.
  if (file.size() < 1 + kWindowEntrySize * n) return false;
  for (size_t k = 0; k < n; ++k) {
    entries.push_back(WindowEntryAt(file.data() + 1 + kWindowEntrySize * k));
  }
  return true;
}

std::string WindowImageProblem(const WindowImage& image, size_t size) {
  if (image.size() < 4) return "shorter than its header";
  const int w = image[0], h = image[1], x = image[2], y = image[3];
  if (w == 0 || h == 0) return "has no cells";
  // A full 80 x 25 screen takes 2 * 80 * 25 + 4 = 4004 bytes.
  if (size != static_cast<size_t>(2 * w * h + 4)) return "size disagrees with its header";
  if (x < 1 || y < 1 || x + w - 1 > host::kScreenCols || y + h - 1 > host::kScreenRows) {
    return "does not fit on the screen";
  }
  return "";
}

std::vector<uint8_t> BuildWindowFile(const std::vector<WindowImage>& images) {
  std::vector<uint8_t> file(1 + kWindowEntrySize * images.size(), 0);
  file[0] = static_cast<uint8_t>(images.size());
  for (size_t k = 0; k < images.size(); ++k) {
    uint8_t* entry = file.data() + 1 + kWindowEntrySize * k;
    // The image is appended below, so the present size is its offset: 17 for the first of two.
    formats::PutReal48(entry, 0, formats::DoubleToReal48(static_cast<double>(file.size())));
    formats::PutU16(entry, 6, static_cast<uint16_t>(images[k].size()));
    file.insert(file.end(), images[k].begin(), images[k].end());
  }
  return file;
}

AttributeMap MakeAttributeMap(const ColourTable& colours) {
  AttributeMap map{};
  for (int v = 0; v < 128; ++v) map[v] = static_cast<uint8_t>(v);
  for (int i = 1; i <= kColourSlots; ++i) map[SlotCode(colours, i)] = SlotAttr(colours, i);
  // Runs after the slots are set, so the upper half follows them: if 0x1F maps to 0x10, 0x9F maps
  // to 0x90.
  for (int v = 0; v < 128; ++v) map[v + 128] = static_cast<uint8_t>(map[v] ^ kBlinkBit);
  return map;
}

void RecolourWindow(const AttributeMap& map, const WindowImage& source, WindowImage& target) {
  const size_t cells = static_cast<size_t>(source[0]) * source[1];
  // The target may be larger than the source; bytes past the image keep their old values.
  std::copy_n(source.begin(), 2 * cells + 4, target.begin());
  for (size_t j = 0; j < cells; ++j) target[5 + 2 * j] = map[target[5 + 2 * j]];
}

}  // namespace qxinst
