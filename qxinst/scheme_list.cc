#include "qxinst/scheme_list.h"

#include <algorithm>
#include <string>

#include "formats/bytes.h"
#include "host/dos/fatal.h"
#include "host/terminal/keys.h"
#include "qxinst/colour_editor.h"
#include "qxinst/messages.h"
#include "qxinst/screen_output.h"

namespace qxinst {
namespace {

constexpr char kPlace[] = "SchemeList";
constexpr uint8_t kNameColour = 0x70;    // black on light grey
constexpr uint8_t kMarkerColour = 0x7F;  // white on light grey
constexpr int kMarkerRightCol = 42;
constexpr int kCopyPauseMs = 1000;

int BarRow(int k) { return 2 * k - 1; }
int NameRow(int k) { return 2 * k; }

// Each marker covers both rows of the slot: a character, one row down, back one column, again.
void WriteMarkers(host::Console& con, int k, uint8_t colour, char left, char right) {
  con.SetTextAttr(colour);
  con.GotoXY(1, BarRow(k));
  con.Write(std::string{left, '\n', '\b', left});
  con.GotoXY(kMarkerRightCol, BarRow(k));
  con.Write(std::string{right, '\n', '\b', right});
}

void DrawBar(QxinstState& st, const ColourScheme& s, int k) {
  st.WorkingColours = SchemeColours(s);
  DrawRecoloured(st, kSchemeBarImage, BarRow(k));
}

using Slots = std::array<ColourScheme, kSchemeSlots + 1>;  // slots[1..6]

// Slots 3 to 6 as the first 292 bytes of QXINST.DAT, then the bytes that followed them. The
// file is replaced whole, so that a failing write leaves the old schemes, and a missing one is
// never left short for every later visit to refuse.
void WriteSchemes(host::Host& h, const Slots& slots, const std::string& tail) {
  std::string stored;
  for (int s = 3; s <= kSchemeSlots; ++s) stored.append(slots[s].begin(), slots[s].end());
  stored += tail;
  host::ReplaceFileOrFail(h.console, h.dos, kSchemeFileName, stored, kPlace);
}

// The bytes of a file from where it stands to its end.
std::string ReadRest(host::Host& h, host::File& f) {
  std::string rest;
  char buf[4096];
  for (size_t n; (n = h.dos.BlockRead(f, buf, sizeof buf)) > 0;) rest.append(buf, n);
  host::CheckFatal(h.console, h.dos, kPlace);
  return rest;
}

// Slots 1 and 2: the colours at start, and those being edited, which blink no longer.
void OpenSlots(QxinstState& st, Slots& slots) {
  slots[1] = MakeScheme(Msg(st, kMsgStartScheme), st.InitialColours);
  for (int i = 1; i <= kColourSlots; ++i) SlotAttr(st.WorkingColours, i) &= ~kBlinkBit;
  slots[2] = MakeScheme(Msg(st, kMsgEditedScheme), st.WorkingColours);
}

// Slots 3 to 6 from QXINST.DAT; returns the bytes after them, kept as they are. A missing file
// is made at once from slot 1.
std::string LoadStoredSchemes(QxinstState& st, Slots& slots) {
  host::Host& h = st.host;
  host::File f;
  if (!h.dos.OpenBinary(f, kSchemeFileName, host::Access::kReadWrite)) {
    // Only a missing file starts over: one that is there but failed to open keeps its schemes.
    const int error = h.dos.IoResult();
    if (error != host::kErrFileNotFound && error != host::kErrPathNotFound) {
      host::FatalError(h.console, error, kPlace);
    }
    for (int k = 3; k <= kSchemeSlots; ++k) slots[k] = slots[1];
    // Written at once, so that a break while the list is open cannot leave an empty file that
    // every later visit would refuse.
    WriteSchemes(h, slots, "");
    return "";
  }
  std::array<uint8_t, kSchemeFileBytes> stored{};
  h.dos.ReadRecord(f, stored.data(), stored.size());
  host::CheckFatal(h.console, h.dos, kPlace);
  std::string tail = ReadRest(h, f);
  h.dos.Close(f);
  host::CheckFatal(h.console, h.dos, kPlace);
  for (int k = 3; k <= kSchemeSlots; ++k) {
    std::copy_n(stored.begin() + (k - 3) * kSchemeSize, kSchemeSize, slots[k].begin());
  }
  return tail;
}

// Every slot's sample bar with its name below.
void DrawSlots(QxinstState& st, const Slots& slots) {
  host::Console& con = st.host.console;
  for (int k = 1; k <= kSchemeSlots; ++k) {
    DrawBar(st, slots[k], k);
    con.GotoXY(2, NameRow(k));
    con.SetTextAttr(kNameColour);
    con.WriteLine(formats::GetText(slots[k].data(), 0, kSchemeNameCapacity));
  }
}

void SetSchemeColours(ColourScheme& s, const ColourTable& colours) {
  std::copy(colours.begin(), colours.end(), s.begin() + kSchemeNameCapacity + 1);
}

// C on slot k: the colours being edited go into a user slot; slots 1 and 2 take none.
void CopyEditedInto(QxinstState& st, Slots& slots, int k) {
  if (k <= 2) {
    st.host.console.Write(Msg(st, kMsgNotCopied));
    st.host.console.Delay(kCopyPauseMs);
    return;
  }
  SetSchemeColours(slots[k], SchemeColours(slots[2]));
  DrawBar(st, slots[k], k);
}

// N on slot k: the name typed over the old one.
void Rename(QxinstState& st, Slots& slots, int k) {
  host::Console& con = st.host.console;
  con.SetTextAttr(kNameColour);
  con.GotoXY(2, NameRow(k));
  con.Write(std::string(kSchemeNameCapacity, ' '));
  con.GotoXY(2, NameRow(k));
  // Typing stops at the name's length, so that the echo stays inside the name's row.
  const std::string name = con.ReadLine(static_cast<int>(kSchemeNameCapacity));
  formats::PutText(slots[k].data(), 0, kSchemeNameCapacity, name);
}

// The keys, until I or Esc leaves the list; the slot chosen last is the working colours.
void ChooseScheme(QxinstState& st, Slots& slots) {
  host::Console& con = st.host.console;
  int k = 2;
  while (!st.EditorMode) {
    st.WorkingColours = SchemeColours(slots[k]);
    RedrawSample(st);
    WriteMarkers(con, k, kMarkerColour, '\x10', '\x11');
    const int key = ReadMenuKey(con);
    if (key != 'N') WriteMarkers(con, k, kNameColour, ' ', ' ');

    if (key == '2') {
      k = k % kSchemeSlots + 1;
    } else if (key == '8') {
      k = k == 1 ? kSchemeSlots : k - 1;
    } else if (key == 'C') {
      CopyEditedInto(st, slots, k);
    } else if (key == 'N') {
      Rename(st, slots, k);
    } else if (key == 'I') {
      st.EditorMode = true;
    } else if (key == host::kKeyEsc) {
      st.ScreensDone = true;
      st.EditorMode = true;
    }
  }
}

}  // namespace

ColourScheme MakeScheme(std::string_view name, const ColourTable& colours) {
  ColourScheme s{};
  formats::PutText(s.data(), 0, kSchemeNameCapacity, name);
  SetSchemeColours(s, colours);
  return s;
}

ColourTable SchemeColours(const ColourScheme& s) {
  ColourTable t;
  std::copy_n(s.begin() + kSchemeNameCapacity + 1, t.size(), t.begin());
  return t;
}

void SchemeList(QxinstState& st) {
  DrawWindow(st, Image(st, kSchemeListImage));
  Slots slots{};
  OpenSlots(st, slots);
  const std::string tail = LoadStoredSchemes(st, slots);
  DrawSlots(st, slots);
  ChooseScheme(st, slots);
  WriteSchemes(st.host, slots, tail);
}

}  // namespace qxinst
