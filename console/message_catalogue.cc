// Loading the catalogue and the routines built on its letters.
#include "console/message_catalogue.h"

#include <algorithm>

#include "host/ascii.h"
#include "host/dos/data_files.h"
#include "host/dos/fatal.h"

namespace console {
namespace {

// A longer line is cut to its first 255 characters, and the next ReadLine starts at the following
// line, so an overlong line still counts as one message.
constexpr size_t kLineRead = 255;
constexpr char kLoadPlace[] = "LoadMessages";

[[noreturn]] void Terminate(host::Console& con, std::string_view line) {
  con.WriteLine(line);
  host::EndProgram(0);
}

}  // namespace

void LoadMessages(host::Host& h, MessageCatalogue& cat, const ProgramCatalogue& program) {
  const std::string file_name = program.file_name;
  host::File f;
  if (!h.dos.OpenText(f, host::FindDataFile(h.dos, file_name))) {
    // Taking the result of the failed open clears it, so it is no longer pending when the message
    // is written.
    h.dos.IoResult();
    Terminate(h.console, "Missing file " + file_name + ".  Job terminated.");
  }
  std::vector<std::string> messages;
  while (true) {
    // An I/O error is checked for before at_end is acted on; otherwise a failed read could pass
    // for the end of the file and leave a shortened catalogue.
    bool at_end = h.dos.AtEof(f);
    host::CheckFatal(h.console, h.dos, kLoadPlace);
    if (at_end) break;
    // Tested only once a further line is known to exist: with a limit of 20, a file of 20 lines
    // loads and the 21st line ends the program.
    if (messages.size() >= static_cast<size_t>(program.limit)) {
      Terminate(h.console, "Too many messages.  Job terminated.");
    }
    std::string line = h.dos.ReadLine(f, kLineRead);
    host::CheckFatal(h.console, h.dos, kLoadPlace);
    messages.push_back(MessageFromLine(line));
  }
  h.dos.Close(f);
  host::CheckFatal(h.console, h.dos, kLoadPlace);
  // Without two letters on line 1 no question could ever be answered.
  if (messages.empty() || messages.front().size() < 2) {
    Terminate(h.console, "Unusable file " + file_name + ".  Job terminated.");
  }
  // cat changes only here, after every check has passed. SetMessages takes the first and last
  // message, so it relies on the list not being empty.
  SetMessages(cat, messages, program);
}

char AskYesNo(host::Console& con, char yes, char no) {
  while (true) {
    int key = con.ReadKey();
    // The second code is read only if one is waiting, so a lone 0 does not use up a key typed
    // later.
    if (key == 0) {
      if (con.KeyPressed()) con.ReadKey();  // the scan code of an extended key
      continue;
    }
    // Only the key is raised, not yes or no, so a letter from a to z must be passed in upper case
    // to be matched.
    key = host::UpperAscii(key);
    // The cast keeps letters above 127 positive like the key codes: '\x8e' compares as 142 even
    // where char is signed.
    if (key == static_cast<unsigned char>(yes)) return yes;
    if (key == static_cast<unsigned char>(no)) return no;
  }
}

char AskYesNo(host::Console& con, const MessageCatalogue& cat) {
  return AskYesNo(con, cat.YesLetter, cat.NoLetter);
}

char AskYesNoEchoed(host::Console& con, const MessageCatalogue& cat) {
  const char answer = AskYesNo(con, cat);
  con.WriteLine(std::string(1, answer));
  return answer;
}

bool FileCheck(host::Host& h, const MessageCatalogue& cat, std::string_view text) {
  // IoResult also clears the result, so a second FileCheck for the same error returns false.
  if (h.dos.IoResult() == 0) return false;
  h.console.WriteLine(text.substr(0, cat.program.file_check_kept));
  return true;
}

}  // namespace console
