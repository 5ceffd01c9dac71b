// The start program qx-dosbox runs inside DOSBox (qxstart.asm), assembled at build time.
#pragma once

#include <cstddef>

namespace dosbox {

extern const unsigned char kQxStartCom[];
extern const size_t kQxStartComSize;

}  // namespace dosbox
