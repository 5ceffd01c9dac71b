// The notice a terminal too small for the program shows instead of the screen: its words,
// fitted to the terminal.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/screen_use.h"

namespace host {

/// Words of text in lines of at most `width` characters; a longer word is cut over lines of
/// its own.
std::vector<std::string> Wrap(const std::string& text, int width);
/// The notice of a terminal too small for the program, fitted to its width and rows.
std::vector<std::string> NoticeLines(const ScreenUse& use, int term_cols, int term_rows);

}  // namespace host
