// qxinst as a whole: start-up, the colour editor and scheme list in turn, the save question.
#pragma once

#include "host/host.h"
#include "qxinst/qxinst_state.h"

namespace qxinst {

/// Asks on line 25 whether to save and saves QXCONFIG on yes.
void AskSave(host::Host& h, Qxinst& q);
/// The program: returns its exit code (0).
int RunQxinst(host::Host& h);

}  // namespace qxinst
