// The console the tests run programs on: the production Console, with keys from a script and
// nothing reaching a terminal, and the handle's test methods beside it (the keys to type, what
// was written, the screen, breaks and the time waited). When the scripted keys run out, the
// next read is a Ctrl-Break.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/cell_screen.h"
#include "host/terminal/console.h"

namespace host::testing {

class ScriptedConsole {
 public:
  /// video_mode: the BIOS video mode the programs see, 3 colour or 7 monochrome.
  explicit ScriptedConsole(int video_mode = 3);
  ~ScriptedConsole();
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;

  /// The console the programs are handed.
  Console& console() { return *console_; }

  const CellScreen& Screen() const;
  /// Every character written with Write/WriteLine/echo, in order, as written.
  const std::string& Transcript() const;
  void ClearTranscript();
  /// Queues DOS key codes (an extended key as 0 and its scan code).
  void PushKeys(const std::vector<int>& codes);
  void PushText(std::string_view typed);  // each byte one key
  /// Makes the next console operation see a Ctrl-Break.
  void RaiseBreak();
  /// Total milliseconds waited through Delay.
  long DelayedMs() const;

 private:
  Console::Impl* impl_;  // owned by console_
  std::unique_ptr<Console> console_;
};

}  // namespace host::testing
