#include "serialed/serial_editor.h"

#include "serialed/file_exists.h"

namespace serialed {
namespace {

// "MASTERFILE.SERIAL" comes back as its first 13 characters, "MASTERFILE.SE", without a message.
std::string Cut(std::string text) {
  if (text.size() > kTextLength) text.resize(kTextLength);
  return text;
}

}  // namespace

void AskFileName(SerialEditor& ed) {
  // An empty name would stand for the console itself; asking again keeps every file untouched.
  do {
    ed.host.console.Write("Enter name of Master Serial File to create or edit: ");
    ed.file_name = Cut(ed.host.console.ReadLine());
  } while (ed.file_name.empty());
}

void ReadCurrentValue(SerialEditor& ed) {
  host::Console& con = ed.host.console;
  host::Dos& dos = ed.host.dos;
  ed.value.clear();
  if (!FileExists(con, dos, ed.file_name)) return;
  dos.Lock(ed.file_name, ed.lock);
  host::CheckFatal(con, dos, "ReadCurrentValue");
  host::File f;
  dos.OpenText(f, ed.file_name);
  host::CheckFatal(con, dos, "ReadCurrentValue");
  ed.value = dos.ReadLine(f, kTextLength);
  host::CheckFatal(con, dos, "ReadCurrentValue");
  dos.Close(f);
  host::CheckFatal(con, dos, "ReadCurrentValue");
}

void ShowCurrentValue(const SerialEditor& ed) {
  if (!ed.value.empty()) ed.host.console.WriteLine("Current Value is: " + ed.value);
}

std::string AskNewValue(SerialEditor& ed) {
  ed.host.console.Write("Enter value for master serial number: ");
  return Cut(ed.host.console.ReadLine());
}

void StoreValue(SerialEditor& ed, std::string_view new_value) {
  host::ReplaceFileOrFail(ed.host.console, ed.host.dos, ed.file_name,
                          std::string(new_value) + "\r\n", "StoreValue", &ed.lock);
  ed.host.dos.Unlock(ed.lock);
}

int RunSerialEditor(host::Host& host) {
  SerialEditor ed{host, {}, {}, {}};
  AskFileName(ed);
  ReadCurrentValue(ed);
  ShowCurrentValue(ed);
  std::string new_value = AskNewValue(ed);
  StoreValue(ed, new_value);
  return 0;
}

}  // namespace serialed
