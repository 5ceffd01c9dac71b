#include "host/terminal/terminfo.h"

#include <string_view>

// Last: <term.h> defines a macro for every capability's long name (<curses.h>: OK).
#include <curses.h>
#include <term.h>

namespace host::terminfo {

bool SetUp(const char* term, int fd) {
  Release();
  int err = 0;
  if (setupterm(term, fd, &err) == OK) return true;
  Release();  // a hard-copy type is set up, and refused
  return false;
}

void Release() {
  if (TERMINAL* t = cur_term) {
    set_curterm(nullptr);
    del_curterm(t);
  }
}

bool Flag(const char* name) { return cur_term != nullptr && tigetflag(name) > 0; }

int Number(const char* name) {
  const int n = cur_term != nullptr ? tigetnum(name) : -1;
  return n < 0 ? -1 : n;
}

std::string String(const char* name) {
  const char* s = cur_term != nullptr ? tigetstr(name) : nullptr;
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  std::string cap = s;
  for (size_t at = cap.find("$<"); at != std::string::npos; at = cap.find("$<", at)) {
    const size_t end = cap.find('>', at);
    if (end == std::string::npos) break;
    cap.erase(at, end + 1 - at);
  }
  return cap;
}

}  // namespace host::terminfo

namespace host {
namespace {

// Whether the template pops a string parameter (%s, %l): tparm would take our numbers for
// pointers, so an entry that asks for one (no standard numeric capability does) is refused.
bool TakesString(std::string_view cap) {
  for (size_t i = 0; i + 1 < cap.size(); ++i) {
    if (cap[i] != '%') continue;
    size_t j = i + 1;
    if (cap[j] == '%') {
      i = j;
      continue;
    }
    if (cap[j] == ':') ++j;
    while (j < cap.size() && std::string_view("-+# .0123456789").find(cap[j]) != cap.npos) ++j;
    if (j < cap.size() && (cap[j] == 's' || cap[j] == 'l')) return true;
    i = j;
  }
  return false;
}

}  // namespace

std::string FormatCapability(const std::string& cap, int a, int b) {
  if (cap.empty() || TakesString(cap)) return "";
  const char* s = tiparm(cap.c_str(), a, b);
  return s == nullptr ? std::string() : std::string(s);
}

}  // namespace host
