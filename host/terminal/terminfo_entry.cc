/*
 * Finds a terminal's compiled description on disk, takes it apart and answers questions about
 * single capabilities. ReadTerminfoEntry walks the search directories and hands each file it can
 * read to ParseTerminfoEntry, which moves the bytes into the entry and fills its tables from them.
 * Strings are kept as positions in those bytes rather than as views, so an entry stays valid when
 * copied or moved. The three query functions turn a name into an index by binary search and need
 * an entry that was parsed successfully.
 */
#include "host/terminal/terminfo_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace host {
namespace {

constexpr int kLegacyMagic = 0432;      // numbers of 16 bits
constexpr int kNumbers32Magic = 01036;  // numbers of 32 bits
// What ncurses reads of an entry file at most.
constexpr size_t kMaxEntrySize = 32768;

enum class Kind { kFlag, kNumber, kString };

// Each kind counts its indexes separately: 13 is both the string "civis" and the number "colors".
struct StandardName {
  std::string_view name;
  Kind kind;
  int index;  // in the standard order of its kind (term(5), <term.h>)
};

// The standard capabilities the console uses, in the order of their names.
constexpr StandardName kStandardNames[] = {
    {"bce", Kind::kFlag, 28},     {"blink", Kind::kString, 26},  {"bold", Kind::kString, 27},
    {"civis", Kind::kString, 13}, {"cnorm", Kind::kString, 16},  {"colors", Kind::kNumber, 13},
    {"cr", Kind::kString, 2},     {"cub", Kind::kString, 111},   {"cub1", Kind::kString, 14},
    {"cud", Kind::kString, 107},  {"cud1", Kind::kString, 11},   {"cuf", Kind::kString, 112},
    {"cuf1", Kind::kString, 17},  {"cup", Kind::kString, 10},    {"cuu", Kind::kString, 114},
    {"cuu1", Kind::kString, 19},  {"ed", Kind::kString, 7},      {"el", Kind::kString, 6},
    {"gn", Kind::kFlag, 6},       {"hc", Kind::kFlag, 7},        {"home", Kind::kString, 12},
    {"ind", Kind::kString, 129},  {"kb2", Kind::kString, 141},   {"kcbt", Kind::kString, 148},
    {"kcub1", Kind::kString, 79}, {"kcud1", Kind::kString, 61},  {"kcuf1", Kind::kString, 83},
    {"kcuu1", Kind::kString, 87}, {"kdch1", Kind::kString, 59},  {"kend", Kind::kString, 164},
    {"kf1", Kind::kString, 66},   {"kf10", Kind::kString, 67},   {"kf11", Kind::kString, 216},
    {"kf12", Kind::kString, 217}, {"kf2", Kind::kString, 68},    {"kf3", Kind::kString, 69},
    {"kf4", Kind::kString, 70},   {"kf5", Kind::kString, 71},    {"kf6", Kind::kString, 72},
    {"kf7", Kind::kString, 73},   {"kf8", Kind::kString, 74},    {"kf9", Kind::kString, 75},
    {"khome", Kind::kString, 76}, {"kich1", Kind::kString, 77},  {"knp", Kind::kString, 81},
    {"kpp", Kind::kString, 82},   {"rev", Kind::kString, 34},    {"ri", Kind::kString, 130},
    {"rmkx", Kind::kString, 88},  {"setab", Kind::kString, 360}, {"setaf", Kind::kString, 359},
    {"setb", Kind::kString, 303}, {"setf", Kind::kString, 302},  {"sgr0", Kind::kString, 39},
    {"smkx", Kind::kString, 89},
};
// FindStandard searches by halving, so a name added out of order would make lookups miss; here it
// stops the build instead.
static_assert(std::is_sorted(std::begin(kStandardNames), std::end(kStandardNames),
                             [](const StandardName& a, const StandardName& b) {
                               return a.name < b.name;
                             }));

// The kind must match as well as the name: "colors" asked for as a string gives null, just like an
// unknown name.
const StandardName* FindStandard(std::string_view name, Kind kind) {
  const auto* it = std::lower_bound(
      std::begin(kStandardNames), std::end(kStandardNames), name,
      [](const StandardName& n, std::string_view wanted) { return n.name < wanted; });
  return it != std::end(kStandardNames) && it->name == name && it->kind == kind ? it : nullptr;
}

// Reads the entry's sections in turn; every read past the end fails the parse.
struct Reader {
  std::string_view bytes;
  size_t at = 0;
  bool ok = true;

