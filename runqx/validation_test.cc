#include "runqx/validation.h"

#include <cctype>
#include <set>
#include <sstream>

#include "runqx/testing.h"

namespace runqx {
namespace {

using testing::RunqxTest;

struct Case {
  const char* code;
  const char* options;
  std::string value;
  bool accepted;
};

// Every row of the classes, character sets and length rules, with the edge cases around them.
const Case kCases[] = {
    // Code 39 and Code 43: blank, $ % + - . /, digits, capitals.
    {"C39", "", "ABC-12", true},
    {"C39", "", " $%+-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
    {"C39", "", "abc", false},
    {"C43", "", "A*B", false},
    {"C43", "", "", true},
    // Code 11.
    {"C11", "", "0123-456", true},
    {"C12", "", "12 3", false},
    // Codabar: small letters a-e, n, t only.
    {"COD", "", "a123b", true},
    {"COD", "", "0123456789-$:/.+abcdent*", true},
    {"COD", "", "A123B", false},
    {"COD", "", "f", false},
    // Full 39 and Code 128 skip the character test.
    {"F39", "", "any thing ~\x01", true},
    {"128", "", "lower case @ ok", true},
    {"128", "", "", true},
    // Digits only, any length.
    {"I25", "", "", true},
    {"I25", "", "0123456789012345", true},
    {"I25", "", "12A", false},
    {"UPS", "", "1x", false},
    {"I10", "", "9", true},
    {"U28", "", "-1", false},
    // MSI, M10, M11: up to 13 digits.
    {"MSI", "", "", true},
    {"MSI", "", "1234567890123", true},
    {"MSI", "", "12345678901234", false},
    {"M10", "", "12345678901234", false},
    {"M11", "", "1234567890123", true},
    // UPC and EAN lengths, with the add-ons ("2" tested before "5").
    {"UPA", "", "01234567890", true},
    {"UPA", "", "0123456789", false},
    {"UPA", "2", "0123456789012", true},
    {"UPA", "2", "01234567890", false},
    {"UPA", "52", "0123456789012", true},
    {"UPA", "5", "0123456789012345", true},
    {"UPE", "", "123456", true},
    {"UPE", "", "1234567", false},
    {"UE1", "5", "12345678901", true},
    {"EN8", "", "1234567", true},
    {"EN8", "2", "1234567", false},
    {"E13", "", "123456789012", true},
    {"E13", "", "1234567890123", false},
    {"E13", "", "12345678901X", false},
    // Kinds that take every value.
    {"UNV", "", "lower ~", true},
    {"TMR", "", "?", true},
    {"PIC", "", "x.pcx", true},
    {"CON", "", "@", true},
    {"EXP", "", "a*b", true},
    {"DUM", "", "[]", true},
    {"FT1", "", "abc", true},
    {"FT9", "", "abc", true},
    // Text objects: TextChars, the backslash refused for .50 and .5T only.
    {".10", "", "PART-NO.5", true},
    {".10", "", "Part", false},
    {".10", "", "dd", true},
    {".10", "", "C:\\X", true},
    {".50", "", "C:\\X", false},
    {".5T", "", "C:\\X", false},
    {".5T", "", "C:X", true},
    {".05", "", " !\"#$%&'()+,-./09:<=AZ\xa5", true},
    {".05", "", "", true},
    {"3.T", "", "*", false},
    {"3.T", "", ";", false},
    {".20", "", ">", false},
    {".20", "", "?", false},
    {".20", "", "@", false},
    {".20", "", "[", false},
    {".20", "", "_", false},
    {".20", "", "^", false},
    {".20", "", std::string(1, '\t'), false},
    {".20", "", "\xa4", false},
    {"HED", "", "SHIPPING", true},
    {"HED", "", "Shipping", false},
    {"NOT", "", "note", false},
    {"ZIP", "", "12345-6789", true},
    {"   ", "", "abc", false},
    {"HZL", "", "x", false},
    {"SET", "", "x", false},
    {"IMG", "", "x", false},
    {"new", "", "x", false},
    {"NEW", "", "X", true},
    {"XYZ", "", "abc", false},
};

class ValidateFieldTest : public RunqxTest {};

TEST_F(ValidateFieldTest, AcceptsAndRefusesByKind) {
  for (const Case& c : kCases) {
    ClearTranscript();
    bool accepted = ValidateField(*st_, c.code, c.options, c.value);
    EXPECT_EQ(accepted, c.accepted) << c.code << " [" << c.options << "] " << c.value;
    // A refusal always explains itself; an acceptance writes nothing.
    EXPECT_EQ(Transcript().empty(), c.accepted) << c.code << " " << c.value;
  }
}

TEST_F(ValidateFieldTest, RefusalLinesAreExact) {
  struct Refusal {
    const char* code;
    const char* options;
    const char* value;
    const char* lines;
  };
  const Refusal refusals[] = {
      {"C39", "", "abc", "[14]C39[15]\r\n  A-Z 0-9 $ % + - . /[2]\r\n"},
      {"C43", "", "a", "[14]C43[15]\r\n  A-Z 0-9 $ % + - . /[2]\r\n"},
      {"C11", "", "x", "[14]C11[15]\r\n  0-9 -\r\n"},
      {"COD", "", "A", "[14]COD[15]\r\n  0-9 $ + - : . / a-e n t *\r\n"},
      {"I25", "", "A", "[14]I25[15]\r\n  0-9\r\n"},
      // A bad character is reported before the length, without the add-on mark.
      {"UPA", "2", "12A", "[14]UPA[15]\r\n  0-9\r\n"},
      {"UPA", "2", "01234567890", "[14]UPA+2[16]13[17]\r\n"},
      {"UPA", "25", "1", "[14]UPA+2[16]13[17]\r\n"},
      {"UPE", "5", "1", "[14]UPE+5[16]11[17]\r\n"},
      {"E13", "", "1234567890123", "[14]E13[16]12[17]\r\n"},
      {"MSI", "", "12345678901234", "[14]MSI[16]1-12[17]\r\n"},
      {".10", "", "Part", "[14].10[18]\r\n"},
      {"   ", "", "a", "[14]   [18]\r\n"},
  };
  for (const Refusal& r : refusals) {
    ClearTranscript();
    EXPECT_FALSE(ValidateField(*st_, r.code, r.options, r.value)) << r.code;
    EXPECT_EQ(Transcript(), r.lines) << r.code << " " << r.value;
  }
}

// The refusal of a text object tells the operator which characters to use: exactly those
// that the text kinds take. Every character it names on its own is taken, every other one
// (letters, digits and the blank aside) refused; the backslash, which .50 and .5T refuse, with
// those two named.
TEST(ShippedCatalogueTest, TextRefusalNamesExactlyTheCharactersTextObjectsTake) {
  std::string file = host::testing::ReadFile(std::string(QX_SOURCE_DATA_DIR) + "/RUNQX.MSG");
  std::vector<std::string> lines;
  for (size_t at = 0; at < file.size();) {
    size_t cr = file.find("\r\n", at);
    if (cr == std::string::npos) cr = file.size();
    lines.push_back(console::MessageFromLine(file.substr(at, cr - at)));
    at = cr + 2;
  }
  ASSERT_GE(lines.size(), 18u);
  const std::string& refusal = lines[17];  // message 18
  std::set<std::string> words;
  std::istringstream split(refusal);
  for (std::string word; split >> word;) words.insert(word);
  for (const char* word : {"A-Z", "0-9", "blank", ".50", ".5T"}) {
    EXPECT_TRUE(words.contains(word)) << word << " in: " << refusal;
  }
  const int text_kinds[] = {0,  1,  2,  14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                            26, 27, 28, 29, 30, 31, 32, 33, 56, 57, 58, 60, 61, 62};
  for (int kind : text_kinds) {
    EXPECT_TRUE(CheckText(kind, "AZ09 "));
    for (int code = 1; code < 256; ++code) {
      char c = static_cast<char>(code);
      if (std::isupper(code) || std::isdigit(code) || c == ' ') continue;
      bool named = words.contains(std::string(1, c));
      if (c == '\\' && (kind == 22 || kind == 23)) named = false;
      EXPECT_EQ(CheckText(kind, std::string(1, c)), named) << "code " << code << ", kind " << kind;
    }
  }
}

}  // namespace
}  // namespace runqx
