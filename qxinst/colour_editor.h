// The colour editor, qxinst's first screen: one slot of WorkingColours at a time is moved over
// the 16 x 8 colour grid while the sample screen shows the result, the slot blinking.
//
// Keys: the arrows, Home, End, PgUp, PgDn (or the digits 1-9 as on the keypad) move the colour;
// Space selects the next slot; R restores the slot, X all slots; F goes to the scheme list; Esc
// finishes.
#pragma once

#include "host/host.h"
#include "qxinst/state.h"

namespace qxinst {

constexpr int kFirstSelectedSlot = 7;
constexpr int kGridCol = 6;
constexpr int kGridRow = 3;

/// One key as both menus read it: an extended key becomes the digit of its place on the
/// numeric keypad ("1" End ... "9" PgUp), any other extended key "@"; letters in upper case.
int ReadMenuKey(host::Console& con);
/// The colour after a keypad digit: 1 2 3 one background down, 7 8 9 one up, 1 4 7 one
/// foreground left, 3 6 9 one right, wrapping; the blink bit is kept.
uint8_t MoveColour(uint8_t colour, int digit);
/// Each linked slot takes the background of the slot before it as background and foreground.
void FollowLinkedSlots(ColourTable& colours);
/// The slot Space selects after `slot`: 7 6 5 3 2 1 7 ...
int NextSlot(int slot);

void ColourEditor(QxinstState& st);

}  // namespace qxinst
