#include "host/terminal/terminfo_format.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace host {
namespace {

constexpr int kStackSize = 20;

// ASCII, whatever the locale says of the bytes above 127.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr int kParams = 9;

struct Machine {
  int stack[kStackSize] = {};
  int depth = 0;
  int params[kParams] = {};
  int variables[52] = {};  // a-z, then A-Z
  bool incremented = false;

  void Push(int v) {
    if (depth < kStackSize) stack[depth++] = v;
  }
  int Pop() { return depth > 0 ? stack[--depth] : 0; }
};

// x op y, wrapping around as the machine's words do (a division by 0 gives 0).
int Arithmetic(char op, int x, int y) {
  const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
  switch (op) {
    case '+':
      return static_cast<int>(ux + uy);
    case '-':
      return static_cast<int>(ux - uy);
    case '*':
      return static_cast<int>(ux * uy);
    case '/':
      if (y == -1) return static_cast<int>(0u - ux);
      return y != 0 ? x / y : 0;
    case 'm':
      return (y != 0 && y != -1) ? x % y : 0;
    case '&':
      return x & y;
    case '|':
      return x | y;
    case '^':
      return x ^ y;
    case '=':
      return x == y;
    case '<':
      return x < y;
    case '>':
      return x > y;
    case 'A':
      return x && y;
    default:  // 'O'
      return x || y;
  }
}

// Past the part of a conditional that is not taken: to the %e (when `to_else`) or the %; of
// this level.
size_t SkipBranch(const std::string& cap, size_t at, bool to_else) {
  int level = 0;
  while (at < cap.size()) {
    if (cap[at] == '%' && at + 1 < cap.size()) {
      const char c = cap[++at];
      if (c == '?') {
        ++level;
      } else if (c == ';') {
        if (level == 0) return at;
        --level;
      } else if (c == 'e' && to_else && level == 0) {
        return at;
      }
    }
    ++at;
  }
  return at;
}

// A printf conversion: flags (after a ':' also '-'), width and precision, then d, o, x, X, c
// or s. `end` is where its letter is; `plain` when there is nothing before the letter.
struct Conversion {
  size_t begin = 0, end = 0;
  bool plain = true;
  bool fault = false;  // a second '.' or a width beyond 10000: the flags are dropped

  std::string PrintfFormat(const std::string& cap) const {
    std::string format = "%";
    for (size_t i = begin; i < end && !fault; ++i) {
      if (cap[i] != ':') format += cap[i];
    }
    return format + cap[end];
  }
};

Conversion ParseConversion(const std::string& cap, size_t at) {
  Conversion c;
  c.begin = at;
  bool minus_allowed = false, dot = false;
  int value = 0;
  for (; at < cap.size(); ++at) {
    const char ch = cap[at];
    if (ch == ':') {
      minus_allowed = true;
    } else if (ch == '#' || ch == ' ' || (ch == '-' && minus_allowed)) {
    } else if (ch == '.') {
      c.fault = c.fault || dot;
      dot = true;
      value = 0;
    } else if (IsDigit(ch)) {
      value = value * 10 + (ch - '0');
      c.fault = c.fault || value > 10000;
    } else {
      break;
    }
  }
  c.end = at;
  c.plain = c.end == c.begin;
  return c;
}

}  // namespace

std::string FormatCapability(const std::string& cap, int a, int b) {
  Machine m;
  m.params[0] = a;
  m.params[1] = b;
  std::string out;
  for (size_t at = 0; at < cap.size(); ++at) {
    if (cap[at] != '%') {
      out += cap[at];
      continue;
    }
    const Conversion conversion = ParseConversion(cap, at + 1);
    at = conversion.end;
    if (at >= cap.size()) break;
    const char op = cap[at];
    int x = 0, y = 0;
    switch (op) {
      case '%':
        out += '%';
        break;
      case 'd':
      case 'o':
      case 'x':
      case 'X': {
        const int v = m.Pop();
        if (op == 'd' && conversion.plain) {  // the usual plain %d, without printf
          char digits[12];
          out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
          break;
        }
        const std::string format = conversion.PrintfFormat(cap);
        std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, format.c_str(), v)), '\0');
        std::snprintf(text.data(), text.size() + 1, format.c_str(), v);
        out += text;
        break;
      }
      case 'c':
        x = m.Pop();
        out += static_cast<char>(x == 0 ? 0200 : x);  // a NUL would end the string
        break;
      case 's':
        m.Pop();  // the parameters are numbers: no text
        break;
      case 'l':
        m.Pop();
        m.Push(0);
        break;
      case 'p':
        if (at + 1 < cap.size()) {
          const int i = cap[++at] - '1';
          if (i >= 0 && i < kParams) m.Push(m.params[i]);
        }
        break;
      case 'P':
      case 'g':
        if (at + 1 < cap.size()) {
          const char v = cap[++at];
          int* var = (v >= 'a' && v <= 'z')   ? &m.variables[v - 'a']
                     : (v >= 'A' && v <= 'Z') ? &m.variables[26 + v - 'A']
                                              : nullptr;
          if (var != nullptr && op == 'P') *var = m.Pop();
          if (var != nullptr && op == 'g') m.Push(*var);
        }
        break;
      case '\'':
        if (at + 1 < cap.size()) m.Push(static_cast<unsigned char>(cap[++at]));
        ++at;  // the closing quote
        break;
      case '{': {
        uint32_t n = 0;
        for (++at; at < cap.size() && IsDigit(cap[at]); ++at) {
          n = n * 10 + static_cast<uint32_t>(cap[at] - '0');
        }
        m.Push(static_cast<int>(n));
        break;
      }
      case 'i':
        if (!m.incremented) {
          m.incremented = true;
          ++m.params[0];
          ++m.params[1];
        }
        break;
      case 't':
        if (m.Pop() == 0) at = SkipBranch(cap, at + 1, true);
        break;
      case 'e':
        at = SkipBranch(cap, at + 1, false);
        break;
      case '!':
        m.Push(!m.Pop());
        break;
      case '~':
        m.Push(~m.Pop());
        break;
      case '+':
      case '-':
      case '*':
      case '/':
      case 'm':
      case '&':
      case '|':
      case '^':
      case '=':
      case '<':
      case '>':
      case 'A':
      case 'O':
        y = m.Pop();
        x = m.Pop();
        m.Push(Arithmetic(op, x, y));
        break;
      default:  // %? and %; mark places only; anything else is ignored
        break;
    }
  }
  return out;
}

}  // namespace host
