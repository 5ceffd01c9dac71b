// The console of the DOS machine: keyboard, text screen, timed waits and Ctrl-Break, as the
// programs use them. Four kinds stand behind it: a real terminal (the screen drawn as a view
// that fits the terminal, see terminal_output.h), a terminal without cursor addressing
// (TERM=dumb: keys one at a time, output the plain character stream), stream mode (standard
// input or output is not a terminal: keys are the bytes of stdin, output the plain character
// stream), and a scripted console for tests (keys from a script, nothing reaching a terminal;
// its test methods are on host::testing::ScriptedConsole).
//
// Every console input or output first looks for a pending Ctrl-Break (Ctrl-C at the terminal,
// SIGINT, or the end of the input in stream and scripted mode): it empties the keyboard buffer,
// writes "^C" and a line end and ends the program with exit code 255 (throws ProgramExit).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/screen_use.h"

namespace host {

class Console {
 public:
  struct Impl;
  explicit Console(std::unique_ptr<Impl> impl);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Keyboard.
  /// One key code without echo; an extended key is 0, then its scan code on the next call.
  int ReadKey();
  /// The waiting-key test: true when a key (or the scan code of an extended key) is waiting.
  bool KeyPressed();
  /// Discards every waiting key.
  void FlushKeys();
  /// While on, every key is a key for the program as a PC keyboard gives it: Ctrl-C, Ctrl-Z and
  /// Ctrl-\\ are the codes 3, 26 and 28 (no Ctrl-Break, no suspending), and Esc with a key in
  /// one go (Alt or Meta with it, at a terminal) is that key's Alt code.
  void TakeAllKeys(bool on);
  /// Waits at most timeout_ms (-1 for ever) until a key is waiting (when `keys`), one of
  /// `handles` (descriptors from the host layer) is readable, or a signal comes; a resized
  /// terminal is painted anew meanwhile. True when a key is waiting.
  bool WaitForInput(int timeout_ms, const std::vector<int>& handles, bool keys = true);
  /// Takes the keys typed and not yet read, in order, to hand them to a child program that
  /// takes the terminal over (as DOS's keyboard buffer passed to the next program).
  std::vector<int> TakeTypeAhead();
  /// DOS echoed line input: typed characters are echoed, Backspace erases, Enter ends the line
  /// (the CR LF is echoed); at most max_len characters are taken. Returns the line without its end.
  std::string ReadLine(int max_len = 127);

  // Output at the cursor, in the current text attribute (PC character set).
  void Write(std::string_view pc_chars);
  void WriteLine(std::string_view pc_chars = {});  // the text, then CR LF
  void ClearScreen();
  void GotoXY(int col, int row);  // both from 1
  int WhereX() const;
  int WhereY() const;
  void ClrEol();
  void SetTextAttr(uint8_t attr);
  uint8_t TextAttr() const;
  /// The cursor shown or hidden (as the BIOS's cursor shape can hide it).
  void ShowCursor(bool visible);

  // Video memory, for the programs that draw window images.
  void PokeVideo(int offset, const uint8_t* bytes, int count);
  /// The BIOS video mode: 7 for a monochrome display, 3 for colour. Monochrome when the terminal
  /// has no colours or QX_MONO=1 is set.
  int VideoMode() const;
  /// False on a terminal that cannot place its cursor (TERM=dumb); true off a terminal.
  bool CursorAddressing() const;
  /// What the program needs of the terminal (set once at start, by RunProgram).
  void SetScreenUse(const ScreenUse& use);

  /// Waits ms milliseconds (QX_DELAY_SCALE, a percentage, shortens waits for tests). While a
  /// key is waited for, and during a wait, a resized terminal is painted anew at once; while it
  /// is too small for the program, keys are thrown away.
  void Delay(int ms);
  /// Sends what changed on the screen to the terminal now (also done before every key read,
  /// every wait and at the end).
  void Flush();

  // Around a child program: the terminal goes back to how it was found, then is taken again and
  // the screen redrawn (as after Ctrl-Z).
  void Suspend();
  void Resume();

  /// Restores the terminal (modes, cursor, colours); called once on the way out.
  void Restore();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
