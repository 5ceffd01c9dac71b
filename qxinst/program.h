// qxinst as a whole: start-up, the colour editor and scheme list in turn, the save question.
#pragma once

#include "host/host.h"
#include "qxinst/state.h"

namespace qxinst {

/// The program: returns its exit code (0).
int Main(host::Host& h);

}  // namespace qxinst
