/*
 * Words the too-small notice and breaks it into lines. NoticeLines tries a full sentence first,
 * then a shorter one if Wrap needs more rows than there are, and at last drops the lines that
 * still don't fit.
 */
#include "host/terminal/size_notice.h"

#include <algorithm>

#include "host/terminal/cell_screen.h"

namespace host {

std::vector<std::string> Wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  // At width 0 or less the cutting loop below would never end.
  width = std::max(width, 1);
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // The pending line goes out first to keep the order. At width 4 "abcdefghij" gives "abcd" and
    // "efgh"; the rest, "ij", starts a line that later words may join.
    while (static_cast<int>(word.size()) > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (line.empty()) {
      line = word;
    } else if (static_cast<int>(line.size() + 1 + word.size()) <= width) {
      line += " " + word;
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> NoticeLines(const ScreenUse& use, int term_cols, int term_rows) {
  const std::string need = std::to_string(kScreenCols) + "x" + std::to_string(use.min_rows);
  const std::string have = std::to_string(term_cols) + "x" + std::to_string(term_rows);
  const std::string name = use.program.empty() ? "This program" : std::string(use.program);
  std::vector<std::string> lines = Wrap(name + " needs a terminal of at least " + need +
                                            "; this one is " + have + ". Make it larger to go on.",
                                        term_cols);
  if (static_cast<int>(lines.size()) > term_rows)
    lines = Wrap("Needs " + need + ", has " + have + ".", term_cols);
  // A negative row count would turn into a huge size, so it counts as 0 and leaves no lines.
  if (static_cast<int>(lines.size()) > term_rows) lines.resize(std::max(term_rows, 0));
  return lines;
}

}  // namespace host
