// The master serial file editor: asks for a file, shows its value, stores a new one.
#pragma once

#include <string>
#include <string_view>

#include "host/host.h"
#include "serialed/state.h"

namespace serialed {

/// Replaces the file with one line holding new_value, then lets go of the lock; the old file
/// stays whole on failure.
void StoreValue(SerialedState& st, std::string_view new_value);
/// The whole run; returns the exit status.
int Main(host::Host& host);

}  // namespace serialed
