// qxtool label: lists a label file, or builds one from a text description.
//
// Description format (one statement per line; blank lines and text after "#" are ignored;
// words are separated by blanks; a word holding blanks or nothing is written in double quotes,
// in which \" \\ and \xHH stand for a quote, a backslash and any byte):
//
//   fill SEED       fill every byte the other statements do not set with non-zero
//                   pseudo-random bytes from SEED (0..4294967295); without it they are 0
//   size N          the file is the first N bytes of the record (0..1048576, default 19661);
//                   beyond 19661 the extra bytes are filled like the rest
//   datafile NAME   DataFileName (at most 66 characters; default empty: no data file yet)
//   count N         FieldCount as stored (-32768..32767; default the number of field lines)
//   repeat N field ...  N field entries alike, {n} in a value standing for the field number
//   field CODE [options TEXT] [text TEXT] [measure1 X] [measure2 X] [length N]
//                   the next field entry (1..120): a three-character object code (shorter
//                   ones are padded with blanks: "   " or "" for the blank code), option
//                   letters (at most 7), the DataText (at most 132), Measure1 and Measure2
//                   (default 0), and length, a DataText length byte other than the text's
//                   own length (0..255), for malformed fixtures
//
// Statements may come in any order; fields are numbered in the order of their lines. The
// bytes of the interpreted fields are set as described even with fill: the name's and texts'
// length bytes and characters, FieldCount, the measures and the codes; the bytes after a text
// and every byte of unused entries are fill bytes.
//
// Example:
//   fill 7
//   datafile SHIP.DAT
//   field C39 options "" text "ABC123" measure1 1.5 measure2 0.25
//   field "   " text "LOT !0001!"
#include "tools/qxtool/label_cmd.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "formats/label_record.h"
#include "host/terminal/cp437.h"
#include "host/terminal/utf8.h"
#include "tools/qxtool/command_support.h"
#include "tools/qxtool/label_describe.h"

