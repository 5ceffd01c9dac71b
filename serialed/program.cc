#include "serialed/program.h"

#include "host/dos/fatal.h"
#include "serialed/file_exists.h"

namespace serialed {
namespace {

std::string Cut(std::string text) {
  if (text.size() > kTextLength) text.resize(kTextLength);
  return text;
}

// Asks for the file name until a non-empty one is typed.
void AskFileName(SerialedState& st) {
  // An empty name would stand for the console itself; asking again keeps every file untouched.
  do {
    st.host.console.Write("Enter name of Master Serial File to create or edit: ");
    st.file_name = Cut(st.host.console.ReadLine());
  } while (st.file_name.empty());
}

// Locks the file and reads its first line into value (empty when the file is absent); a file
// another serialed holds is a file that cannot be opened (error 32, fatal).
void ReadCurrentValue(SerialedState& st) {
  host::Console& con = st.host.console;
  host::Dos& dos = st.host.dos;
  st.value.clear();
  if (!FileExists(con, dos, st.file_name)) return;
  dos.Lock(st.file_name, st.lock);
  host::CheckFatal(con, dos, "ReadCurrentValue");
  host::File f;
  dos.OpenText(f, st.file_name);
  host::CheckFatal(con, dos, "ReadCurrentValue");
  st.value = dos.ReadLine(f, kTextLength);
  host::CheckFatal(con, dos, "ReadCurrentValue");
  dos.Close(f);
  host::CheckFatal(con, dos, "ReadCurrentValue");
}

// Shows the current value, if any.
void ShowCurrentValue(const SerialedState& st) {
  if (!st.value.empty()) st.host.console.WriteLine("Current Value is: " + st.value);
}

// Asks for the new value (Enter alone gives an empty one).
std::string AskNewValue(SerialedState& st) {
  st.host.console.Write("Enter value for master serial number: ");
  return Cut(st.host.console.ReadLine());
}

}  // namespace

void StoreValue(SerialedState& st, std::string_view new_value) {
  host::ReplaceFileOrFail(st.host.console, st.host.dos, st.file_name,
                          std::string(new_value) + "\r\n", "StoreValue", &st.lock);
  st.host.dos.Unlock(st.lock);
}

int Main(host::Host& host) {
  SerialedState st(host);
  AskFileName(st);
  ReadCurrentValue(st);
  ShowCurrentValue(st);
  std::string new_value = AskNewValue(st);
  StoreValue(st, new_value);
  return 0;
}

}  // namespace serialed
