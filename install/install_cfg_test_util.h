// INSTALL.CFG as the installer's tests expect it, built by hand from the three paths.
#pragma once

#include <string>

namespace install::testing {

/// Three 256-byte fields, each a length byte, the text and zeros.
inline std::string CfgBytes(const std::string& program, const std::string& fonts,
                            const std::string& templ) {
  std::string bytes;
  for (const std::string& text : {program, fonts, templ}) {
    std::string field(256, '\0');
    field[0] = static_cast<char>(text.size());
    field.replace(1, text.size(), text);
    bytes += field;
  }
  return bytes;
}

}  // namespace install::testing
