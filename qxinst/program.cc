#include "qxinst/program.h"

#include <string>

#include "qxinst/colour_editor.h"
#include "qxinst/config_record.h"
#include "qxinst/scheme_list.h"
#include "qxinst/window_file.h"

namespace qxinst {
namespace {

constexpr uint8_t kQuestionColour = 0x0F;  // white on black

}  // namespace

void AskSave(host::Host& h, Qxinst& q) {
  host::Console& con = h.console;
  const console::MessageCatalogue& m = q.messages;
  con.GotoXY(1, 25);
  con.SetTextAttr(kQuestionColour);
  con.WriteLine();
  con.Write(console::Msg(m, 10) + "(" + m.YesLetter + "/" + m.NoLetter + ")? ");
  const char answer = console::AskYesNo(con, m);
  con.WriteLine(std::string(1, answer));
  if (answer == m.YesLetter) SaveConfig(h, q);
  con.GotoXY(1, 25);
}

int RunQxinst(host::Host& h) {
  Qxinst q;
  console::LoadMessages(h, q.messages, console::kQxinstCatalogue);
  LoadConfig(h, q);
  q.WorkingColours = q.InitialColours;
  LoadWindows(h, q);
  q.EditorMode = true;
  q.ScreensDone = false;
  while (!q.ScreensDone) {
    if (q.EditorMode) {
      ColourEditor(h, q);
    } else {
      SchemeList(h, q);
    }
  }
  AskSave(h, q);
  return 0;
}

}  // namespace qxinst
