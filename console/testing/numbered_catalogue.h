// A catalogue whose message N reads "[N]", so that a test's transcript shows which message
// stands where: for the programs' tests and their end-to-end tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console::testing {

/// Line 1 holds the yes and no letters, lines 2 to last the messages "[2]" to "[last]".
inline std::vector<std::string> NumberedMessages(std::string_view letters, int last) {
  std::vector<std::string> lines = {std::string(letters)};
  for (int n = 2; n <= last; ++n) lines.push_back("[" + std::to_string(n) + "]");
  return lines;
}

}  // namespace console::testing
