#include "runqx/validation.h"

#include <array>

#include "runqx/messages.h"

namespace runqx {
namespace {

constexpr int kFirstBarcodeKind = 37;  // C39
constexpr int kLastBarcodeKind = 55;   // E13
constexpr int kCode39 = 37, kCode43 = 38, kFull39 = 39, kCode128 = 49;
constexpr int kCode11 = 47, kCode11b = 48, kCodabar = 43;
constexpr int kMsi = 44, kMsi10 = 45, kMsi11 = 46;
constexpr int kUpcA = 51, kUpcE = 52, kUpcE1 = 53, kEan8 = 54, kEan13 = 55;
constexpr int kHalfInch = 22, kHalfInchT = 23;  // .50 and .5T take no backslash
constexpr size_t kMsiMaxLength = 13;

// The characters a rule takes, by byte (a table is read faster than a bitset).
using CharSet = std::array<bool, 256>;

CharSet SetOf(std::string_view chars) {
  CharSet set{};
  for (char c : chars) set[static_cast<unsigned char>(c)] = true;
  return set;
}

struct CharacterRule {
  const CharSet* accepted;  // nullptr: any character
  const char* description;
};

CharacterRule CharactersOf(int kind) {
  static const CharSet kCode39Chars = SetOf(" $%+-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  static const CharSet kCode11Chars = SetOf("0123456789-");
  static const CharSet kCodabarChars = SetOf("0123456789-$:/.+abcdent*");
  static const CharSet kDigits = SetOf("0123456789");
  switch (kind) {
    case kCode39:
    case kCode43:
      return {&kCode39Chars, "A-Z 0-9 $ % + - . /"};
    case kCode11:
    case kCode11b:
      return {&kCode11Chars, "0-9 -"};
    case kCodabar:
      return {&kCodabarChars, "0-9 $ + - : . / a-e n t *"};
    case kFull39:
    case kCode128:
      return {nullptr, ""};
    default:
      return {&kDigits, "0-9"};
  }
}

// The expected length of the UPC and EAN kinds without add-on; 0 for the others.
size_t UpcEanLength(int kind) {
  switch (kind) {
    case kUpcA:
      return 11;
    case kUpcE:
    case kUpcE1:
      return 6;
    case kEan8:
      return 7;
    case kEan13:
      return 12;
    default:
      return 0;
  }
}

// The characters of a text field, with the backslash or (.50 and .5T) without.
const CharSet& TextChars(bool backslash) {
  static const std::array<CharSet, 2> sets = [] {
    CharSet s{};
    for (int c = 32; c <= 41; ++c) s[c] = true;
    for (int c = 43; c <= 58; ++c) s[c] = true;
    s[60] = s[61] = true;
    for (int c = 'A'; c <= 'Z'; ++c) s[c] = true;
    s['d'] = s[165] = true;
    CharSet with = s;
    with['\\'] = true;
    return std::array<CharSet, 2>{s, with};
  }();
  return sets[backslash ? 1 : 0];
}

bool AcceptsAnything(int kind) {
  return kind == 3 || kind == 4 || kind == 34 || kind == 35 || kind == 36 || kind == 59 ||
         (kind >= 5 && kind <= 13);
}

}  // namespace

BarcodeCheck CheckBarcode(int kind, std::string_view value, std::string_view options) {
  BarcodeCheck check;
  if (kind < kFirstBarcodeKind || kind > kLastBarcodeKind) return check;
  CharacterRule rule = CharactersOf(kind);
  if (rule.accepted != nullptr) {
    for (char c : value) {
      if (!(*rule.accepted)[static_cast<unsigned char>(c)]) {
        check.outcome = BarcodeOutcome::kBadCharacter;
        check.description = rule.description;
        return check;
      }
    }
  }
  check.outcome = BarcodeOutcome::kAccepted;
  if (kind == kMsi || kind == kMsi10 || kind == kMsi11) {
    if (value.size() > kMsiMaxLength) {
      check.outcome = BarcodeOutcome::kBadLength;
      check.description = "1-12";
    }
    return check;
  }
  size_t expected = UpcEanLength(kind);
  if (expected == 0) return check;
  if (const int add_on = formats::AddOnDigits(options); add_on != 0) {
    expected += add_on;
    check.addon_mark = "+" + std::to_string(add_on);
  }
  if (value.size() != expected) {
    check.outcome = BarcodeOutcome::kBadLength;
    check.description = std::to_string(expected);
  }
  return check;
}

bool CheckText(int kind, std::string_view value) {
  const CharSet& accepted = TextChars(kind != kHalfInch && kind != kHalfInchT);
  for (char c : value) {
    if (!accepted[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

bool ValidateField(RunqxState& st, std::string_view object_code, std::string_view options,
                   std::string_view value) {
  host::Console& con = st.host.console;
  int kind = formats::ObjectKindOf(object_code);
  BarcodeCheck check = CheckBarcode(kind, value, options);
  switch (check.outcome) {
    case BarcodeOutcome::kBadCharacter:
      con.Write(Msg(st, kMsgRefused) + std::string(object_code) + Msg(st, kMsgBadCharacters));
      LineEnd(st);
      con.Write("  " + check.description);
      if (kind == kCode39 || kind == kCode43) Say(st, kMsgCode39Closing);
      LineEnd(st);
      return false;
    case BarcodeOutcome::kBadLength:
      con.Write(Msg(st, kMsgRefused) + std::string(object_code) + check.addon_mark +
                Msg(st, kMsgBadLength) + check.description + Msg(st, kMsgAfterLength));
      LineEnd(st);
      return false;
    case BarcodeOutcome::kAccepted:
      return true;
    case BarcodeOutcome::kNotBarcode:
      break;
  }
  if (AcceptsAnything(kind) || CheckText(kind, value)) return true;
  con.Write(Msg(st, kMsgRefused) + std::string(object_code) + Msg(st, kMsgBadText));
  LineEnd(st);
  return false;
}

}  // namespace runqx
