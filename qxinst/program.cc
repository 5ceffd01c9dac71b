/*
 * Loads messages, configuration and window images, then runs the two screens in turn until
 * ScreensDone is set, and asks about saving last. The screens hand over through EditorMode in the
 * shared state.
 */
#include "qxinst/program.h"

#include <string>

#include "qxinst/colour_editor.h"
#include "qxinst/config_record.h"
#include "qxinst/messages.h"
#include "qxinst/scheme_list.h"
#include "qxinst/window_file.h"

namespace qxinst {
namespace {

constexpr uint8_t kQuestionColour = 0x0F;  // white on black

// Asks on line 25 whether to save and saves QXCONFIG on yes.
void AskSave(QxinstState& st) {
  host::Console& con = st.host.console;
  const console::MessageCatalogue& m = st.messages;
  con.GotoXY(1, 25);
  con.SetTextAttr(kQuestionColour);
  // A line end on row 25 scrolls the screen, which leaves an empty row for the question.
  con.WriteLine();
  con.Write(Msg(st, kMsgSaveQuestion) + "(" + m.YesLetter + "/" + m.NoLetter + ")? ");
  const char answer = console::AskYesNoEchoed(con, m);
  if (answer == m.YesLetter) SaveConfig(st);
  con.GotoXY(1, 25);
}

}  // namespace

int Main(host::Host& h) {
  QxinstState st(h);
  console::LoadMessages(h, st.messages, console::kQxinstCatalogue);
  LoadConfig(st);
  // Must follow LoadConfig; InitialColours stays unchanged for slot 1 of the scheme list.
  st.WorkingColours = st.InitialColours;
  LoadWindows(st);
  st.EditorMode = true;
  st.ScreensDone = false;
  while (!st.ScreensDone) {
    if (st.EditorMode) {
      ColourEditor(st);
    } else {
      SchemeList(st);
    }
  }
  AskSave(st);
  return 0;
}

}  // namespace qxinst