  // A failure sticks: later calls return empty views too, so a caller may take several sections
  // and test `ok` once, provided it does not index into a view before that. `at` never passes the
  // end, so the subtraction cannot wrap.
  std::string_view Take(size_t n) {
    if (!ok || n > bytes.size() - at) {
      ok = false;
      return {};
    }
    at += n;
    return bytes.substr(at - n, n);
  }
  // Sections start on even offsets: a section of odd length is followed by a pad byte.
  void Align(size_t length) {
    if (length % 2 != 0) Take(1);
  }
};

// Low byte first, then sign-extended: FF FF gives -1 and 1A 01 gives 282, the legacy magic. The
// caller must make sure that `b` holds 2 * i + 2 bytes.
int Short(std::string_view b, size_t i) {
  return static_cast<int16_t>(static_cast<uint8_t>(b[2 * i]) |
                              (static_cast<uint8_t>(b[2 * i + 1]) << 8));
}

int32_t Number(std::string_view b, size_t i, bool wide) {
  if (!wide) return Short(b, i);
  uint32_t v = 0;
  // Starts at the highest byte, as the stored order is lowest first. The narrow form is
  // sign-extended above, so -1 and -2 mean the same in both widths.
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(b[4 * i + k]);
  return static_cast<int32_t>(v);
}

// The strings at `count` offsets into `table`, which starts at `table_at` in the entry.
// Absent (-1), cancelled (-2) and offsets off the table, or strings not ended inside it, give
// empty strings and take no room; `used` adds up the room the others take.
std::vector<TerminfoEntry::Text> Strings(std::string_view offsets, size_t count,
                                         std::string_view table, size_t table_at,
                                         size_t* used = nullptr) {
  std::vector<TerminfoEntry::Text> out(count);
  for (size_t i = 0; i < count; ++i) {
    const int offset = Short(offsets, i);
    if (offset < 0 || static_cast<size_t>(offset) >= table.size()) continue;
    const size_t end = table.find('\0', static_cast<size_t>(offset));
    if (end == std::string_view::npos) continue;
    // The position is made relative to the whole entry, so TextOf needs no knowledge of which
    // table the text came from.
    out[i] = {static_cast<uint32_t>(table_at + offset), static_cast<uint32_t>(end - offset)};
    // The terminating NUL counts as room: a text of 4 characters adds 5.
    if (used != nullptr) *used += end - offset + 1;
  }
  return out;
}

std::string_view TextOf(const TerminfoEntry& e, TerminfoEntry::Text t) {
  return std::string_view(e.bytes).substr(t.at, t.size);
}

// The name becomes the last part of a path, so it must not lead to another directory;
// ReadTerminfoEntry also reads its first character, which an empty name lacks.
bool PlainName(std::string_view term) {
  return !term.empty() && term != "." && term != ".." && term.find('/') == std::string_view::npos;
}

// Where ncurses looks, in its order, each directory once. The environment counts only for a
// program that runs with its user's own rights (secure_getenv).
std::vector<std::string> SearchDirectories() {
  std::vector<std::string> dirs;
  auto add = [&dirs](std::string dir) {
    // A directory named twice keeps its earlier, higher-priority place.
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(std::move(dir));
  };
  if (const char* dir = secure_getenv("TERMINFO"); dir != nullptr && *dir != '\0') add(dir);
  if (const char* home = secure_getenv("HOME"); home != nullptr && *home != '\0') {
    add(std::string(home) + "/.terminfo");
  }
  if (const char* list = secure_getenv("TERMINFO_DIRS"); list != nullptr && *list != '\0') {
    // An empty part counts wherever it stands: "/a::/b" gives /a, /etc/terminfo and /b, and "/a:"
    // gives /a and /etc/terminfo.
    for (std::string_view rest = list;;) {
      const size_t colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      add(dir.empty() ? std::string("/etc/terminfo") : std::string(dir));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) add(dir);
  return dirs;
}

bool ReadEntryFile(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool sized = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // Anything but a regular file gets size 0, so nothing is read from it and the function returns
  // false.
  bytes.resize(sized ? std::min<size_t>(st.st_size, kMaxEntrySize) : 0);
  size_t have = 0;
  // A read may deliver less than asked for, hence the loop. If it ends early, the buffer is cut to
  // what arrived and the parser judges whether that is enough.
  while (have < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(have);
  return have > 0;
}

}  // namespace

bool ParseTerminfoEntry(std::string bytes, TerminfoEntry& entry) {
  // The search may try several files with the same entry, so leftovers of a failed parse must go.
  // The reader's views point into `entry.bytes`, which therefore must not change until parsing
  // ends.
  entry = TerminfoEntry{};
  entry.bytes = std::move(bytes);
  Reader r{entry.bytes};
  const std::string_view header = r.Take(12);
  if (!r.ok) return false;
  const int magic = Short(header, 0);
  if (magic != kLegacyMagic && magic != kNumbers32Magic) return false;
  const bool wide = magic == kNumbers32Magic;
  const size_t number_size = wide ? 4 : 2;
  const int name_size = Short(header, 1), flag_count = Short(header, 2);
  const int number_count = Short(header, 3), string_count = Short(header, 4);
  const int table_size = Short(header, 5);
  // A negative count would turn into a huge size when passed to Take.
  if (name_size < 0 || flag_count < 0 || number_count < 0 || string_count < 0 || table_size < 0) {
    return false;
  }
  r.Take(name_size);
  for (char f : r.Take(flag_count)) entry.flags.push_back(static_cast<int8_t>(f));
  // The header's 12 bytes are even, so only these two lengths matter: 5 bytes of names and 4 flags
  // make 9, and one pad byte follows.
  r.Align(name_size + flag_count);
  const std::string_view numbers = r.Take(number_count * number_size);
  // After a failed Take `numbers` is empty, and `r.ok` keeps Number from reading past it.
  for (int i = 0; r.ok && i < number_count; ++i) entry.numbers.push_back(Number(numbers, i, wide));
  const std::string_view offsets = r.Take(2 * string_count);
  const size_t table_at = r.at;
  const std::string_view table = r.Take(table_size);
  if (!r.ok) return false;
  entry.strings = Strings(offsets, string_count, table, table_at);

  // The extended capabilities, when there are any: flags, numbers and strings, then the names
  // of them all, which follow the strings' text in the table.
  r.Align(table_size);
  const std::string_view ext = r.Take(10);
  // Too few bytes left for a second header means there are no extended capabilities, and the
  // standard part stands on its own.
  if (!r.ok) return true;
  const int ext_flags = Short(ext, 0), ext_numbers = Short(ext, 1), ext_strings = Short(ext, 2);
  const int ext_table_size = Short(ext, 4);
  if (ext_flags < 0 || ext_numbers < 0 || ext_strings < 0 || ext_table_size < 0) return false;
  // Every extended capability has a name, but only strings have an offset for their value. With 1
  // flag, 2 numbers and 3 strings there are 6 names and 9 offsets: 3 for values, then 6 for names.
  // The first string's name is name 3, after those of the flag and the numbers.
  const size_t names = static_cast<size_t>(ext_flags + ext_numbers + ext_strings);
  r.Take(ext_flags);
  r.Align(ext_flags);
  r.Take(ext_numbers * number_size);
  const std::string_view ext_offsets = r.Take(2 * (ext_strings + names));
  const size_t ext_table_at = r.at;
  const std::string_view ext_table = r.Take(ext_table_size);
  if (!r.ok) return false;
  size_t used = 0;
  const std::vector<TerminfoEntry::Text> values =
      Strings(ext_offsets, ext_strings, ext_table, ext_table_at, &used);
  // Values that share text are counted once each, so the sum can exceed the table, and substr
  // throws when it starts past the end.
  used = std::min(used, ext_table.size());
  // Name offsets count from the end of the values' text, not from the start of the table, so both
  // the view and its position move on by `used`.
  const std::vector<TerminfoEntry::Text> ext_names = Strings(
      ext_offsets.substr(2 * ext_strings), names, ext_table.substr(used), ext_table_at + used);
  for (int i = 0; i < ext_strings; ++i) {
    entry.extended_strings.emplace_back(ext_names[ext_flags + ext_numbers + i], values[i]);
  }
  return true;
}

// When this returns false, `entry` may still be wholly or partly filled and is not to be used.
bool ReadTerminfoEntry(std::string_view term, TerminfoEntry& entry) {
  if (!PlainName(term)) return false;
  std::string bytes;
  for (const std::string& dir : SearchDirectories()) {
    const std::string path = dir + "/" + term[0] + "/" + std::string(term);
    // A missing or malformed file lets the search go on, but the first entry that parses settles
    // the result, even when it is then refused. `bytes` is moved from here and given a new size by
    // the next successful open.
    if (!ReadEntryFile(path, bytes) || !ParseTerminfoEntry(std::move(bytes), entry)) continue;
    // ncurses sets up neither a generic type nor a hard-copy terminal.
    return !TerminfoFlag(entry, "gn") && !TerminfoFlag(entry, "hc");
  }
  return false;
}

// An entry may store fewer flags than the standard order has: "bce", index 28, needs at least 29,
// otherwise it is false.
bool TerminfoFlag(const TerminfoEntry& entry, std::string_view name) {
  const StandardName* n = FindStandard(name, Kind::kFlag);
  return n != nullptr && static_cast<size_t>(n->index) < entry.flags.size() &&
         entry.flags[n->index] > 0;
}

int32_t TerminfoNumber(const TerminfoEntry& entry, std::string_view name) {
  const StandardName* n = FindStandard(name, Kind::kNumber);
  if (n == nullptr || static_cast<size_t>(n->index) >= entry.numbers.size()) return -1;
  // The stored value is passed on as it is, so a cancelled number gives -2.
  return entry.numbers[n->index];
}

// A known standard string is answered from the standard table alone, even when it is empty there.
// Other names are compared with the extended ones in turn, and the first match wins. The result is
// a copy and does not depend on the entry's lifetime.
std::string TerminfoString(const TerminfoEntry& entry, std::string_view name) {
  if (const StandardName* n = FindStandard(name, Kind::kString)) {
    const size_t i = static_cast<size_t>(n->index);
    return std::string(i < entry.strings.size() ? TextOf(entry, entry.strings[i]) : "");
  }
  for (const auto& [ext_name, value] : entry.extended_strings) {
    if (TextOf(entry, ext_name) == name) return std::string(TextOf(entry, value));
  }
  return "";
}

}  // namespace host
