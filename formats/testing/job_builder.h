// Job files as the prompt designer writes them, and DOS text files line by line: for the tests,
// the fault sweeps and the benchmarks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats::testing {

/// The bytes of a DOS text file of these lines, each ended by CR LF.
inline std::string DosLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

/// A job file for a label of prompts.size() - 1 fields (prompts[0] is LaunchOptions, prompts[i]
/// field i's prompt): the label file name, the count, the two option letters, eight reserved
/// lines of one blank, then the prompts.
inline std::string JobBytes(std::string_view label, const std::vector<std::string>& prompts,
                            char double_bar = 'N', char increments = 'N') {
  std::vector<std::string> lines = {std::string(label), std::to_string(prompts.size() - 1),
                                    std::string(1, double_bar), std::string(1, increments)};
  lines.insert(lines.end(), 8, " ");
  lines.insert(lines.end(), prompts.begin(), prompts.end());
  return DosLines(lines);
}

}  // namespace formats::testing
