// The master serial file editor: asks for a file, shows its value, stores a new one.
#pragma once

#include <string>
#include <string_view>

#include "host/host.h"

namespace serialed {

/// File names and values are cut to this many characters.
constexpr size_t kTextLength = 13;

struct SerialEditor {
  host::Host& host;
  std::string file_name;  // as typed, cut to kTextLength
  std::string value;      // the value the file holds now ("" when absent or empty)
  host::FileLock lock;    // on the file, from reading its value until the new one is stored
};

/// Asks for the file name until a non-empty one is typed.
void AskFileName(SerialEditor& ed);
/// Locks the file and reads its first line into value (empty when the file is absent); a file
/// another serialed holds is a file that cannot be opened (error 32, fatal).
void ReadCurrentValue(SerialEditor& ed);
/// Shows the current value, if any.
void ShowCurrentValue(const SerialEditor& ed);
/// Asks for the new value (Enter alone gives an empty one).
std::string AskNewValue(SerialEditor& ed);
/// Replaces the file with one line holding new_value, then lets go of the lock; the old file
/// stays whole on failure.
void StoreValue(SerialEditor& ed, std::string_view new_value);
/// The whole run; returns the exit status.
int RunSerialEditor(host::Host& host);

}  // namespace serialed
