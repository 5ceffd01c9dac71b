#include "tools/qx-dosbox/short_names.h"

#include <algorithm>
#include <string_view>

namespace dosbox {

namespace {

struct Entry {
  std::string name;  // the host's
  std::string short_name;
  long number = 0;  // the ~N of a made-up short name
};

// One directory as DOSBox caches it: entries by short name (sorted, later equals after earlier
// ones), and the made-up short names likewise.
struct Directory {
  std::vector<Entry> entries;
  std::vector<size_t> by_short;
  std::vector<size_t> made_up;
};

int Compare(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// strncmp's order of the first n characters.
int CompareFirst(std::string_view a, std::string_view b, size_t n) {
  return Compare(a.substr(0, n), b.substr(0, n));
}

bool RemoveTrailingDot(std::string& name) {
  if (name.empty() || name.back() != '.') return false;
  if (name.size() == 1 || (name.size() == 2 && name[0] == '.')) return false;
  name.pop_back();
  return true;
}

int Lower(char c) {
  int v = static_cast<signed char>(c);
  return v >= 'A' && v <= 'Z' ? v + 32 : v;
}

// Wine's short names (ABCD~XYZ), which DOSBox also accepts for a host name.
std::string WineShortName(const std::string& name) {
  static const char kHash[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  static const std::string_view kInvalid("*?<>|\"+=,;[] \345~.");
  auto shown = [](char c) {
    return static_cast<signed char>(c) < 0 || kInvalid.find(c) != std::string_view::npos
               ? '_'
               : static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  };
  const size_t end = name.size();
  unsigned short hash = 0xbeef;
  size_t p = 0;
  for (; p + 1 < end; ++p) {
    hash = static_cast<unsigned short>((hash << 3) ^ (hash >> 5) ^ Lower(name[p]) ^
                                       (Lower(name[p + 1]) << 8));
  }
  hash = static_cast<unsigned short>((hash << 3) ^ (hash >> 5) ^ (p < end ? Lower(name[p]) : 0));
  size_t ext = std::string::npos;
  for (size_t q = 1; q + 1 < end; ++q) {
    if (name[q] == '.') ext = q;
  }
  std::string out;
  int left = 4;
  for (size_t q = 0; left > 0; --left, ++q) {
    if (q == end || q == ext) break;
    out += shown(name[q]);
  }
  out.append(static_cast<size_t>(left + 1), '~');
  out += kHash[(hash >> 10) & 0x1f];
  out += kHash[(hash >> 5) & 0x1f];
  out += kHash[hash & 0x1f];
  if (ext != std::string::npos) {
    out += '.';
    for (size_t q = ext + 1; q < end && q < ext + 4; ++q) out += shown(name[q]);
  }
  return out;
}

// The entry whose short name (or Wine short name) is name; -1 when there is none.
long FindShort(const Directory& dir, std::string name) {
  if (dir.by_short.empty()) return -1;
  RemoveTrailingDot(name);
  long low = 0;
  long high = static_cast<long>(dir.by_short.size()) - 1;
  while (low <= high) {
    long mid = (low + high) / 2;
    int res = Compare(name, dir.entries[dir.by_short[mid]].short_name);
    if (res > 0) {
      low = mid + 1;
    } else if (res < 0) {
      high = mid - 1;
    } else {
      return mid;
    }
  }
  if (name.size() < 8 || name[4] != '~' || name[5] == '.' || name[6] == '.' || name[7] == '.') {
    return -1;
  }
  for (size_t i = 0; i < dir.by_short.size(); ++i) {
    if (WineShortName(dir.entries[dir.by_short[i]].name) == name) return static_cast<long>(i);
  }
  return -1;
}

int CompareWithMadeUp(const std::string& name, const std::string& short_name) {
  size_t tilde = short_name.find('~');
  if (tilde == std::string::npos) return Compare(name, short_name);
  size_t count = tilde;
  size_t number = short_name.find('.', tilde);
  number = (number == std::string::npos ? short_name.size() : number) - tilde;
  size_t base =
      std::min<size_t>(name.find('.') == std::string::npos ? name.size() : name.find('.'), 8);
  if (base > count + number) count = base - number;
  return CompareFirst(name, short_name, count);
}

long NextNumber(const Directory& dir, const std::string& name) {
  if (dir.made_up.empty()) return 1;
  long found = 0;
  long low = 0;
  long high = static_cast<long>(dir.made_up.size()) - 1;
  while (low <= high) {
    long mid = (low + high) / 2;
    int res = CompareWithMadeUp(name, dir.entries[dir.made_up[mid]].short_name);
    if (res > 0) {
      low = mid + 1;
    } else if (res < 0) {
      high = mid - 1;
    } else {
      // DOSBox takes the number of the last match from here on, not the highest.
      do {
        found = dir.entries[dir.made_up[mid]].number;
        ++mid;
      } while (mid < static_cast<long>(dir.made_up.size()) &&
               CompareWithMadeUp(name, dir.entries[dir.made_up[mid]].short_name) == 0);
      break;
    }
  }
  return found + 1;
}

void InsertSorted(Directory& dir, std::vector<size_t>& list, size_t index) {
  const std::string& name = dir.entries[index].short_name;
  auto at = list.begin();
  if (list.empty() || !(name < dir.entries[list.back()].short_name)) {
    at = list.end();
  } else {
    while (at != list.end() && !(name < dir.entries[*at].short_name)) ++at;
  }
  list.insert(at, index);
}

void AddEntry(Directory& dir, const std::string& host_name) {
  const size_t index = dir.entries.size();
  dir.entries.push_back(Entry{host_name, {}, 0});
  std::string name;
  bool make_up = false;
  for (char c : host_name) {
    if (c == ' ') {
      make_up = true;
    } else {
      name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
  }
  size_t dot = name.find('.');
  size_t length = name.size();
  if (dot != std::string::npos) {
    if (name.size() - dot > 4) {
      name.erase(0, std::min(name.find_first_not_of('.'), name.size()));
      make_up = true;
    }
    dot = name.find('.');
    length = dot == std::string::npos ? name.size() : dot;
  }
  make_up = make_up || length > 8 || FindShort(dir, name) >= 0;
  Entry& e = dir.entries[index];
  if (make_up) {
    e.number = NextNumber(dir, name);
    std::string number = std::to_string(e.number);
    size_t keep = length + number.size() + 1 > 8 ? 8 - number.size() - 1 : length;
    e.short_name = name.substr(0, keep) + "~" + number;
    if (dot != std::string::npos) {
      e.short_name += name.substr(name.rfind('.'), 4);
      if (e.short_name.size() > 12) e.short_name.resize(12);
    }
    // (DOSBox sorts the name in before it drops a trailing dot.)
    InsertSorted(dir, dir.made_up, index);
    RemoveTrailingDot(e.short_name);
  } else {
    e.short_name = name;
    RemoveTrailingDot(e.short_name);
  }
  InsertSorted(dir, dir.by_short, index);
}

}  // namespace

std::vector<std::string> ShortNames(const std::vector<std::string>& listing) {
  Directory dir;
  dir.entries.reserve(listing.size());
  for (const std::string& name : listing) AddEntry(dir, name);
  std::vector<std::string> out;
  for (const Entry& e : dir.entries) out.push_back(e.short_name);
  return out;
}

bool ReachableInDos(const std::string& short_name) {
  static const std::string_view kAllowed("$#@()!%{}`~_-.&'+^\xf6\xff\xa0\xe5\xbd");
  size_t dot = short_name.find('.');
  if (short_name.empty() || short_name == "." || short_name == "..") return false;
  if (dot != std::string::npos && short_name.find('.', dot + 1) != std::string::npos) return false;
  size_t base = dot == std::string::npos ? short_name.size() : dot;
  if (base > 8 || (dot != std::string::npos && short_name.size() - dot - 1 > 3)) return false;
  for (char c : short_name) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && kAllowed.find(c) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace dosbox
