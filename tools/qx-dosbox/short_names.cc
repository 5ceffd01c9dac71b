#include "tools/qx-dosbox/short_names.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "host/ascii.h"

namespace dosbox {

namespace {

constexpr size_t kNone = std::string::npos;

// Letters, digits and the marks DOS takes in a file name.
bool DosCharacter(char c) {
  static constexpr std::string_view kMarks = "!#$%&'()-@^_`{}~";
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kMarks.find(c) != kNone;
}

// One entry as DOSBox may show it.
struct Form {
  std::string upper;       // the name upper-cased (ASCII letters only)
  bool is_83 = false;      // shown as upper
  bool shortened = false;  // shown as stem~N.ext
  std::string stem;        // the first six characters kept of a shortened name
  std::string ext;         // the first three of its last extension
  std::string plain;       // without blanks and outer dots: look-alikes share it
  char bad = 0;            // a character DOS does not take, if any
  bool ends_in_dot = false;
};

bool Is83(std::string_view upper) {
  const size_t dot = upper.find('.');
  const size_t base = dot == kNone ? upper.size() : dot;
  const size_t ext = dot == kNone ? 0 : upper.size() - dot - 1;
  if (base == 0 || base > 8 || (dot != kNone && (ext == 0 || ext > 3))) return false;
  for (size_t i = 0; i < upper.size(); ++i) {
    if (i != dot && !DosCharacter(upper[i])) return false;
  }
  return true;
}

Form FormOf(const std::string& name) {
  Form f;
  for (char c : name) f.upper += host::UpperAscii(c);
  std::string packed;  // without blanks
  for (char c : f.upper) {
    if (c != ' ') packed += c;
    if (c != ' ' && c != '.' && !DosCharacter(c) && f.bad == 0) f.bad = c;
  }
  f.ends_in_dot = !packed.empty() && packed.back() == '.';
  const size_t first = packed.find_first_not_of('.');
  f.plain = first == kNone ? "" : packed.substr(first, packed.find_last_not_of('.') - first + 1);
  f.is_83 = Is83(f.upper);
  if (f.is_83) {
    // (Numbered only when another entry is the same name in other letters.)
    f.stem = f.upper.substr(0, std::min<size_t>(f.upper.find('.'), 6));
    return f;
  }
  size_t dot = packed.find('.');
  const size_t base = dot == kNone ? packed.size() : dot;
  const size_t after = dot == kNone ? 0 : packed.size() - dot - 1;
  f.shortened = packed.size() != f.upper.size() || base > 8 || after > 3;
  if (!f.shortened) return f;  // A.B.C, .AB: shown as they are
  // Leading dots go when what follows them is too long for an extension (.bashrc).
  if (dot == 0 && after > 3) packed.erase(0, first == kNone ? packed.size() : first);
  dot = packed.find('.');
  f.stem = packed.substr(0, std::min<size_t>(dot, 6));
  const size_t last = packed.rfind('.');
  if (last != kNone) f.ext = packed.substr(last + 1, 3);
  return f;
}

// P of a plain name whose base is P~digits, such as a short name copied to the host.
bool NumberedStem(const std::string& plain, std::string& stem) {
  const size_t base = std::min(plain.find('.'), plain.size());
  const size_t tilde = plain.rfind('~', base);
  if (tilde == kNone || tilde + 1 >= base) return false;
  for (size_t i = tilde + 1; i < base; ++i) {
    if (plain[i] < '0' || plain[i] > '9') return false;
  }
  stem = plain.substr(0, tilde);
  return true;
}

bool Prefix(std::string_view a, std::string_view b) {
  return a.size() <= b.size() ? b.starts_with(a) : a.starts_with(b);
}

// Whether DOSBox may give a and b names that depend on each other. A name that DOSBox shortens,
// or one whose plain form another entry shares, takes a number; numbers of stems that begin
// alike, and names already in the numbered form, disturb each other.
bool LookAlike(const Form& a, bool a_numbered, const Form& b, bool b_numbered) {
  if (!a.plain.empty() && a.plain == b.plain) return true;
  if (a_numbered && b_numbered && !a.stem.empty() && !b.stem.empty() && Prefix(a.stem, b.stem)) {
    return true;
  }
  std::string p;
  return (a_numbered && NumberedStem(b.plain, p) && a.stem.starts_with(p)) ||
         (b_numbered && NumberedStem(a.plain, p) && b.stem.starts_with(p));
}

bool Printable(char c) { return c > ' ' && c < 127; }

}  // namespace

ShownName ShownNameOf(const std::vector<std::string>& listing, const std::string& entry) {
  const Form f = FormOf(entry);
  const std::string quoted = "\"" + entry + "\"";
  if (!f.is_83 && f.bad != 0) {
    return {{},
            quoted + " holds " +
                (Printable(f.bad) ? "\"" + std::string(1, f.bad) + "\"" : "a character") +
                ", which DOS does not take in a name"};
  }
  if (!f.is_83 && (!f.shortened || f.stem.empty() || f.ends_in_dot)) {
    return {{}, quoted + " is not 8.3 and has no short name in DOSBox that DOS can reach"};
  }
  const std::string name = f.is_83 ? f.upper : f.stem + "~1" + (f.ext.empty() ? "" : "." + f.ext);

  struct Other {
    const std::string* name;
    Form form;
  };
  std::vector<Other> others;
  std::unordered_map<std::string, int> plain_count{{f.plain, 1}};
  for (const std::string& other : listing) {
    if (other == entry || other == "." || other == "..") continue;
    others.push_back({&other, FormOf(other)});
    ++plain_count[others.back().form.plain];
  }
  const bool numbered = f.shortened || plain_count[f.plain] > 1;
  const std::string* alike = nullptr;
  for (const Other& o : others) {
    const bool o_numbered = o.form.shortened || plain_count[o.form.plain] > 1;
    if (LookAlike(f, numbered, o.form, o_numbered) && (alike == nullptr || *o.name < *alike)) {
      alike = o.name;
    }
  }
  if (alike != nullptr) {
    return {{},
            quoted + " and \"" + *alike + "\" beside it look alike in DOS (" + name +
                "), so which name DOSBox gives which cannot be known"};
  }
  return {name, {}};
}

}  // namespace dosbox
