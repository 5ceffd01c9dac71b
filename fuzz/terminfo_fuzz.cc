// The terminfo reader on any bytes as a compiled entry, and every string it finds filled in
// with parameters from the input: neither may fail, and a string comes back only where the
// entry's bytes hold it.
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/terminfo_entry.h"
#include "host/terminfo_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int a = static_cast<int8_t>(data[0]) * 3, b = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  host::TerminfoEntry entry;
  if (!host::ParseTerminfoEntry(bytes, entry)) return 0;
  for (const std::string& s : entry.strings) {
    if (s.size() >= bytes.size()) abort();
    host::FormatCapability(s, a, b);
  }
  for (const auto& [name, value] : entry.extended_strings) {
    if (value.size() >= bytes.size()) abort();
    host::FormatCapability(value, a, b);
  }
  return 0;
}
