/*
 * Decoding takes a length from the lead byte, gathers six bits from each continuation byte and
 * judges the finished value last; encoding picks the length from the value's range alone.
 */
#include "host/terminal/utf8.h"

namespace host {

int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// at must be below text.size() on entry, as the lead is read before any length check.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  const int length = Utf8Length(lead);
  if (length == 0 || at + static_cast<size_t>(length) > text.size()) {
    ++at;
    return std::nullopt;
  }
  // The shift leaves the lead's payload bits: for length 3 the mask is 0x0F, so E2 gives 2, and 95
  // 94 then make it 0x2554.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[at + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      // Skips the lead only, so the byte that broke the sequence is tried next as a lead itself.
      ++at;
      return std::nullopt;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms and surrogates are no UTF-8 (C0 and C1 are refused as leads above).
  if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++at;
    return std::nullopt;
  }
  at += static_cast<size_t>(length);
  return cp;
}

// A surrogate would come out as three bytes that NextUtf8 refuses.
void AppendUtf8(std::string& out, char32_t cp) {
  char b[4];
  size_t n = 0;
  if (cp < 0x80) {
    b[n++] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    b[n++] = static_cast<char>(0xC0 | (cp >> 6));
    b[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    b[n++] = static_cast<char>(0xE0 | (cp >> 12));
    b[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    b[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    b[n++] = static_cast<char>(0xF0 | (cp >> 18));
    b[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    b[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    b[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  out.append(b, n);  // at once: a full screen is thousands of glyphs
}

}  // namespace host
