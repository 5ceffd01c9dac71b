/*
 * Asks for the installation kind, repeating the menu after a two-second wait until an answer
 * begins with 1 to 4.
 */
#include "install/kind_stage.h"

namespace install {

void ChooseKind(InstallState& st) {
  host::Console& con = st.host.console;
  for (;;) {
    con.ClearScreen();
    con.WriteLine();
    con.WriteLine("Select Desired Installation (5.25\" Disks)");
    con.WriteLine();
    con.WriteLine("Laser Fonts/Suppl Programs/Demo Templates-> 1");
    con.WriteLine("Laser Fonts Only--------------------------> 2");
    con.WriteLine("Suppl Programs Only-----------------------> 3");
    con.WriteLine("Demo Templates Only-----------------------> 4");
    con.WriteLine();
    con.Write("Enter 1,2,3 or 4: ");
    std::string answer = con.ReadLine().substr(0, 2);
    if (!answer.empty() && answer[0] >= '1' && answer[0] <= '4') {
      // The cast needs the Kind values to match the keys 1 to 4; an answer of 12 counts as 1.
      st.kind = static_cast<Kind>(answer[0] - '0');
      return;
    }
    con.WriteLine("Bad Selection! Try Again...");
    con.Delay(2000);
  }
}

}  // namespace install
