/*
 * Settles the source and target drives in the InstallState. Two acceptable command line arguments
 * are taken without showing a screen; otherwise the user is asked for both drives again until the
 * pair passes the same test. Answers are cut to two characters before they are tested.
 */
#include "install/drive_stage.h"

#include "host/ascii.h"

namespace install {
namespace {

bool Acceptable(std::string_view source, std::string_view target) {
  // The form of both texts is checked first, so the indexing that follows never meets an empty
  // text. Case is ignored: "a:" with "A:" is refused as one drive.
  return IsDriveSpec(source) && IsDriveSpec(target) &&
         host::UpperAscii(source[0]) != host::UpperAscii(target[0]);
}

std::string ReadAnswer(host::Console& con) { return con.ReadLine().substr(0, 2); }

}  // namespace

bool IsDriveSpec(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return false;
  char letter = host::UpperAscii(text[0]);
  return letter >= 'A' && letter <= 'Z';
}

void ChooseDrives(InstallState& st) {
  const std::vector<std::string>& args = st.host.args;
  if (args.size() == 2 && Acceptable(args[0], args[1])) {
    // Keeps the case typed and drops what follows the colon: "a:\qx" gives "a:".
    st.source = args[0].substr(0, 2);
    st.target = args[1].substr(0, 2);
    return;
  }
  host::Console& con = st.host.console;
  for (;;) {
    con.ClearScreen();
    con.WriteLine();
    con.WriteLine("Choose Source and Destination Drives");
    con.WriteLine();
    con.WriteLine("Enter Source Floppy Drive (Where you will put Quextorial Distribution Disks,");
    con.Write("usually \"a:\") ------------------------------------------------------> ");
    std::string source = ReadAnswer(con);
    con.WriteLine();
    con.WriteLine("Enter Target Drive");
    con.Write("  (Where you want to install Quextorial, usually \"c:\" or \"b:\") -----> ");
    std::string target = ReadAnswer(con);
    if (Acceptable(source, target)) {
      st.source = {host::UpperAscii(source[0]), ':'};
      st.target = {host::UpperAscii(target[0]), ':'};
      return;
    }
    con.WriteLine("Make sure Source and Target are different Drives and entered");
    con.WriteLine("as \"a:\"  or  \"B:\"  or  \"D:\",  etc.");
    // Leaves the message readable before the loop clears the screen.
    con.Delay(5000);
  }
}

}  // namespace install
