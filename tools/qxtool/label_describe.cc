/*
 * Turns a line-based description into the bytes of a label file. BuildLabelFile cuts the text into
 * lines, SplitWords cuts a line into words, and ParseLine stores what they say in one
 * LabelDescription. No byte is laid down until the last line has parsed, so statements such as
 * size, fill and count may come in any order; field order matters, because it sets the field
 * numbers. A failing step writes its message into the error string and returns false, and
 * BuildLabelFile puts the line number in front.
 */
#include "tools/qxtool/label_describe.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "formats/label_record.h"
#include "formats/testing/label_builder.h"

namespace qxtool {
namespace {

// 1 << 20 is 1048576 bytes; the size statement accepts this value itself as its upper bound.
constexpr size_t kMaxFileSize = 1 << 20;

// The length stays empty unless the attribute is given, so "length 0" is a real override and not
// the same as leaving it out.
struct FieldDescription {
  formats::testing::LabelField entry;
  std::optional<int> length;  // a DataText length byte other than the text's length
};

// What the lines have said so far. An empty fill leaves the bytes zero, and an empty count means
// the number of fields; a repeated single-value statement replaces the earlier one.
struct LabelDescription {
  std::optional<uint32_t> fill;
  size_t size = formats::kLabelRecordSize;
  std::string datafile;
  std::optional<int16_t> count;
  std::vector<FieldDescription> fields;
};

// Splits a line into words; "..." is one word with the escapes \\, \" and \xHH.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A # starts a comment only where a word would start: "a#b" stays one word, and a # inside
    // quotes is text.
    if (i == line.size() || line[i] == '#') return true;
    std::string word;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
      words.push_back(word);
      continue;
    }
    // From here the word is pushed even when nothing stands between the quotes, which is how ""
    // gives an empty value.
    ++i;
    while (true) {
      if (i == line.size()) {
        error = "unterminated quoted text";
        return false;
      }
      char c = line[i++];
      if (c == '"') break;
      if (c != '\\') {
        word += c;
        continue;
      }
      if (i == line.size()) {
        error = "unterminated quoted text";
        return false;
      }
      char e = line[i++];
      if (e == '\\' || e == '"') {
        word += e;
      } else if (e == 'x' && i + 2 <= line.size()) {
        std::string hex(line.substr(i, 2));
        char* end = nullptr;
        long value = std::strtol(hex.c_str(), &end, 16);
        // Both characters must be used up: "4g" stops after one and is refused, while "E1" gives
        // 225, stored as the single byte E1.
        if (end != hex.c_str() + 2) {
          error = "bad \\x escape";
          return false;
        }
        word += static_cast<char>(value);
        i += 2;
      } else {
        error = std::string("unknown escape \\") + e;
        return false;
      }
    }
    words.push_back(word);
  }
}

// True only if the whole word is a decimal number within lo..hi, both included. The value is
// written even on failure, so callers use it only after true.
bool ParseInteger(const std::string& word, long lo, long hi, long& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtol(word.c_str(), &end, 10);
  return *end == '\0' && value >= lo && value <= hi;
}

bool ParseReal(const std::string& word, double& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  return *end == '\0';
}

bool TextOfAtMost(const std::string& text, size_t max, const char* what, std::string& error) {
  if (text.size() <= max) return true;
  error = std::string(what) + " longer than " + std::to_string(max) + " characters";
  return false;
}

// Reads the code from w[1], then key and value pairs from w[2] on. A key given twice keeps its
// last value. On failure the field may be half filled; AddField then drops it.
bool ParseField(const std::vector<std::string>& w, FieldDescription& field, std::string& error) {
  if (w.size() < 2) {
    error = "field needs an object code";
    return false;
  }
  field.entry.code = w[1];
  if (!TextOfAtMost(field.entry.code, 3, "object code", error)) return false;
  for (size_t i = 2; i < w.size(); i += 2) {
    const std::string& key = w[i];
    // An odd word is left over: "field C39 text" has i = 2 and three words. Without this test w[i
    // + 1] would read past the end.
    if (i + 1 == w.size()) {
      error = key + " needs a value";
      return false;
    }
    const std::string& value = w[i + 1];
    long number = 0;
    if (key == "options") {
      field.entry.options = value;
      if (!TextOfAtMost(value, 7, "options", error)) return false;
    } else if (key == "text") {
      field.entry.text = value;
      if (!TextOfAtMost(value, 132, "text", error)) return false;
    } else if (key == "measure1" || key == "measure2") {
      double real = 0;
      if (!ParseReal(value, real)) {
        error = key + " needs a number";
        return false;
      }
      (key == "measure1" ? field.entry.measure1 : field.entry.measure2) = real;
    } else if (key == "length") {
      if (!ParseInteger(value, 0, 255, number)) {
        error = "length needs a number 0..255";
        return false;
      }
      field.length = static_cast<int>(number);
    } else {
      error = "unknown field attribute " + key;
      return false;
    }
  }
  return true;
}

bool AddField(const std::vector<std::string>& w, LabelDescription& d, std::string& error) {
  if (d.fields.size() == static_cast<size_t>(formats::kMaxLabelFields)) {
    error = "more than 120 fields";
    return false;
  }
  FieldDescription field;
  if (!ParseField(w, field, error)) return false;
  d.fields.push_back(field);
  return true;
}

