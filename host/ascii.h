// ASCII letters in the other case: what DOS names, drive letters and yes/no answers ignore.
#pragma once

#include <string>
#include <string_view>

namespace host {

/// a to z as A to Z; every other code (other bytes, extended keys) as it is.
constexpr int UpperAscii(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
constexpr char UpperAscii(char c) { return static_cast<char>(UpperAscii(static_cast<int>(c))); }
/// A to Z as a to z; every other byte as it is.
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
/// A text with A to Z as a to z.
inline std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}
/// Whether two texts are the same but for the case of their ASCII letters.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace host
