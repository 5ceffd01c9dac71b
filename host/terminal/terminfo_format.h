// Fills in the parameters of a terminfo string, as tparm does: the stack language of
// terminfo(5) (%p1, %{n}, %?...%t...%e...%;, %i, printf-style %d and the rest).
#pragma once

#include <string>

namespace host {

/// The template `cap` (such as "\x1b[%i%p1%d;%p2%dH") with its parameters a and b (the others
/// are 0).
std::string FormatCapability(const std::string& cap, int a, int b = 0);

}  // namespace host
