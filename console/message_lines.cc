// The catalogue's line rules and slots, apart from the file.
#include "console/message_lines.h"

namespace console {
namespace {

constexpr size_t kMessageMax = 255;

}  // namespace

std::string MessageFromLine(std::string_view line) {
  // The cut comes before the "_" test, so a "_" at position 256 is dropped and does not count as
  // final.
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
  // Each "|" adds one character, so the text can outgrow the limit again: 254 letters and a "|"
  // make 256, and the cut leaves the CR without its LF.
  if (message.size() > kMessageMax) message.resize(kMessageMax);
  return message;
}

void SetMessages(MessageCatalogue& cat, const std::vector<std::string>& messages,
                 const ProgramCatalogue& program) {
  cat.program = program;
  // Every slot starts with the last message; the file's own lines and then the added wordings
  // overwrite it, so this order matters. messages must hold at least one and at most program.limit
  // entries, or the indexing below leaves the vector.
  cat.texts.assign(program.limit + 1, messages.back());
  for (size_t n = 2; n <= messages.size(); ++n) cat.texts[n] = messages[n - 1];
  for (const AddedMessage& m : program.added) {
    // With 38 lines, message 39 gets the added wording; with 39 or more, the file's own line
    // stays.
    if (m.number > static_cast<int>(messages.size()) && m.number <= program.limit)
      cat.texts[m.number] = MessageFromLine(m.line);
  }
  cat.YesLetter = messages.front().size() > 0 ? messages.front()[0] : '\0';
  cat.NoLetter = messages.front().size() > 1 ? messages.front()[1] : '\0';
}

const std::string& Msg(const MessageCatalogue& cat, int n) {
  // Static, so that the returned reference stays valid after the call.
  static const std::string kNone;
  if (cat.texts.size() < 2) return kNone;
  if (n < 1 || n > cat.program.limit || static_cast<size_t>(n) >= cat.texts.size())
    return cat.texts[1];
  return cat.texts[n];
}

}  // namespace console
