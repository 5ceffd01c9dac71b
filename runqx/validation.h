// Field validation by object kind: barcode character sets and lengths, and the character set
// of text objects. A refusal is written to the console as it is found.
#pragma once

#include <string_view>

#include "runqx/state.h"

namespace runqx {

/// Whether every character of value is in the text character set of kind.
bool CheckText(int kind, std::string_view value);
/// Accepts or refuses a field's value; a refusal has written its lines.
bool ValidateField(RunqxState& st, std::string_view object_code, std::string_view options,
                   std::string_view value);

}  // namespace runqx
