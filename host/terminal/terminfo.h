// The terminal's terminfo entry, through ncurses' libtinfo: set up once at start, read by
// capability name, and parameterised strings filled in.
#pragma once

#include <string>

namespace host::terminfo {

/// Sets up the entry `term` for the terminal on fd, looked for where ncurses looks ($TERMINFO,
/// ~/.terminfo, $TERMINFO_DIRS, the system's directories); false when ncurses has none it would
/// set up (no such entry, or a generic or hard-copy type).
bool SetUp(const char* term, int fd);
/// Lets the entry set up go.
void Release();

/// A capability of the entry set up, by its terminfo name (extended names too): false, -1 or ""
/// when the entry lacks it. Strings come without their padding ($<5>): delays for hardware
/// terminals at low speeds, which ncurses itself leaves out for a terminal with flow control
/// and no emulator needs.
bool Flag(const char* name);
int Number(const char* name);
std::string String(const char* name);

}  // namespace host::terminfo

namespace host {

/// The template `cap` (such as "\x1b[%i%p1%d;%p2%dH") with its parameters a and b filled in
/// (the others 0), as tparm does; no entry needs to be set up.
std::string FormatCapability(const std::string& cap, int a, int b = 0);

}  // namespace host
