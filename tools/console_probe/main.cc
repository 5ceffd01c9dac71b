// console_probe: runs a list of console commands given as arguments, so that end-to-end tests
// and benchmarks can exercise the host console in a real terminal.
//
//   clear | goto COL ROW | attr HEX | write TEXT | line TEXT | eol | poke OFFSET HEXBYTES
//   flush | delay MS | exit CODE | fatal CODE (the runtime error report)
//   read NAME          shows the file's first line as "READ=..." (a failure is fatal)
//   create NAME TEXT   writes TEXT as a text file's one line (a failure is fatal)
//   wait       one key, then go on
//   keys       shows each key on row 25 as "KEY n." ("KEY 0 n." for an extended key) until q
//   edit       echoes typed characters, Backspace erases (BS, blank, BS), Enter shows "LINE=..."
//   lineedit MAX   the suite's line editor with the prompt "> ", then shows "LINE=..."
//   lineeditdefault MAX TEXT   the same with TEXT as the default
//   prompt TEXT    the line editor's prompt from now on
//   showdefault 0|1  turns the editor's ShowDefaultFirst off or on
//   readline   the DOS echoed line input, then shows "LINE=..."
//   screen     fills the whole screen, then on r redraws it unchanged, on c changes one
//              cell, on q goes on; each step is appended to the file named by --report
//
// TEXT is taken as PC characters byte for byte.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/line_edit.h"
#include "host/dos/fatal.h"
#include "host/host.h"
#include "host/terminal/keys.h"

namespace probe {
namespace {

struct ProbeState {
  std::vector<std::string> args;
  size_t next = 0;
  std::string report_path;
  int steps = 0;
  std::string prompt = "> ";
};

std::string TakeArg(ProbeState& s) { return s.next < s.args.size() ? s.args[s.next++] : ""; }

int TakeInt(ProbeState& s, int base = 10) {
  return static_cast<int>(std::strtol(TakeArg(s).c_str(), nullptr, base));
}

// Where a test waits for the probe to have finished a step that sends nothing to the terminal.
void Report(ProbeState& s, const std::string& what) {
  if (s.report_path.empty()) return;
  std::ofstream out(s.report_path, std::ios::app);
  out << what << ' ' << ++s.steps << '\n';
}

void ShowLine(host::Console& con, const std::string& text) {
  con.WriteLine();
  con.Write("LINE=" + text);
  con.Flush();
}

void ShowKeys(host::Console& con) {
  for (;;) {
    int k = con.ReadKey();
    std::string codes = std::to_string(k);
    if (k == host::kExtendedKey) codes += " " + std::to_string(con.ReadKey());
    con.GotoXY(1, 25);
    con.Write("KEY " + codes + ".");
    con.ClrEol();
    if (k == 'q') return;
  }
}

void Edit(host::Console& con) {
  std::string line;
  for (;;) {
    int k = con.ReadKey();
    if (k == host::kKeyEnter) break;
    if (k == host::kExtendedKey) {
      con.ReadKey();
    } else if (k == host::kKeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        con.Write("\b \b");
      }
    } else if (k >= 32) {
      line += static_cast<char>(k);
      con.Write(std::string(1, static_cast<char>(k)));
    }
  }
  ShowLine(con, line);
}

// A full screen of varied characters and attributes, the same every time.
void FillScreen(host::Console& con, uint8_t centre_char) {
  std::vector<uint8_t> cells;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      uint8_t ch = static_cast<uint8_t>('A' + (row + col) % 26);
      if (row == 12 && col == 40) ch = centre_char;
      cells.push_back(ch);
      cells.push_back(static_cast<uint8_t>(0x07 + 0x10 * (row % 8)));
    }
  }
  con.PokeVideo(0, cells.data(), static_cast<int>(cells.size()));
}

