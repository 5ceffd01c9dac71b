// Fills in the parameters of a terminfo string (tparm). Apart from the renderer because
// <term.h> defines a macro for every capability's long name.
#pragma once

#include <string>

namespace host {

/// The template `cap` (such as "\x1b[%i%p1%d;%p2%dH") with its parameters a and b.
std::string FormatCapability(const std::string& cap, int a, int b = 0);

}  // namespace host