namespace qxtool {
namespace {

constexpr char kHelp[] =
    "usage: qxtool label list FILE [--json]\n"
    "       qxtool label make DESCRIPTION OUT\n"
    "\n"
    "list: the data file name, the field count and, per field, number, object code\n"
    "and kind, options, size (the DataText length byte), text, serial number and the\n"
    "two measures; PC characters that are not ASCII as \\xHH. With --json as JSON,\n"
    "where they are the Unicode characters the PC shows.\n"
    "\n"
    "make: builds a label file from a text description, one statement per line (\"#\"\n"
    "starts a comment; a word holding blanks is written in double quotes, with \\\" \\\\\n"
    "\\xHH):\n"
    "  fill SEED       non-zero pseudo-random bytes from SEED where nothing is set\n"
    "  size N          the file is the first N bytes (default 19661; more adds fill)\n"
    "  datafile NAME   DataFileName (at most 66 characters)\n"
    "  count N         FieldCount as stored (default: the number of field lines)\n"
    "  field CODE [options TEXT] [text TEXT] [measure1 X] [measure2 X] [length N]\n"
    "                  the next field entry; length sets the DataText length byte\n"
    "  repeat N field ...  N such entries; {n} in a value is the field's number\n"
    "example:\n"
    "  fill 7\n"
    "  datafile SHIP.DAT\n"
    "  field C39 options \"\" text \"ABC123\" measure1 1.5 measure2 0.25\n";

// What the bytes above 127 of a text stand for.
enum class Characters {
  kPcBytes,   // PC characters, shown by their byte values
  kPcGlyphs,  // PC characters, shown as the Unicode characters the PC draws for them
  kHostUtf8,  // a host name: UTF-8 kept as it is, a byte that is no UTF-8 as U+FFFD
};

// A text between double quotes, quote and backslash escaped, control and non-ASCII characters
// written in char_format.
std::string Escaped(const std::string& text, const char* char_format, Characters chars) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    char32_t shown = c;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    if (c >= 128 && chars == Characters::kHostUtf8) {
      size_t end = i;
      if (host::NextUtf8(text, end)) {
        out.append(text, i, end - i);
        i = end - 1;
        continue;
      }
      shown = 0xFFFD;
    } else if (c >= 128 && chars == Characters::kPcGlyphs) {
      shown = host::Cp437ToUnicode(c);
    }
    if (shown < 32 || shown >= 127) {
      char hex[16];
      std::snprintf(hex, sizeof hex, char_format, static_cast<unsigned>(shown));
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A text for the readable listing: control and non-ASCII bytes as \xHH.
std::string Quoted(const std::string& text) {
  return Escaped(text, "\\x%02X", Characters::kPcBytes);
}

// A JSON string of PC characters: \uHHHH for the control codes and the PC's own characters.
std::string Json(const std::string& text) {
  return Escaped(text, "\\u%04X", Characters::kPcGlyphs);
}

std::string Number(double value) {
  std::ostringstream out;
  out.precision(12);
  out << value;
  return out.str();
}

void ListReadable(const std::string& path, size_t bytes_read, const formats::LabelRecord& rec) {
  std::printf("Label file: %s (%zu bytes)\n", path.c_str(), bytes_read);
  std::printf("Data file:  %s\n", Quoted(formats::DataFileName(rec)).c_str());
  std::printf("Fields:     %d\n", formats::FieldCount(rec));
  int fields = formats::FieldsInUse(rec);
  if (formats::FieldCount(rec) > formats::kMaxLabelFields) {
    std::printf("            (a label holds 120 entries; only those are listed)\n");
  }
  if (fields == 0) return;
  std::printf("%4s  %-5s %4s  %-9s %4s  %-8s %-8s  %-8s  %s\n", "No", "Code", "Kind", "Options",
              "Size", "Measure1", "Measure2", "Serial", "Text");
  for (int i = 1; i <= fields; ++i) {
    std::string code = formats::ObjectCode(rec, i);
    std::printf("%4d  %-5s %4d  %-9s %4d  %-8s %-8s  %-8s  %s\n", i, Quoted(code).c_str(),
                formats::ObjectKindOf(code), Quoted(formats::Options(rec, i)).c_str(),
                formats::DataTextLength(rec, i),
                Number(formats::Real48ToDouble(formats::Measure1(rec, i))).c_str(),
                Number(formats::Real48ToDouble(formats::Measure2(rec, i))).c_str(),
                Quoted(formats::SerialOf(formats::DataText(rec, i))).c_str(),
                Quoted(formats::DataText(rec, i)).c_str());
  }
}

void ListJson(const std::string& path, size_t bytes_read, const formats::LabelRecord& rec) {
  std::printf("{\"file\": %s, \"bytes\": %zu, \"datafile\": %s, \"fieldCount\": %d, \"fields\": [",
              Escaped(path, "\\u%04X", Characters::kHostUtf8).c_str(), bytes_read,
              Json(formats::DataFileName(rec)).c_str(), formats::FieldCount(rec));
  int fields = formats::FieldsInUse(rec);
  for (int i = 1; i <= fields; ++i) {
    std::string code = formats::ObjectCode(rec, i);
    std::string text = formats::DataText(rec, i);
    std::printf(
        "%s\n  {\"number\": %d, \"code\": %s, \"kind\": %d, \"options\": %s, \"size\": %d, "
        "\"text\": %s, \"serial\": %s, \"measure1\": %s, \"measure2\": %s}",
        i == 1 ? "" : ",", i, Json(code).c_str(), formats::ObjectKindOf(code),
        Json(formats::Options(rec, i)).c_str(), formats::DataTextLength(rec, i), Json(text).c_str(),
        Json(formats::SerialOf(text)).c_str(),
        Number(formats::Real48ToDouble(formats::Measure1(rec, i))).c_str(),
        Number(formats::Real48ToDouble(formats::Measure2(rec, i))).c_str());
  }
  std::printf("%s]}\n", fields == 0 ? "" : "\n");
}

int List(const std::vector<std::string>& args) {
  bool json = false;
  std::string path;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (path.empty()) {
      path = args[i];
    } else {
      return UsageError("label list takes one FILE ('" + path + "', then '" + args[i] + "')");
    }
  }
  if (path.empty()) return UsageError("label list needs a FILE");
  std::string bytes;
  if (!ReadWhole("label", path, bytes)) return 1;
  formats::LabelRecord rec;
  size_t bytes_read = std::min(bytes.size(), rec.image.size());
  std::copy_n(bytes.begin(), bytes_read, rec.image.begin());
  if (json) {
    ListJson(path, bytes_read, rec);
  } else {
    ListReadable(path, bytes_read, rec);
  }
  return 0;
}

int Make(const std::vector<std::string>& args) {
  if (args.size() != 3) return UsageError("label make needs DESCRIPTION and OUT");
  std::string description;
  if (!ReadWhole("label", args[1], description)) return 1;
  std::vector<unsigned char> bytes;
  std::string error;
  if (!BuildLabelFile(description, bytes, error)) {
    std::fprintf(stderr, "qxtool label: %s: %s\n", args[1].c_str(), error.c_str());
    return 1;
  }
  if (!WriteWhole("label", args[2], bytes)) return 1;
  return 0;
}

}  // namespace

int LabelCommand(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) return ShowHelp(kHelp);
  if (!args.empty() && args[0] == "list") return List(args);
  if (!args.empty() && args[0] == "make") return Make(args);
  if (args.empty()) return UsageError("label needs list or make");
  return UsageError("unknown label command '" + args[0] + "' (list or make)");
}

}  // namespace qxtool