// repeat N field ...: N field lines, with {n} in a value standing for the field's number.
bool ParseRepeat(const std::vector<std::string>& w, LabelDescription& d, std::string& error) {
  long times = 0;
  // The size test comes first because w[1] and w[2] exist only when it passes.
  if (w.size() < 3 || !ParseInteger(w[1], 1, formats::kMaxLabelFields, times) || w[2] != "field") {
    error = "repeat needs a count 1..120 and a field statement";
    return false;
  }
  for (long k = 0; k < times; ++k) {
    // Taken anew in each round, since AddField has made the list longer: after 9 fields the first
    // copy is number 10.
    std::string number = std::to_string(d.fields.size() + 1);
    std::vector<std::string> words(w.begin() + 2, w.end());
    // Starts at 1 to leave the word "field" alone; the object code and all later words are
    // searched. The search goes on behind the inserted digits.
    for (size_t i = 1; i < words.size(); ++i) {
      for (size_t at = words[i].find("{n}"); at != std::string::npos;
           at = words[i].find("{n}", at + number.size())) {
        words[i].replace(at, 3, number);
      }
    }
    if (!AddField(words, d, error)) return false;
  }
  return true;
}

// Needs at least one word. field and repeat are handled before the size test because they take a
// varying number of words; the other keywords take exactly one value.
bool ParseLine(const std::vector<std::string>& w, LabelDescription& d, std::string& error) {
  const std::string& keyword = w[0];
  long number = 0;
  if (keyword == "field") return AddField(w, d, error);
  if (keyword == "repeat") return ParseRepeat(w, d, error);
  if (w.size() != 2) {
    error = keyword + " takes one value";
    return false;
  }
  if (keyword == "datafile") {
    d.datafile = w[1];
    return TextOfAtMost(w[1], 66, "datafile", error);
  }
  if (keyword == "fill") {
    if (!ParseInteger(w[1], 0, UINT32_MAX, number)) {
      error = "fill needs a seed 0..4294967295";
      return false;
    }
    d.fill = static_cast<uint32_t>(number);
    return true;
  }
  if (keyword == "size") {
    if (!ParseInteger(w[1], 0, kMaxFileSize, number)) {
      error = "size needs a byte count 0.." + std::to_string(kMaxFileSize);
      return false;
    }
    d.size = static_cast<size_t>(number);
    return true;
  }
  if (keyword == "count") {
    if (!ParseInteger(w[1], INT16_MIN, INT16_MAX, number)) {
      error = "count needs a number -32768..32767";
      return false;
    }
    d.count = static_cast<int16_t>(number);
    return true;
  }
  error = "unknown keyword " + keyword;
  return false;
}

// Non-zero pseudo-random bytes, so that a byte lost on the way shows in a comparison.
void Fill(std::vector<unsigned char>& bytes, uint32_t seed) {
  uint32_t x = seed * 2654435761u + 0x9E3779B9u;
  // Zero would stay zero through the shifts and exclusive-ors below, and every byte would then be
  // the same.
  if (x == 0) x = 1;
  for (unsigned char& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The remainder is 0..254, so adding 1 gives 1..255 and never 0.
    b = static_cast<unsigned char>(x % 255 + 1);
  }
}

}  // namespace

bool BuildLabelFile(std::string_view description, std::vector<unsigned char>& bytes,
                    std::string& error) {
  LabelDescription d;
  int line_number = 0;
  while (!description.empty()) {
    size_t end = description.find('\n');
    std::string_view line = description.substr(0, end);
    description = end == std::string_view::npos ? "" : description.substr(end + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string> words;
    std::string message;
    // A blank or comment line gives no words and must not reach ParseLine, which reads w[0]; it
    // still counts as a line.
    if (!SplitWords(line, words, message) || (!words.empty() && !ParseLine(words, d, message))) {
      error = "line " + std::to_string(line_number) + ": " + message;
      return false;
    }
  }

  // At least a whole record is reserved even for a smaller size, so that the copies below stay in
  // bounds; the final resize cuts it down.
  bytes.assign(std::max(d.size, formats::kLabelRecordSize), 0);
  if (d.fill) Fill(bytes, *d.fill);
  formats::LabelRecord rec;
  // The record starts from the filled bytes, so whatever the setters do not touch keeps the fill.
  std::copy_n(bytes.begin(), rec.image.size(), rec.image.begin());
  formats::SetDataFileName(rec, d.datafile);
  // A given count changes only the stored number; all described fields are still written.
  formats::SetFieldCount(rec, d.count.value_or(static_cast<int16_t>(d.fields.size())));
  for (size_t n = 0; n < d.fields.size(); ++n) {
    const FieldDescription& field = d.fields[n];
    int i = static_cast<int>(n) + 1;
    formats::testing::SetField(rec, i, field.entry);
    // Must follow SetField, so that the given length is what remains in the byte.
    if (field.length) {
      rec.image[formats::FieldOffset(i) + formats::kDataTextOffset] =
          static_cast<uint8_t>(*field.length);
    }
  }
  std::copy(rec.image.begin(), rec.image.end(), bytes.begin());
  bytes.resize(d.size);
  return true;
}

}  // namespace qxtool
