/*
 * Hands the template and both numbers to tiparm and turns a null result into an empty string.
 */
#include "host/terminfo_format.h"

#include <term.h>

namespace host {

std::string FormatCapability(const std::string& cap, int a, int b) {
  const char* s = tiparm(cap.c_str(), a, b);
  return s == nullptr ? std::string() : std::string(s);
}

}  // namespace host
