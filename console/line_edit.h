// The single-line editor of runqx and prompts, for a console that can only write at the cursor
// and move back with backspace; and number entry built on it.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/console.h"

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
/// Codes 0..127 without CR, LF and Ctrl-Z: for texts that become one line of a text file (job
/// names, prompts, file names), where such a character, even typed with Ctrl-P, would split or
/// end the line.
CharSet LineChars127();
/// Codes 0..255 without CR, LF and Ctrl-Z (field values that go to the data file).
CharSet LineChars255();

/// The control key that an extended key's scan-code character stands for (0 when none).
int ExtendedKeyMap(int scan_char);

/// Edits one line: writes the prompt, returns the entered text (at most max_len characters,
/// 0..255) and sets LastKey to the key that ended it: Enter, Esc, Ctrl-C, Ctrl-J or Ctrl-N
/// (none of them ends the entry when typed after Ctrl-P). Writes no line end. Keys: Ctrl-A/F
/// word left/right, Ctrl-S/D one left/right, Ctrl-Q/R start/end, Ctrl-G delete right,
/// Backspace delete left, Ctrl-T/X delete to the end/start, Ctrl-Y empty, Ctrl-U back to the
/// default, Ctrl-B the text becomes that default, Ctrl-L c to the next c, Ctrl-P literal,
/// Ctrl-V insert/overwrite; the PC's arrows, Home, End, Del, Ins and Ctrl-arrows, Ctrl-Home
/// and Ctrl-End through ExtendedKeyMap.
std::string LineEdit(host::Console& con, EditorState& ed, std::string_view prompt,
                     std::string_view default_text, const CharSet& allowed, int max_len);
/// How a typed number converts: an optional sign and decimal digits after leading blanks,
/// within 64 bits; nullopt otherwise.
std::optional<int64_t> ConvertNumber(std::string_view text);
/// A signed 16-bit number through LineEdit; an empty entry returns 0 with LastKey = Esc.
int16_t NumberEntry(host::Console& con, EditorState& ed, std::string_view prompt,
                    int16_t default_number, int max_len);

}  // namespace console
