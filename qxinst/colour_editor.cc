/*
 * Moves one colour slot at a time over a grid, in a loop that sets the slot blinking, redraws,
 * reads a key and applies it to WorkingColours. The blink bit doubles as the selection mark, so it
 * is stripped before colour arithmetic and set again on the next pass.
 */
#include "qxinst/colour_editor.h"

#include <string_view>

#include "host/ascii.h"
#include "host/terminal/keys.h"
#include "qxinst/screen_output.h"

namespace qxinst {
namespace {

constexpr char kMarker[] = "\x11\x10";  // left- and right-pointing triangles

// Each foreground takes two columns, the marker's width: 0x1F lands on column 6 + 2 * 15 = 36, row
// 3 + 1 = 4.
void WriteMarker(host::Console& con, uint8_t colour) {
  con.GotoXY(kGridCol + 2 * (colour & 0x0F), kGridRow + ((colour >> 4) & 0x07));
  con.SetTextAttr(colour);
  con.Write(kMarker);
}

// Whether a slot follows the one before it instead of being selected (slot 4 only).
bool IsLinkedSlot(int slot) { return slot == 4; }

}  // namespace

int ReadMenuKey(host::Console& con) {
  int key = con.ReadKey();
  if (key == host::kExtendedKey && con.KeyPressed()) {
    constexpr std::string_view kScans = "OPQKLMGHI";
    constexpr std::string_view kDigits = "@123456789";
    // The position in kScans plus one indexes kDigits: Q, found at 2, gives 3; an unlisted scan
    // gives @.
    const size_t at = kScans.find(static_cast<char>(con.ReadKey()));
    key = kDigits[at == std::string_view::npos ? 0 : at + 1];
  }
  return host::UpperAscii(key);
}

// Adding 7 modulo 8 or 15 modulo 16 steps back without going negative. Key 3 on 0x1F gives
// background 2 and foreground 0, so 0x20.
uint8_t MoveColour(uint8_t colour, int digit) {
  int fg = colour & 0x0F, bg = (colour >> 4) & 0x07;
  if (digit == '1' || digit == '2' || digit == '3') bg = (bg + 1) % 8;
  if (digit == '7' || digit == '8' || digit == '9') bg = (bg + 7) % 8;
  if (digit == '1' || digit == '4' || digit == '7') fg = (fg + 15) % 16;
  if (digit == '3' || digit == '6' || digit == '9') fg = (fg + 1) % 16;
  return static_cast<uint8_t>((colour & kBlinkBit) | bg << 4 | fg);
}

void FollowLinkedSlots(ColourTable& colours) {
  for (int j = 2; j <= kColourSlots; ++j) {
    if (!IsLinkedSlot(j)) continue;
    // 0x1B in slot 3 gives 0x11 in slot 4. A blink bit still set would spill into the foreground:
    // 0x9B would give 0x99.
    const uint8_t before = SlotAttr(colours, j - 1);
    SlotAttr(colours, j) = static_cast<uint8_t>((before & 0xF0) | before >> 4);
  }
}

int NextSlot(int slot) {
  int next = slot - 1;
  if (next >= 1 && IsLinkedSlot(next)) --next;
  return next < 1 ? kFirstSelectedSlot : next;
}

void ColourEditor(QxinstState& st) {
  host::Console& con = st.host.console;
  st.EditorMode = false;
  DrawWindow(st, Image(st, kEditorImage));
  int slot = kFirstSelectedSlot;
  for (;;) {
    SlotAttr(st.WorkingColours, slot) |= kBlinkBit;
    RedrawSample(st);
    uint8_t colour = SlotAttr(st.WorkingColours, slot);
    WriteMarker(con, colour);
    con.GotoXY(1, 1);
    const int key = ReadMenuKey(con);
    // Redrawing the same cell without blink keeps a blinking marker from staying behind when the
    // colour moves.
    colour &= static_cast<uint8_t>(~kBlinkBit);
    WriteMarker(con, colour);

    if (key >= '1' && key <= '9') {
      SlotAttr(st.WorkingColours, slot) = MoveColour(colour, key);
      FollowLinkedSlots(st.WorkingColours);
    } else if (key == 'R') {
      SlotAttr(st.WorkingColours, slot) = SlotAttr(st.InitialColours, slot);
    } else if (key == 'X') {
      st.WorkingColours = st.InitialColours;
    } else if (key == 'F') {
      return;
    } else if (key == ' ') {
      SlotAttr(st.WorkingColours, slot) &= static_cast<uint8_t>(~kBlinkBit);
      slot = NextSlot(slot);
    } else if (key == host::kKeyEsc) {
      // Cleared before the redraw, so the last sample shows the slot steady.
      SlotAttr(st.WorkingColours, slot) &= static_cast<uint8_t>(~kBlinkBit);
      RedrawSample(st);
      st.ScreensDone = true;
      return;
    }
  }
}

}  // namespace qxinst
