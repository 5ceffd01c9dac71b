// Field entry: each prompted field asked with its default, serial fields through a yes/no
// question, refused values asked again; then the numbered review of the values.
#pragma once

#include <string>
#include <string_view>

#include "runqx/state.h"

namespace runqx {

/// Whether text carries a serial number (and, when it does, notes that the label has one).
bool CarriesSerial(RunqxState& st, std::string_view text);
/// A typed serial start in its marks and padded with zeros after the first mark to size.
std::string MarkSerialEntry(std::string v, int size);
/// Asks for the value of prompted field i for the current batch.
void EnterField(RunqxState& st, int i);
/// Shows the values twenty to a page and enters fields again by number until the operator
/// pages past the last one.
void ReviewFields(RunqxState& st);

}  // namespace runqx
