// The data file for the label program: one block per batch (quantity, increments, serial
// starts, values), and the serial numbers carried from one batch to the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/line_edit.h"
#include "runqx/state.h"

namespace runqx {

/// Counts and serial numbers convert as the line editor's numbers do.
using console::ConvertNumber;
/// How far the serial number moves after a batch: (quantity div duplicates) x step, without
/// overflow. Duplicates are never 0 (the entry is asked again).
__int128 SerialIncrement(int64_t quantity, int64_t dupes, int64_t step);
/// The text with its serial number advanced by the batch just written; unchanged when it has
/// none (or one that is not a number); a serial of 12 or more characters is left with a notice.
std::string AdvanceSerial(RunqxState& st, std::string_view text);
/// Asks the quantity and, for serial labels, the increments, and appends the batch's block in
/// one write, flushed to the disk.
void WriteBatch(RunqxState& st);

}  // namespace runqx
