// Field validation by object kind: barcode character sets and lengths, and the character set
// of text objects. A refusal is written to the console as it is found.
#pragma once

#include <string>
#include <string_view>

#include "runqx/state.h"

namespace runqx {

enum class BarcodeOutcome { kNotBarcode, kAccepted, kBadCharacter, kBadLength };

struct BarcodeCheck {
  BarcodeOutcome outcome = BarcodeOutcome::kNotBarcode;
  std::string description;  // of the characters (bad character) or of the length (bad length)
  std::string addon_mark;   // "+2", "+5" or empty
};

/// The barcode test of kind `kind` on value; kNotBarcode for the other kinds. The character
/// description of C39/C43 comes without the closing words (message 2).
BarcodeCheck CheckBarcode(int kind, std::string_view value, std::string_view options);
/// Whether every character of value is in the text character set of kind.
bool CheckText(int kind, std::string_view value);
/// Accepts or refuses a field's value; a refusal has written its lines.
bool ValidateField(RunqxState& st, std::string_view object_code, std::string_view options,
                   std::string_view value);

}  // namespace runqx
