/*
 * Takes what the starting program left in three environment variables, and writes reports back on
 * the descriptor one of them names. TakeRunnerChannel empties those variables, so it works once: a
 * second call finds no tail, no descriptor and no keys. Both report functions then rely on
 * error_fd, where -1 means there is nobody to tell.
 */
#include "tools/qx-dosbox/suite_channel.h"

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/dos/start_program.h"
#include "host/os/io.h"

namespace dosbox {

using host::kErrorFdVariable;
using host::kKeysVariable;
using host::kTailVariable;

namespace {

// The key codes QX_DOS_KEYS holds (two hex digits each); what is not two hex digits ends them.
std::vector<int> KeyCodesOfText(std::string_view text) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<int> codes;
  // "1E61" gives 30 and 97; "1E6" gives only 30, as a lone last digit is left out.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) break;
    codes.push_back(high * 16 + low);
  }
  return codes;
}

}  // namespace

RunnerChannel TakeRunnerChannel() {
  RunnerChannel channel;
  if (const char* tail = getenv(kTailVariable)) {
    // Set for an empty variable too, which tells an empty tail from none.
    channel.has_tail = true;
    channel.tail.assign(tail, strnlen(tail, host::kMaxCommandTail));
  }
  if (const char* fd = getenv(kErrorFdVariable)) {
    char* end = nullptr;
    long n = strtol(fd, &end, 10);
    // An empty text would otherwise parse as descriptor 0. F_GETFD fails on a descriptor that is
    // not open, which leaves error_fd at -1.
    if (*fd != '\0' && *end == '\0' && n >= 0 && n < 1024 &&
        fcntl(static_cast<int>(n), F_GETFD) >= 0) {
      channel.error_fd = static_cast<int>(n);
      fcntl(channel.error_fd, F_SETFD, FD_CLOEXEC);
    }
  }
  if (const char* keys = getenv(kKeysVariable)) channel.keys = KeyCodesOfText(keys);
  unsetenv(kTailVariable);
  unsetenv(kErrorFdVariable);
  unsetenv(kKeysVariable);
  return channel;
}

bool ReportStartFailure(const RunnerChannel& channel, int error, std::string_view why) {
  if (channel.error_fd < 0) return false;
  // error should not be 0, which is the first line ReportAfterRun writes.
  std::string text = std::to_string(error) + "\n" + std::string(why) + "\n";
  return host::WriteAll(channel.error_fd, text);
}

bool ReportAfterRun(const RunnerChannel& channel, const std::vector<std::string>& lines) {
  if (channel.error_fd < 0) return false;
  std::string text = "0\n";
  for (const std::string& line : lines) text += line + "\n";
  return host::WriteAll(channel.error_fd, text);
}

}  // namespace dosbox
