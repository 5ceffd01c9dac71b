// Dos (dos.h): text files: CR ends a line (an LF right after it belongs to it), Ctrl-Z or the
// physical end ends the file, and reading past the end gives empty texts, 26 and 0 without error.
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "host/dos/dos.h"

namespace host {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr int kCtrlZ = 26;
constexpr size_t kTextChunk = 4096;

}  // namespace

// Makes sure an unread byte stands at f.pos, reading the next chunk when the buffer is used up.
// False means the end or a failed read; only a read of 0 bytes sets at_end here, so a failure is
// not remembered as the end.
bool Dos::FillText(File& f) {
  if (f.at_end) return false;
  if (f.pos < f.buffer.size()) return true;
  f.buffer.clear();
  f.pos = 0;
  if (InjectFault(FileOp::kRead)) return false;
  f.buffer.resize(kTextChunk);
  ssize_t n;
  do {
    n = read(f.fd, f.buffer.data(), kTextChunk);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    // The buffer was grown to 4096 zero bytes for the read, which a later call would otherwise
    // hand out as text.
    f.buffer.clear();
    return FailErrno(errno);
  }
  f.buffer.resize(static_cast<size_t>(n));
  if (n == 0) f.at_end = true;
  return n > 0;
}

// Gives the next byte as 0 to 255 without consuming it, or -1. The unsigned conversion keeps a
// 0xFF byte apart from -1.
int Dos::PeekText(File& f) {
  if (!FillText(f)) return -1;
  unsigned char c = static_cast<unsigned char>(f.buffer[f.pos]);
  if (c == kCtrlZ) {
    // FillText tests at_end first, so bytes after the Ctrl-Z are not given out even though they
    // are in the buffer.
    f.at_end = true;
    return -1;
  }
  return c;
}

// Stops before the CR and leaves it for SkipLine; a lone LF is ordinary text.
std::string Dos::ReadText(File& f, size_t max_len) {
  std::string out;
  if (!CheckReadable(f, true)) return out;
  while (out.size() < max_len) {
    int c = PeekText(f);
    if (c < 0 || c == kCr) break;
    out += static_cast<char>(c);
    ++f.pos;
  }
  return out;
}

void Dos::SkipLine(File& f) {
  if (!CheckReadable(f, true)) return;
  for (;;) {
    int c = PeekText(f);
    if (c < 0) return;
    ++f.pos;
    if (c == kCr) break;
  }
  // When the CR was the last byte of a chunk, this peek reads the next one, so a CR LF pair split
  // between chunks still counts as one line end.
  if (PeekText(f) == kLf) ++f.pos;
}

// With max_len 1, "AB" CR LF gives "A", and SkipLine drops the B together with the line end.
std::string Dos::ReadLine(File& f, size_t max_len) {
  std::string out = ReadText(f, max_len);
  SkipLine(f);
  return out;
}

int Dos::ReadChar(File& f) {
  if (!CheckReadable(f, true)) return kCtrlZ;
  int c = PeekText(f);
  if (c < 0) return kCtrlZ;
  ++f.pos;
  return c;
}

// Leading blanks include line ends, so the number may stand on a later line; the character after
// it stays unread.
long Dos::ReadInteger(File& f) {
  if (!CheckReadable(f, true)) return 0;
  int c;
  while ((c = PeekText(f)) >= 0 && c <= ' ') ++f.pos;
  if (c < 0) return 0;
  std::string word;
  while ((c = PeekText(f)) > ' ') {
    word += static_cast<char>(c);
    ++f.pos;
  }
  // PeekText gives -1 for a failed read too, and half a word must not pass as a number.
  if (Busy()) return 0;
  // An optional sign, then decimal digits, within 32 bits.
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i == word.size()) {
    Fail(kErrInvalidNumber);
    return 0;
  }
  long long value = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') {
      Fail(kErrInvalidNumber);
      return 0;
    }
    value = value * 10 + (word[i] - '0');
    // Checked at every digit, so value cannot overflow. 2147483648 is let through because it is
    // valid after a minus sign; without one, the check below refuses it.
    if (value > 2147483648LL) {
      Fail(kErrInvalidNumber);
      return 0;
    }
  }
  if (negative) value = -value;
  if (value > INT32_MAX) {
    Fail(kErrInvalidNumber);
    return 0;
  }
  return static_cast<long>(value);
}

// Peeks without consuming, though it may read a chunk; a file that cannot be read counts as ended,
// so loops on it stop.
bool Dos::AtEof(File& f) {
  if (!CheckReadable(f, true)) return true;
  return PeekText(f) < 0;
}

bool Dos::WriteText(File& f, std::string_view text) {
  if (!CheckWritable(f, true)) return false;
  return WriteAll(f, text.data(), text.size());
}

bool Dos::WriteLine(File& f, std::string_view text) { return WriteLines(f, {std::string(text)}); }

// The lines are joined first and go out in a single WriteAll call.
bool Dos::WriteLines(File& f, const std::vector<std::string>& lines) {
  if (!CheckWritable(f, true)) return false;
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return WriteAll(f, bytes.data(), bytes.size());
}

}  // namespace host
