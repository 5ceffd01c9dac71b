// The terminfo reader on any bytes as a compiled entry, and every string it finds filled in
// with parameters from the input: neither may fail, and every string lies inside the entry.
#include <cstdlib>
#include <string>

#include "host/terminal/terminfo_entry.h"
#include "host/terminal/terminfo_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int a = static_cast<int8_t>(data[0]) * 3, b = data[1];
  host::TerminfoEntry entry;
  if (!host::ParseTerminfoEntry(std::string(reinterpret_cast<const char*>(data + 2), size - 2),
                                entry)) {
    return 0;
  }
  auto check = [&](host::TerminfoEntry::Text t) {
    if (t.at + t.size > entry.bytes.size()) abort();
    host::FormatCapability(entry.bytes.substr(t.at, t.size), a, b);
  };
  for (host::TerminfoEntry::Text t : entry.strings) check(t);
  for (const auto& [name, value] : entry.extended_strings) {
    check(name);
    check(value);
  }
  return 0;
}
