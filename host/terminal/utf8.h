// UTF-8, the terminal's and the host's encoding of Unicode: decoding one character, appending one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host {

/// How many bytes the UTF-8 character that `lead` starts has (1 to 4); 0 for a byte that starts
/// none (a continuation byte, C0, C1, F5 to FF).
int Utf8Length(unsigned char lead);
/// The character at text[at], advancing at past it; nothing, advancing by one byte, where no
/// well-formed character starts (a bad lead or continuation byte, one cut short, an overlong
/// form, a surrogate, past U+10FFFF).
std::optional<char32_t> NextUtf8(std::string_view text, size_t& at);
/// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace host
