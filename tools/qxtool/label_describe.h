// The text description from which `qxtool label make` builds a label file (the format is
// documented in label_cmd.cc and LABEL-FORMAT.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qxtool {

/// Builds the bytes of a label file from a description; false with a message naming the line
/// when the description is not valid.
bool BuildLabelFile(std::string_view description, std::vector<unsigned char>& bytes,
                    std::string& error);

}  // namespace qxtool
