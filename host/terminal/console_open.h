// Opening a console (console.h) of each kind, and taking and giving back the terminal behind
// one.
#pragma once

#include <memory>

#include "host/terminal/console.h"

namespace host {

/// The console of this process: the terminal when stdin and stdout are terminals, else stream
/// mode.
std::unique_ptr<Console> OpenConsole();
/// Whether OpenConsole would draw screens on a terminal: standard input and output are one, and
/// it can place its cursor.
bool ConsoleDrawsScreens();
/// A stream-mode console over the given descriptors (keys from in_fd, plain output to out_fd).
std::unique_ptr<Console> MakeStreamConsole(int in_fd, int out_fd, bool utf8);
/// The state of a scripted console (host/testing/scripted_console.h): keys only from the buffer
/// (when they run out, the next read is a Ctrl-Break), nothing reaching a terminal.
std::unique_ptr<Console::Impl> ScriptedConsoleState(int video_mode);
/// QX_DELAY_SCALE: a percentage for every wait (100 when unset or not a number).
int ParseDelayScale(const char* text);

// The terminal behind a console, for the console's operations (console.cc).
/// Takes the terminal again: after Ctrl-Z the whole screen is drawn anew; after a child program
/// a line program goes on below what the child wrote (as at the start), a full-screen program
/// is drawn anew.
void TakeTerminal(Console::Impl& c, bool after_child);
/// Gives the terminal back as it was found; `leaving`: for good (not for a child program).
void ReleaseTerminal(Console::Impl& c, bool leaving);
/// The cursor query's answer (console_impl.h) for what still waits for it: the screen's cursor
/// (Write, ClrEol, WhereX), the view (a frame, a resize, giving the terminal back, reading keys).
void NeedScreenCursor(Console::Impl& c);
void NeedView(Console::Impl& c);
/// The program placed the cursor (GotoXY, ClearScreen): on a terminal of at most 25 rows the
/// view's origin is its first row wherever the terminal's cursor is, so no answer is needed.
void CursorPlaced(Console::Impl& c);
/// Before the terminal goes to others: an answer still on its way is taken, not left to them.
void TakeLateAnswer(Console::Impl& c);

}  // namespace host
