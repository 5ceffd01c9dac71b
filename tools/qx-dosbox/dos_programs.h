// The DOS programs of ours that qx-dosbox puts on its own drive inside DOSBox, assembled at
// build time: the start program (qxstart.asm) and the printer resident (qxprint.asm).
#pragma once

#include <cstddef>

namespace dosbox {

extern const unsigned char kQxStartCom[];
extern const size_t kQxStartComSize;
extern const unsigned char kQxPrintCom[];
extern const size_t kQxPrintComSize;

}  // namespace dosbox
