// Loading the catalogue and the small routines built on its letters.
#include "console/message_catalogue.h"

#include <algorithm>

namespace console {
namespace {

constexpr size_t kMessageMax = 255;
constexpr char kLoadPlace[] = "LoadMessages";

[[noreturn]] void Terminate(host::Console& con, std::string_view line) {
  con.WriteLine(line);
  host::EndProgram(0);
}

int UpperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

}  // namespace

std::string MessageFromLine(std::string_view line) {
  std::string read(line.substr(0, kMessageMax));
  if (!read.empty() && read.back() == '_') read.back() = ' ';
  std::string message;
  for (char c : read) {
    if (c == '|') {
      message += "\r\n";
    } else {
      message += c;
    }
  }
  if (message.size() > kMessageMax) message.resize(kMessageMax);
  return message;
}

void SetMessages(MessageCatalogue& cat, const std::vector<std::string>& messages, int limit) {
  cat.limit = limit;
  cat.texts.assign(limit + 1, messages.back());
  for (size_t n = 2; n <= messages.size(); ++n) cat.texts[n] = messages[n - 1];
  cat.YesLetter = messages.front().size() > 0 ? messages.front()[0] : '\0';
  cat.NoLetter = messages.front().size() > 1 ? messages.front()[1] : '\0';
}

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
    std::string line = h.dos.ReadLine(f, kMessageMax);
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

const std::string& Msg(const MessageCatalogue& cat, int n) {
  static const std::string kNone;
  if (cat.texts.size() < 2) return kNone;
  if (n < 1 || n > cat.limit || static_cast<size_t>(n) >= cat.texts.size()) return cat.texts[1];
  return cat.texts[n];
}

char AskYesNo(host::Console& con, const MessageCatalogue& cat) {
  while (true) {
    int key = UpperKey(con.ReadKey());
    if (key == static_cast<unsigned char>(cat.YesLetter)) return cat.YesLetter;
    if (key == static_cast<unsigned char>(cat.NoLetter)) return cat.NoLetter;
  }
}

bool FileCheck(host::Host& h, std::string_view text, size_t kept) {
  if (h.dos.IoResult() == 0) return false;
  h.console.WriteLine(text.substr(0, kept));
  return true;
}

}  // namespace console
