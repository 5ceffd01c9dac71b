// A terminal's compiled terminfo entry, read as ncurses reads it: looked for by name in
// $TERMINFO, ~/.terminfo, the directories of $TERMINFO_DIRS (an empty one is /etc/terminfo) and
// the system's /etc/terminfo, /lib/terminfo and /usr/share/terminfo, in the binary format of
// term(5): the legacy and the 32-bit number forms, with the extended (user-defined)
// capabilities. Read directly because loading the terminfo library and setting it up cost a
// third of a millisecond of every program's start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

struct TerminfoEntry {
  /// A string of the entry: where its text lies in `bytes` (size 0: absent or cancelled).
  struct Text {
    uint32_t at = 0;
    uint32_t size = 0;
  };
  std::string bytes;  // the entry as stored; its strings are taken out only when asked for
  // The standard capabilities by their index in the standard order; the extended ones by name.
  std::vector<int8_t> flags;     // 1 set; 0, or -2 cancelled, not
  std::vector<int32_t> numbers;  // -1 absent, -2 cancelled
  std::vector<Text> strings;
  std::vector<std::pair<Text, Text>> extended_strings;  // name, value
};

/// The entry named `term` (as TERM gives it); false when there is none that ncurses would set
/// up: no such name (or one that is no plain file name), no readable entry, or a generic or
/// hard-copy terminal type.
bool ReadTerminfoEntry(std::string_view term, TerminfoEntry& entry);
/// The bytes of a compiled entry taken apart; false when they are not one.
bool ParseTerminfoEntry(std::string bytes, TerminfoEntry& entry);

/// A capability by its terminfo name (only the standard names the console asks for are known,
/// every other name is looked for among the extended ones): a flag is false, a number -1 and a
/// string empty when the entry lacks it.
bool TerminfoFlag(const TerminfoEntry& entry, std::string_view name);
int32_t TerminfoNumber(const TerminfoEntry& entry, std::string_view name);
std::string TerminfoString(const TerminfoEntry& entry, std::string_view name);

}  // namespace host
