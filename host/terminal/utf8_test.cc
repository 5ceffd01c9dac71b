#include "host/terminal/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace host {
namespace {

TEST(Utf8, DecodesWellFormedCharactersOnly) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> cp;  // of the first character
    size_t advance;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xc3\xa9", U'\u00e9', 2},
      {"\xe2\x95\x94", U'\u2554', 3},
      {"\xf0\x9f\x98\x80", U'\U0001F600', 4},
      {"\xf4\x8f\xbf\xbf", U'\U0010FFFF', 4},
      {"\xc2\x80", U'\u0080', 2},  // C1 controls are characters all the same
      {"\xa9", std::nullopt, 1},   // a continuation byte
      {"\xc0\x81", std::nullopt, 1},
      {"\xc1\xbf", std::nullopt, 1},      // overlong two-byte forms
      {"\xe0\x9f\xbf", std::nullopt, 1},  // overlong three-byte form
      {"\xf0\x8f\xbf\xbf", std::nullopt, 1},
      {"\xed\xa0\x80", std::nullopt, 1},      // a surrogate
      {"\xf4\x90\x80\x80", std::nullopt, 1},  // past U+10FFFF
      {"\xf5\x80\x80\x80", std::nullopt, 1},
      {"\xff", std::nullopt, 1},
      {"\xc3z", std::nullopt, 1},     // a bad continuation
      {"\xe2\x95", std::nullopt, 1},  // cut short
  };
  for (const Case& c : cases) {
    size_t at = 0;
    EXPECT_EQ(NextUtf8(c.bytes, at), c.cp) << testing::PrintToString(c.bytes);
    EXPECT_EQ(at, c.advance) << testing::PrintToString(c.bytes);
  }
  // Decoding goes on at the byte after one that starts nothing.
  const std::string mixed = "\xc3z\xc3\xa9";
  size_t at = 0;
  EXPECT_EQ(NextUtf8(mixed, at), std::nullopt);
  EXPECT_EQ(NextUtf8(mixed, at), U'z');
  EXPECT_EQ(NextUtf8(mixed, at), U'\u00e9');
  EXPECT_EQ(at, mixed.size());
}

TEST(Utf8, AppendedCharactersDecodeAgain) {
  for (char32_t cp :
       {U'\0', U'~', U'\u0080', U'\u07ff', U'\u0800', U'\uffff', U'\U00010000', U'\U0010FFFF'}) {
    std::string bytes;
    AppendUtf8(bytes, cp);
    size_t at = 0;
    EXPECT_EQ(static_cast<size_t>(Utf8Length(static_cast<unsigned char>(bytes[0]))), bytes.size());
    EXPECT_EQ(NextUtf8(bytes, at), cp);
    EXPECT_EQ(at, bytes.size());
  }
}

}  // namespace
}  // namespace host
