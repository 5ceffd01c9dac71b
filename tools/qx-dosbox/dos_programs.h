// The DOS programs of ours that qx-dosbox puts on its own drive inside DOSBox, assembled at
// build time: the start program (qxstart.asm), the printer resident (qxprint.asm) and the
// screen's (qxscreen.asm).
#pragma once

#include <cstddef>

namespace dosbox {

extern const unsigned char kQxStartCom[];
extern const size_t kQxStartComSize;
extern const unsigned char kQxPrintCom[];
extern const size_t kQxPrintComSize;
extern const unsigned char kQxScreenCom[];
extern const size_t kQxScreenComSize;

}  // namespace dosbox
