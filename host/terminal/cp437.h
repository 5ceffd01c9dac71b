// The PC character set (code page 437) against Unicode, for drawing and for typed characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// The Unicode glyph of a PC character, control codes 0-31 and 127 included (0 is a blank).
char32_t Cp437ToUnicode(uint8_t ch);
/// The PC character for a Unicode code point, or -1 when the PC character set has none.
int UnicodeToCp437(char32_t cp);
/// A UTF-8 text as PC characters (printable ones: no controls); false when it is no UTF-8 or
/// holds a character the PC character set has none for.
bool Utf8ToCp437(std::string_view utf8, std::string& out);
/// Appends how a PC character is shown: its UTF-8 glyph, or its ASCII stand-in.
void AppendGlyph(std::string& out, uint8_t ch, bool utf8);

}  // namespace host