void Screen(host::Console& con, ProbeState& s) {
  con.GotoXY(1, 1);
  FillScreen(con, '*');
  con.Flush();
  Report(s, "filled");
  for (;;) {
    int k = con.ReadKey();
    if (k == 'q') return;
    if (k == 'r') FillScreen(con, '*');
    if (k == 'c') FillScreen(con, '#');
    con.Flush();
    Report(s, std::string(1, static_cast<char>(k)));
  }
}

int RunProbe(host::Host& h) {
  host::Console& con = h.console;
  ProbeState s;
  s.args = h.args;
  console::EditorState editor;
  while (s.next < s.args.size()) {
    const std::string cmd = TakeArg(s);
    if (cmd == "--report") {
      s.report_path = TakeArg(s);
    } else if (cmd == "clear") {
      con.ClearScreen();
    } else if (cmd == "goto") {
      int col = TakeInt(s);
      con.GotoXY(col, TakeInt(s));
    } else if (cmd == "attr") {
      con.SetTextAttr(static_cast<uint8_t>(TakeInt(s, 16)));
    } else if (cmd == "write") {
      con.Write(TakeArg(s));
    } else if (cmd == "line") {
      con.WriteLine(TakeArg(s));
    } else if (cmd == "eol") {
      con.ClrEol();
    } else if (cmd == "poke") {
      int offset = TakeInt(s);
      std::string hex = TakeArg(s);
      std::vector<uint8_t> bytes;
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
      con.PokeVideo(offset, bytes.data(), static_cast<int>(bytes.size()));
    } else if (cmd == "flush") {
      con.Flush();
    } else if (cmd == "delay") {
      con.Delay(TakeInt(s));
    } else if (cmd == "exit") {
      return TakeInt(s);
    } else if (cmd == "fatal") {
      host::FatalError(con, TakeInt(s), "console_probe");
    } else if (cmd == "read") {
      host::File f;
      h.dos.OpenText(f, TakeArg(s));
      std::string line = h.dos.ReadLine(f, 255);
      h.dos.Close(f);
      host::CheckFatal(con, h.dos, "console_probe read");
      con.WriteLine("READ=" + line);
    } else if (cmd == "create") {
      host::File f;
      h.dos.CreateText(f, TakeArg(s));
      h.dos.WriteLine(f, TakeArg(s));
      h.dos.Close(f);
      host::CheckFatal(con, h.dos, "console_probe create");
      con.WriteLine("CREATED");
    } else if (cmd == "wait") {
      int k = con.ReadKey();
      if (k == host::kExtendedKey) con.ReadKey();
    } else if (cmd == "keys") {
      ShowKeys(con);
    } else if (cmd == "edit") {
      Edit(con);
    } else if (cmd == "lineedit") {
      int max_len = TakeInt(s);
      ShowLine(con, console::LineEdit(con, editor, s.prompt, "", console::LineChars255(), max_len));
    } else if (cmd == "showdefault") {
      editor.ShowDefaultFirst = TakeInt(s) != 0;
    } else if (cmd == "lineeditdefault") {
      int max_len = TakeInt(s);
      std::string default_text = TakeArg(s);
      ShowLine(con, console::LineEdit(con, editor, s.prompt, default_text, console::LineChars255(),
                                      max_len));
    } else if (cmd == "prompt") {
      s.prompt = TakeArg(s);
    } else if (cmd == "readline") {
      ShowLine(con, con.ReadLine());
    } else if (cmd == "screen") {
      Screen(con, s);
    } else {
      con.WriteLine("console_probe: unknown command " + cmd);
      return 2;
    }
  }
  return 0;
}

constexpr host::ProgramUsage kUsage = {
    .name = "console_probe",
    .command_line =
        "Usage: console_probe COMMAND...\n"
        "Runs console commands in turn, for the host console's tests (see its source).\n",
};

}  // namespace
}  // namespace probe

int main(int argc, char** argv) {
  return host::RunProgram(argc, argv, probe::RunProbe, probe::kUsage);
}
