#include "runqx/data_file.h"

#include <algorithm>
#include <vector>

#include "runqx/field_entry.h"

namespace runqx {
namespace {

constexpr int kMsgSerialTooLong = 19;
constexpr int kMsgQuantity = 27;
constexpr int kMsgWriteError = 28;
constexpr int kMsgStep = 35;
constexpr int kMsgDupes = 36;
constexpr int kMsgIncrementsDone = 37;
constexpr int kMsgDoubleBar = 38;
constexpr int kMsgDupesRefused = 39;
constexpr int kCountEntryMax = 20;
constexpr size_t kSerialWidthLimit = 12;
using formats::kSerialMark;

std::string Decimal(__int128 n) {
  if (n == 0) return "0";
  bool negative = n < 0;
  std::string digits;
  while (n != 0) {
    int d = static_cast<int>(n % 10);
    digits.push_back(static_cast<char>('0' + (d < 0 ? -d : d)));
    n /= 10;
  }
  if (negative) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

console::CharSet CountChars() {
  console::CharSet set = console::CharRange('0', '9');
  set.set('@');
  return set;
}

std::string AskCount(Runqx& rq, int prompt) {
  return console::LineEdit(rq.host.console, rq.editor, Msg(rq, prompt), "", CountChars(),
                           kCountEntryMax);
}

// The batch's block in one write, then pushed to the disk so that a break, a crash or a power
// cut in a later batch keeps it. On an error the blocks before it stay as they are.
void WriteBlock(Runqx& rq, const std::vector<std::string>& block) {
  rq.host.dos.WriteLines(rq.DataFile, block);
  StopOnFileError(rq, kMsgWriteError, rq.data_file_name);
  rq.host.dos.Sync(rq.DataFile);
  StopOnFileError(rq, kMsgWriteError, rq.data_file_name);
}

// A count entry: empty gives 1, a number sets the counter, anything else leaves it.
void TakeCount(std::string_view entry, int64_t& counter) {
  if (entry.empty()) {
    counter = 1;
  } else if (std::optional<int64_t> n = ConvertNumber(entry)) {
    counter = *n;
  }
}

// Duplicates of 0 would leave the serial number standing still for ever: asked again.
std::string AskDupes(Runqx& rq) {
  std::string d = AskCount(rq, kMsgDupes);
  while (ConvertNumber(d) == 0) {
    LineEnd(rq);
    Say(rq, kMsgDupesRefused);
    d = AskCount(rq, kMsgDupes);
  }
  return d;
}

}  // namespace

std::string DoubleQuotes(std::string_view value) {
  std::string out;
  for (char c : value) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out;
}

__int128 SerialIncrement(int64_t quantity, int64_t dupes, int64_t step) {
  if (dupes == 0) return 0;
  return static_cast<__int128>(quantity / dupes) * step;
}

std::string AdvanceSerial(Runqx& rq, std::string_view text) {
  size_t p = text.find(kSerialMark);
  if (p == std::string_view::npos) return std::string(text);
  size_t q = text.find(kSerialMark, p + 1);
  if (q == std::string_view::npos) return std::string(text);
  size_t n = q - p - 1;
  if (n == 0) return std::string(text);
  if (n >= kSerialWidthLimit) {
    Say(rq, kMsgSerialTooLong);
    LineEnd(rq);
    return std::string(text);
  }
  // Wider than 32 bits: a serial past 2^31 goes on advancing instead of standing still, which
  // would print one number on two batches. Eleven characters always fit.
  std::optional<int64_t> number = ConvertNumber(text.substr(p + 1, n));
  if (!number) return std::string(text);
  __int128 advanced = *number + SerialIncrement(rq.Quantity, rq.IncDupes, rq.IncStep);
  std::string marked = kSerialMark + Decimal(advanced) + kSerialMark;
  while (marked.size() < n + 2) marked.insert(1, 1, '0');
  std::string out(text);
  out.replace(p, n + 2, marked);
  return out;
}

void WriteBatch(Runqx& rq) {
  std::vector<std::string> block;
  LineEnd(rq);
  std::string q = AskCount(rq, kMsgQuantity);
  LineEnd(rq);
  std::string a;
  if (size_t at = q.find('@'); at != std::string::npos) {
    a = q.substr(at);
    q.resize(at);
  }
  if (!q.empty()) {
    block.push_back("\"##" + q + "##\"");
    if (std::optional<int64_t> n = ConvertNumber(q)) rq.Quantity = *n;
  } else {
    block.push_back("\"##1##\"");
    rq.Quantity = 1;
  }
  if (!a.empty()) block.push_back("\"@" + a + "@@\"");

  if (rq.SerialPresent && rq.AskIncrements) {
    LineEnd(rq);
    std::string s = AskCount(rq, kMsgStep);
    std::string d = AskDupes(rq);
    Say(rq, kMsgIncrementsDone);
    LineEnd(rq);
    block.push_back(":INCSTEP:" + (s.empty() ? std::string("1") : s));
    TakeCount(s, rq.IncStep);
    block.push_back(":INCDUPES:" + (d.empty() ? std::string("1") : d));
    TakeCount(d, rq.IncDupes);
  }

  for (int i = 1; i <= FieldCount(rq); ++i) {
    if (!IsPrompted(rq, i)) continue;
    std::string v = DoubleQuotes(formats::DataText(rq.WorkLabel, i));
    if (CarriesSerial(rq, v) && rq.FieldChanged[i]) {
      block.push_back(":DATA:" + std::to_string(i) + ":" + v);
    }
  }
  for (int i = 1; i <= FieldCount(rq); ++i) {
    if (!IsPrompted(rq, i) || CarriesSerial(rq, formats::DataText(rq.BaseLabel, i))) continue;
    block.push_back("\"" + DoubleQuotes(formats::DataText(rq.WorkLabel, i)) + "\"");
  }

  if (rq.AskDoubleBar) {
    Say(rq, kMsgDoubleBar);
    rq.host.console.Write(" ");
    if (console::AskYesNo(rq.host.console, rq.messages) == rq.messages.YesLetter) {
      block.push_back("||");
    }
  }
  WriteBlock(rq, block);
}

}  // namespace runqx
