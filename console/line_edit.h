// The single-line editor of runqx and prompts, for a console that can only write at the cursor
// and move back with backspace; and number entry built on it.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/console.h"

namespace console {

using CharSet = std::bitset<256>;

/// Editor flags kept between calls, one set per program.
struct EditorState {
  bool InsertMode = true;
  bool ShowDefaultFirst = false;
  int LastKey = 0;
};

/// The codes lo..hi.
CharSet CharRange(int lo, int hi);
/// Codes 0..127 without CR, LF and Ctrl-Z: for texts that become one line of a text file.
CharSet LineChars127();
/// Codes 0..255 without CR, LF and Ctrl-Z.
CharSet LineChars255();

/// The control key that an extended key's scan-code character stands for (0 when none).
int ExtendedKeyMap(int scan_char);

/// Edits one line: writes the prompt, returns the entered text (at most max_len characters).
std::string LineEdit(host::Console& con, EditorState& ed, std::string_view prompt,
                     std::string_view default_text, const CharSet& allowed, int max_len);
/// A signed 16-bit number through LineEdit; an empty entry returns 0 with LastKey = Esc.
int16_t NumberEntry(host::Console& con, EditorState& ed, std::string_view prompt,
                    int16_t default_number, int max_len);

}  // namespace console
