#include "runqx/validation.h"

#include <array>
#include <string>

#include "runqx/messages.h"

namespace runqx {
namespace {

// The characters a rule takes, by byte (a table is read faster than a bitset).
using CharSet = std::array<bool, 256>;

constexpr CharSet SetOf(std::string_view chars) {
  CharSet set{};
  for (char c : chars) set[static_cast<unsigned char>(c)] = true;
  return set;
}

constexpr CharSet kCode39Chars = SetOf(" $%+-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr CharSet kCode11Chars = SetOf("0123456789-");
constexpr CharSet kCodabarChars = SetOf("0123456789-$:/.+abcdent*");
constexpr CharSet kDigits = SetOf("0123456789");
// What a text object takes: the blank to ")", "+" to ":", "<", "=", the capitals, the small d,
// byte 165 (Ñ), and the backslash but in the half-inch fonts (.50 and .5T).
constexpr CharSet kTextCharsWithoutBackslash = SetOf(
    " !\"#$%&'()+,-./0123456789:<=ABCDEFGHIJKLMNOPQRSTUVWXYZd"
    "\xa5");
constexpr CharSet kTextChars = [] {
  CharSet set = kTextCharsWithoutBackslash;
  set['\\'] = true;
  return set;
}();

enum class Check {
  kText,      // the characters of a text object; refused with message 18
  kAnything,  // every value is accepted
  kBarcode,   // the symbology's characters, then its length; refused with messages 15 to 17
};
using enum Check;

enum class AddOn { kNone, kUpcEan };  // kUpcEan: the options may ask for 2 or 5 digits more

struct LengthRule {
  size_t count = 0;          // the characters expected, an add-on aside; 0: any number
  bool at_most = false;      // count is the most taken, not the exact number
  std::string_view shown{};  // what a refusal names; empty: the number expected
};

// What a field of one object kind takes, by its object code. A new symbology is one row.
struct KindRule {
  std::string_view code;
  Check check = kText;
  const CharSet* characters = &kTextChars;  // nullptr: any character
  std::string_view description{};           // the characters, in a barcode's refusal
  LengthRule length{};
  AddOn add_on = AddOn::kNone;
  int closing = 0;  // a message after the description (0: none)
};

constexpr const CharSet* kAnyCharacter = nullptr;
constexpr std::string_view kCode39 = "A-Z 0-9 $ % + - . /";
constexpr LengthRule kMsiLength = {.count = 13, .at_most = true, .shown = "1-12"};

// One row a kind: its code, its check, the characters it takes and their description, its
// length and whether it takes an add-on, then the message closing a refusal of its characters.
constexpr KindRule kKindRules[] = {
    {"UNV", kAnything},
    {"TMR", kAnything},
    {"FT1", kAnything},
    {"FT2", kAnything},
    {"FT3", kAnything},
    {"FT4", kAnything},
    {"FT5", kAnything},
    {"FT6", kAnything},
    {"FT7", kAnything},
    {"FT8", kAnything},
    {"FT9", kAnything},
    {"PIC", kAnything},
    {"CON", kAnything},
    {"EXP", kAnything},
    {"DUM", kAnything},
    {".50", kText, &kTextCharsWithoutBackslash},
    {".5T", kText, &kTextCharsWithoutBackslash},
    {"C39", kBarcode, &kCode39Chars, kCode39, {}, AddOn::kNone, kMsgCode39Closing},
    {"C43", kBarcode, &kCode39Chars, kCode39, {}, AddOn::kNone, kMsgCode39Closing},
    {"F39", kBarcode, kAnyCharacter},
    {"I25", kBarcode, &kDigits, "0-9"},
    {"UPS", kBarcode, &kDigits, "0-9"},
    {"I10", kBarcode, &kDigits, "0-9"},
    {"COD", kBarcode, &kCodabarChars, "0-9 $ + - : . / a-e n t *"},
    {"MSI", kBarcode, &kDigits, "0-9", kMsiLength},
    {"M10", kBarcode, &kDigits, "0-9", kMsiLength},
    {"M11", kBarcode, &kDigits, "0-9", kMsiLength},
    {"C11", kBarcode, &kCode11Chars, "0-9 -"},
    {"C12", kBarcode, &kCode11Chars, "0-9 -"},
    {"128", kBarcode, kAnyCharacter},
    {"U28", kBarcode, &kDigits, "0-9"},
    {"UPA", kBarcode, &kDigits, "0-9", {.count = 11}, AddOn::kUpcEan},
    {"UPE", kBarcode, &kDigits, "0-9", {.count = 6}, AddOn::kUpcEan},
    {"UE1", kBarcode, &kDigits, "0-9", {.count = 6}, AddOn::kUpcEan},
    {"EN8", kBarcode, &kDigits, "0-9", {.count = 7}, AddOn::kUpcEan},
    {"E13", kBarcode, &kDigits, "0-9", {.count = 12}, AddOn::kUpcEan},
};
// Every other code, and one the table of object codes does not know, is a text.
constexpr KindRule kTextRule = {};

// The rule of each object kind, looked up by kind ("NEW" is the kind of "new", an unknown code
// the kind of the blank code).
const KindRule& RuleOf(int kind) {
  static const std::array<const KindRule*, formats::kObjectCodeTable.size()> by_kind = [] {
    std::array<const KindRule*, formats::kObjectCodeTable.size()> rules;
    rules.fill(&kTextRule);
    for (const KindRule& rule : kKindRules) rules[formats::ObjectKindOf(rule.code)] = &rule;
    return rules;
  }();
  if (kind < 0 || static_cast<size_t>(kind) >= by_kind.size()) return kTextRule;
  return *by_kind[kind];
}

bool Takes(const CharSet* characters, std::string_view value) {
  if (characters == nullptr) return true;
  for (char c : value) {
    if (!(*characters)[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

// The barcode's characters, then its length: a refusal writes its lines.
bool CheckBarcode(RunqxState& st, const KindRule& rule, std::string_view object_code,
                  std::string_view options, std::string_view value) {
  host::Console& con = st.host.console;
  if (!Takes(rule.characters, value)) {
    con.Write(Msg(st, kMsgRefused) + std::string(object_code) + Msg(st, kMsgBadCharacters));
    LineEnd(st);
    con.Write("  " + std::string(rule.description));
    if (rule.closing != 0) Say(st, rule.closing);
    LineEnd(st);
    return false;
  }
  size_t expected = rule.length.count;
  std::string add_on_mark;
  if (const int add_on = rule.add_on == AddOn::kUpcEan ? formats::AddOnDigits(options) : 0;
      add_on != 0) {
    expected += add_on;
    add_on_mark = "+" + std::to_string(add_on);
  }
  if (expected == 0) return true;
  if (rule.length.at_most ? value.size() <= expected : value.size() == expected) return true;
  const std::string shown =
      rule.length.shown.empty() ? std::to_string(expected) : std::string(rule.length.shown);
  con.Write(Msg(st, kMsgRefused) + std::string(object_code) + add_on_mark + Msg(st, kMsgBadLength) +
            shown + Msg(st, kMsgAfterLength));
  LineEnd(st);
  return false;
}

}  // namespace

bool CheckText(int kind, std::string_view value) {
  const KindRule& rule = RuleOf(kind);
  return Takes(rule.check == kText ? rule.characters : &kTextChars, value);
}

bool ValidateField(RunqxState& st, std::string_view object_code, std::string_view options,
                   std::string_view value) {
  const KindRule& rule = RuleOf(formats::ObjectKindOf(object_code));
  switch (rule.check) {
    case kAnything:
      return true;
    case kBarcode:
      return CheckBarcode(st, rule, object_code, options, value);
    case kText:
      break;
  }
  if (Takes(rule.characters, value)) return true;
  st.host.console.Write(Msg(st, kMsgRefused) + std::string(object_code) + Msg(st, kMsgBadText));
  LineEnd(st);
  return false;
}

}  // namespace runqx
