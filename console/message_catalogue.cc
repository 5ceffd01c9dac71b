// Loading the catalogue and the routines built on its letters.
#include "console/message_catalogue.h"

#include <algorithm>

namespace console {
namespace {

constexpr size_t kLineRead = 255;
constexpr char kLoadPlace[] = "LoadMessages";

[[noreturn]] void Terminate(host::Console& con, std::string_view line) {
  con.WriteLine(line);
  host::EndProgram(0);
}

}  // namespace

int UpperCaseKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

void LoadMessages(host::Host& h, MessageCatalogue& cat, std::string_view file_name, int limit) {
  host::File f;
  if (!h.dos.OpenText(f, host::FindDataFile(h.dos, file_name))) {
    h.dos.IoResult();
    Terminate(h.console, "Missing file " + std::string(file_name) + ".  Job terminated.");
  }
  std::vector<std::string> messages;
  while (true) {
    bool at_end = h.dos.AtEof(f);
    host::CheckFatal(h.console, h.dos, kLoadPlace);
    if (at_end) break;
    if (messages.size() >= static_cast<size_t>(limit)) {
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
    Terminate(h.console, "Unusable file " + std::string(file_name) + ".  Job terminated.");
  }
  SetMessages(cat, messages, limit);
}

void LoadMessages(host::Host& h, MessageCatalogue& cat, const ProgramCatalogue& program) {
  LoadMessages(h, cat, program.file_name, program.limit);
  cat.FileCheckKept = program.file_check_kept;
}

char AskYesNo(host::Console& con, char yes, char no) {
  while (true) {
    int key = con.ReadKey();
    if (key == 0) {
      if (con.KeyPressed()) con.ReadKey();  // the scan code of an extended key
      continue;
    }
    key = UpperCaseKey(key);
    if (key == static_cast<unsigned char>(yes)) return yes;
    if (key == static_cast<unsigned char>(no)) return no;
  }
}

char AskYesNo(host::Console& con, const MessageCatalogue& cat) {
  return AskYesNo(con, cat.YesLetter, cat.NoLetter);
}

bool FileCheck(host::Host& h, std::string_view text, size_t kept) {
  if (h.dos.IoResult() == 0) return false;
  h.console.WriteLine(text.substr(0, kept));
  return true;
}

bool FileCheck(host::Host& h, const MessageCatalogue& cat, std::string_view text) {
  return FileCheck(h, text, cat.FileCheckKept);
}

}  // namespace console
