// QXINST.WIN, the window file: a count N, a directory of N entries (a Real48 byte offset and a
// 16-bit size each) and the images. qxinst loads images 1 to 4 at start-up.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "qxinst/state.h"

namespace qxinst {

constexpr char kWindowFileName[] = "QXINST.WIN";
constexpr int kMaxWindowEntries = 100;
constexpr int kWindowEntrySize = 8;

struct WindowEntry {
  long offset = 0;    // truncated toward zero from the stored real; -1 when it does not fit
  uint16_t size = 0;  // the image's size in bytes
};

/// The directory at the start of a window file's bytes; false when the bytes end first.
bool ParseWindowDirectory(const std::vector<uint8_t>& file, std::vector<WindowEntry>& entries);
/// What is wrong with an image of a window file given its directory size, "" when nothing:
/// it must be 2*w*h + 4 bytes and lie on the 80 x 25 screen.
std::string WindowImageProblem(const WindowImage& image, size_t size);
/// A window file holding the images in this order, each right after the one before.
std::vector<uint8_t> BuildWindowFile(const std::vector<WindowImage>& images);

/// Image n of the window file `file` (QXINST.WIN as FindDataFile finds it). When the file cannot
/// be opened, reports it on line 25 and ends the program (exit code 0).
WindowImage LoadWindow(const QxinstState& st, const std::string& file, int n);
/// Loads images 1 to 4 and allocates the work buffer. A file whose images qxinst cannot draw
/// (too few, the wrong size, off the screen, a bar larger than the sample) is reported the
/// same way as a missing one.
void LoadWindows(QxinstState& st);

}  // namespace qxinst
