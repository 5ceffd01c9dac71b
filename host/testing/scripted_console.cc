/*
 * Builds a production Console over a scripted state and keeps a plain pointer to that state,
 * through which tests queue input and read back what the program did.
 */
#include "host/testing/scripted_console.h"

#include <cstdint>

#include "host/terminal/console_impl.h"
#include "host/terminal/console_open.h"

namespace host::testing {

ScriptedConsole::ScriptedConsole(int video_mode) {
  std::unique_ptr<Console::Impl> impl = ScriptedConsoleState(video_mode);
  // Taken before the move, which leaves impl empty; the state itself stays at this address.
  impl_ = impl.get();
  console_ = std::make_unique<Console>(std::move(impl));
}

ScriptedConsole::~ScriptedConsole() = default;

const CellScreen& ScriptedConsole::Screen() const { return impl_->screen; }
const std::string& ScriptedConsole::Transcript() const { return impl_->transcript; }
void ScriptedConsole::ClearTranscript() { impl_->transcript.clear(); }

void ScriptedConsole::PushKeys(const std::vector<int>& codes) {
  impl_->keys.insert(impl_->keys.end(), codes.begin(), codes.end());
}

void ScriptedConsole::PushText(std::string_view typed) {
  // Through uint8_t because char may be signed: byte 0xE4 is queued as 228, not -28.
  for (char ch : typed) impl_->keys.push_back(static_cast<uint8_t>(ch));
}

void ScriptedConsole::RaiseBreak() { impl_->break_raised = true; }
long ScriptedConsole::DelayedMs() const { return impl_->delayed_ms; }

}  // namespace host::testing
