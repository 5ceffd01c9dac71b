#include "runqx/data_file.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "runqx/field_entry.h"
#include "runqx/messages.h"

namespace runqx {
namespace {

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

std::string AskCount(RunqxState& st, int prompt) {
  return console::LineEdit(st.host.console, st.editor, Msg(st, prompt), "", CountChars(),
                           kCountEntryMax);
}

// A batch's block: its lines, each ended by CR LF, as they go into the data file.
using Block = std::string;

void AddLine(Block& block, std::string_view line) { block.append(line).append("\r\n"); }

// The batch's block in one write, then pushed to the disk so that a break, a crash or a power
// cut in a later batch keeps it. On an error the blocks before it stay as they are.
void WriteBlock(RunqxState& st, const Block& block) {
  st.host.dos.WriteText(st.DataFile, block);
  StopOnFileError(st, kMsgWriteError, st.data_file_name);
  st.host.dos.Sync(st.DataFile);
  StopOnFileError(st, kMsgWriteError, st.data_file_name);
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
std::string AskDupes(RunqxState& st) {
  std::string dupes = AskCount(st, kMsgDupes);
  while (ConvertNumber(dupes) == 0) {
    LineEnd(st);
    Say(st, kMsgDupesRefused);
    dupes = AskCount(st, kMsgDupes);
  }
  return dupes;
}

// The quantity asked: "##N##" (N is 1 for an empty entry), and after an "@" in the entry the
// add-on line "@...@@".
void AddQuantity(RunqxState& st, Block& block) {
  LineEnd(st);
  std::string quantity = AskCount(st, kMsgQuantity);
  LineEnd(st);
  std::string addon;
  if (size_t at = quantity.find('@'); at != std::string::npos) {
    addon = quantity.substr(at);
    quantity.resize(at);
  }
  if (!quantity.empty()) {
    AddLine(block, "\"##" + quantity + "##\"");
    if (std::optional<int64_t> n = ConvertNumber(quantity)) st.Quantity = *n;
  } else {
    AddLine(block, "\"##1##\"");
    st.Quantity = 1;
  }
  if (!addon.empty()) AddLine(block, "\"@" + addon + "@@\"");
}

std::string OneWhenEmpty(const std::string& entry) { return entry.empty() ? "1" : entry; }

// The step and the duplicate count, asked for serial labels whose job wants them.
void AddIncrements(RunqxState& st, Block& block) {
  if (!st.SerialPresent || !formats::JobOptionOn(st.job.AskIncrements)) return;
  LineEnd(st);
  const std::string step = AskCount(st, kMsgStep);
  const std::string dupes = AskDupes(st);
  Say(st, kMsgIncrementsDone);
  LineEnd(st);
  AddLine(block, ":INCSTEP:" + OneWhenEmpty(step));
  TakeCount(step, st.IncStep);
  AddLine(block, ":INCDUPES:" + OneWhenEmpty(dupes));
  TakeCount(dupes, st.IncDupes);
}

// Appends value with every double quote written twice.
void AppendDoubledQuotes(std::string& out, std::string_view value) {
  for (size_t at = 0;;) {
    const size_t quote = value.find('"', at);
    if (quote == std::string_view::npos) {
      out.append(value.substr(at));
      return;
    }
    out.append(value.substr(at, quote + 1 - at));
    out += '"';
    at = quote + 1;
  }
}

// The prompted fields' values: the serial fields changed in this batch by number, then every
// field without a serial number in order. (Doubled quotes make no serial number and take none
// away, so the value is looked at as entered.)
void AddValues(RunqxState& st, Block& block) {
  for (int i = 1; i <= FieldCount(st); ++i) {
    if (!IsPrompted(st, i)) continue;
    const std::string_view value = formats::DataTextView(st.WorkLabel, i);
    if (CarriesSerial(st, value) && st.FieldChanged[i]) {
      block.append(":DATA:").append(std::to_string(i)).append(":");
      AppendDoubledQuotes(block, value);
      block.append("\r\n");
    }
  }
  for (int i = 1; i <= FieldCount(st); ++i) {
    if (!IsPrompted(st, i) || CarriesSerial(st, formats::DataTextView(st.BaseLabel, i))) continue;
    block += '"';
    AppendDoubledQuotes(block, formats::DataTextView(st.WorkLabel, i));
    block.append("\"\r\n");
  }
}

// The double-bar line, when the job asks for the question and the operator answers yes.
void AddDoubleBar(RunqxState& st, Block& block) {
  if (!formats::JobOptionOn(st.job.AskDoubleBar)) return;
  Say(st, kMsgDoubleBar);
  st.host.console.Write(" ");
  if (console::AskYesNo(st.host.console, st.messages) == st.messages.YesLetter) {
    AddLine(block, "||");
  }
}

}  // namespace

__int128 SerialIncrement(int64_t quantity, int64_t dupes, int64_t step) {
  if (dupes == 0) return 0;
  return static_cast<__int128>(quantity / dupes) * step;
}

std::string AdvanceSerial(RunqxState& st, std::string_view text) {
  size_t p = text.find(kSerialMark);
  if (p == std::string_view::npos) return std::string(text);
  size_t q = text.find(kSerialMark, p + 1);
  if (q == std::string_view::npos) return std::string(text);
  size_t n = q - p - 1;
  if (n == 0) return std::string(text);
  if (n >= kSerialWidthLimit) {
    Say(st, kMsgSerialTooLong);
    LineEnd(st);
    return std::string(text);
  }
  // Wider than 32 bits: a serial past 2^31 goes on advancing instead of standing still, which
  // would print one number on two batches. Eleven characters always fit.
  std::optional<int64_t> number = ConvertNumber(text.substr(p + 1, n));
  if (!number) return std::string(text);
  __int128 advanced = *number + SerialIncrement(st.Quantity, st.IncDupes, st.IncStep);
  std::string marked = kSerialMark + Decimal(advanced) + kSerialMark;
  while (marked.size() < n + 2) marked.insert(1, 1, '0');
  std::string out(text);
  out.replace(p, n + 2, marked);
  return out;
}

void WriteBatch(RunqxState& st) {
  Block block;
  AddQuantity(st, block);
  AddIncrements(st, block);
  AddValues(st, block);
  AddDoubleBar(st, block);
  WriteBlock(st, block);
}

}  // namespace runqx
