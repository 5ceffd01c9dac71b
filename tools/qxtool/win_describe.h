// The readable source of a window file: the characters of each row of each image and their
// attribute codes. See win_cmd.cc for the format.
#pragma once

#include <string>
#include <vector>

#include "qxinst/window_format.h"

namespace qxtool {

/// The images of a description, in order; false with a message naming the line on error.
bool ParseWindowDescription(const std::string& text, std::vector<qxinst::WindowImage>& images,
                            std::string& error);

}  // namespace qxtool
