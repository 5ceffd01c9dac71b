/*
 * Builds the whole report line before the check, whose result alone decides whether the run ends.
 */
#include "runqx/state.h"

#include "runqx/messages.h"

namespace runqx {

void StopOnFileError(RunqxState& st, int opener, std::string_view name) {
  std::string line = Msg(st, opener) + std::string(name) + Msg(st, kMsgFileLineEnd);
  if (console::FileCheck(st.host, st.messages, line)) host::EndProgram(0);
}

}  // namespace runqx
