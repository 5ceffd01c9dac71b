// qxstandin: a stand-in for the label program QX.EXE, for the demo and the tests. Installed as
// QX.EXE in a working directory, it shows what runqx handed over: the command tail it received
// and, from the label file named there, a readable summary of the data file, block by block.
//
// QXSTANDIN_LOG=FILE also appends the same report to FILE. On a terminal it waits for Enter
// before it ends, as the label program would keep its screen until the operator leaves it, and
// then appends the report once more, headed "At its end:".
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/label_record.h"
#include "host/dos/dos.h"

namespace {

std::string ReadAll(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a DOS text file (CR LF ends a line; Ctrl-Z ends the file).
std::vector<std::string> DosLines(std::string bytes) {
  if (size_t z = bytes.find('\x1a'); z != std::string::npos) bytes.resize(z);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t cr = bytes.find('\r', at);
    if (cr == std::string::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, cr - at));
    at = cr + 1;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

bool Wrapped(const std::string& s, const std::string& head, const std::string& tail) {
  return s.size() >= head.size() + tail.size() && s.compare(0, head.size(), head) == 0 &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Inner(const std::string& s, size_t head, size_t tail) {
  return s.substr(head, s.size() - head - tail);
}

// A value line's text with its doubled quotes made single again.
std::string Undouble(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    out.push_back(s[i]);
    if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') ++i;
  }
  return out;
}

void Summarise(const std::vector<std::string>& lines, std::string& out) {
  int block = 0;
  for (const std::string& line : lines) {
    if (Wrapped(line, "\"##", "##\"")) {
      out += "\nBatch " + std::to_string(++block) + "\n";
      out += "  quantity    " + Inner(line, 3, 3) + "\n";
    } else if (Wrapped(line, "\"@", "@@\"")) {
      out += "  at-line     " + Inner(line, 2, 3) + "\n";
    } else if (line.rfind(":INCSTEP:", 0) == 0) {
      out += "  step        " + line.substr(9) + "\n";
    } else if (line.rfind(":INCDUPES:", 0) == 0) {
      out += "  duplicates  " + line.substr(10) + "\n";
    } else if (line.rfind(":DATA:", 0) == 0) {
      size_t colon = line.find(':', 6);
      std::string field =
          line.substr(6, colon == std::string::npos ? std::string::npos : colon - 6);
      std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
      out += "  serial      field " + field + " starts at " + Undouble(value) + "\n";
    } else if (line == "||") {
      out += "  double bar\n";
    } else if (Wrapped(line, "\"", "\"")) {
      out += "  value       [" + Undouble(Inner(line, 1, 1)) + "]\n";
    } else {
      out += "  (unexpected line) " + line + "\n";
    }
  }
  if (block == 0) out += "\n(no batch in the data file)\n";
}

std::string Report(int argc, char** argv) {
  std::string tail;
  std::string label;
  for (int i = 1; i < argc; ++i) {
    tail += " " + std::string(argv[i]);
    if (argv[i][0] != '/') label = argv[i];  // the switches come after the label file name
  }
  std::string out = "qxstandin: the stand-in for the label program QX.EXE\n";
  out += "Command tail: \"" + tail + "\" (" + std::to_string(tail.size()) + " characters)\n";
  if (label.empty()) return out + "No label file name in the command tail.\n";

  host::Dos dos;
  std::string path;
  bool ok = false;
  std::string bytes;
  if (dos.Resolve(label, path)) bytes = ReadAll(path, ok);
  if (!ok) return out + "Label file " + label + ": cannot be read.\n";
  formats::LabelRecord rec;
  std::copy_n(bytes.begin(), std::min(bytes.size(), rec.image.size()), rec.image.begin());
  std::string data = formats::DataFileName(rec);
  out += "Label file:   " + label + " (" + std::to_string(formats::FieldCount(rec)) +
         " fields), data file " + data + "\n";
  ok = false;
  if (!data.empty() && dos.Resolve(data, path)) bytes = ReadAll(path, ok);
  if (!ok) return out + "Data file " + data + ": cannot be read.\n";
  std::vector<std::string> lines = DosLines(bytes);
  out += "Data file:    " + std::to_string(bytes.size()) + " bytes, " +
         std::to_string(lines.size()) + " lines\n";
  Summarise(lines, out);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string report = Report(argc, argv);
  std::fputs(report.c_str(), stdout);
  const char* log = std::getenv("QXSTANDIN_LOG");
  if (log != nullptr && *log != '\0') {
    std::ofstream(log, std::ios::binary | std::ios::app) << report;
  }
  if (isatty(0) && isatty(1)) {
    std::fputs("\nPress Enter to leave the label program.", stdout);
    std::fflush(stdout);
    int c;
    while ((c = std::getchar()) != EOF && c != '\n' && c != '\r') {
    }
    std::fputs("\n", stdout);
    // What the label program would see of its files as it ends, for the log: the same as at its
    // start, unless something changed them under it.
    if (log != nullptr && *log != '\0') {
      std::string end = Report(argc, argv);
      end = "At its end:\n" + end.substr(end.find('\n') + 1);
      std::ofstream(log, std::ios::binary | std::ios::app) << end;
    }
  }
  return 0;
}
