/*
 * Decides whether a typed value suits the object it is meant for, and explains a refusal on the
 * console. ValidateField turns the object code into a kind number and asks CheckBarcode first. A
 * barcode kind is settled there, by characters and then by length, while other kinds go on to the
 * text test unless they take everything. The checks only compute a result, and the writing is left
 * to ValidateField.
 */
#include "runqx/validation.h"

#include <bitset>

#include "runqx/messages.h"

namespace runqx {
namespace {

// Kinds 40, 41, 42 and 50 lie in this range without a constant here, so they get the defaults:
// digits only, any length.
constexpr int kFirstBarcodeKind = 37;  // C39
constexpr int kLastBarcodeKind = 55;   // E13
constexpr int kCode39 = 37, kCode43 = 38, kFull39 = 39, kCode128 = 49;
constexpr int kCode11 = 47, kCode11b = 48, kCodabar = 43;
constexpr int kMsi = 44, kMsi10 = 45, kMsi11 = 46;
constexpr int kUpcA = 51, kUpcE = 52, kUpcE1 = 53, kEan8 = 54, kEan13 = 55;
constexpr int kHalfInch = 22, kHalfInchT = 23;  // .50 and .5T take no backslash
constexpr size_t kMsiMaxLength = 13;

struct CharacterRule {
  const char* accepted;  // nullptr: any character
  const char* description;
};

CharacterRule CharactersOf(int kind) {
  switch (kind) {
    case kCode39:
    case kCode43:
      return {" $%+-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", "A-Z 0-9 $ % + - . /"};
    case kCode11:
    case kCode11b:
      return {"0123456789-", "0-9 -"};
    case kCodabar:
      return {"0123456789-$:/.+abcdent*", "0-9 $ + - : . / a-e n t *"};
    case kFull39:
    case kCode128:
      return {nullptr, ""};
    default:
      return {"0123456789", "0-9"};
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

// Built once, on the first call. The gaps leave out * (42) and ; (59), and d is the only small
// letter accepted.
const std::bitset<256>& TextChars() {
  static const std::bitset<256> set = [] {
    std::bitset<256> s;
    for (int c = 32; c <= 41; ++c) s.set(c);
    for (int c = 43; c <= 58; ++c) s.set(c);
    s.set(60).set(61);
    for (int c = 'A'; c <= 'Z'; ++c) s.set(c);
    s.set('d').set(165).set('\\');
    return s;
  }();
  return set;
}

bool AcceptsAnything(int kind) {
  return kind == 3 || kind == 4 || kind == 34 || kind == 35 || kind == 36 || kind == 59 ||
         (kind >= 5 && kind <= 13);
}

}  // namespace

BarcodeCheck CheckBarcode(int kind, std::string_view value, std::string_view options) {
  BarcodeCheck check;
  // The untouched result says kNotBarcode, which sends ValidateField on to the text test.
  if (kind < kFirstBarcodeKind || kind > kLastBarcodeKind) return check;
  CharacterRule rule = CharactersOf(kind);
  // Characters come before length, so 12A for a UPA field is refused for its letter and no add-on
  // mark is set.
  if (rule.accepted != nullptr) {
    std::string_view accepted(rule.accepted);
    for (char c : value) {
      if (accepted.find(c) == std::string_view::npos) {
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
  // The digit may stand anywhere in the options and 2 wins over 5: for UPA, "52" gives 11 + 2 = 13
  // expected digits and the mark +2.
  if (options.find('2') != std::string_view::npos) {
    expected += 2;
    check.addon_mark = "+2";
  } else if (options.find('5') != std::string_view::npos) {
    expected += 5;
    check.addon_mark = "+5";
  }
  if (value.size() != expected) {
    check.outcome = BarcodeOutcome::kBadLength;
    check.description = std::to_string(expected);
  }
  return check;
}

// An empty value passes, since there is no character to refuse.
bool CheckText(int kind, std::string_view value) {
  bool backslash = kind != kHalfInch && kind != kHalfInchT;
  for (char ch : value) {
    // Where char is signed, byte 165 would be negative and become a huge index, for which
    // bitset::test throws.
    auto c = static_cast<unsigned char>(ch);
    if (!TextChars().test(c) || (c == '\\' && !backslash)) return false;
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
      // Returning here keeps barcodes away from the text set, which would refuse the small letters
      // that Codabar or Code 128 may hold.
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
