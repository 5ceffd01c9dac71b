// The master serial file editor: asks for a file, shows its value, stores a new one.
#pragma once

#include <string>
#include <string_view>

#include "host/host.h"
#include "serialed/state.h"

namespace serialed {

/// Asks for the file name until a non-empty one is typed.
void AskFileName(SerialedState& st);
/// Locks the file and reads its first line into value (empty when the file is absent); a file
/// another serialed holds is a file that cannot be opened (error 32, fatal).
void ReadCurrentValue(SerialedState& st);
/// Shows the current value, if any.
void ShowCurrentValue(const SerialedState& st);
/// Asks for the new value (Enter alone gives an empty one).
std::string AskNewValue(SerialedState& st);
/// Replaces the file with one line holding new_value, then lets go of the lock; the old file
/// stays whole on failure.
void StoreValue(SerialedState& st, std::string_view new_value);
/// The whole run; returns the exit status.
int Main(host::Host& host);

}  // namespace serialed
