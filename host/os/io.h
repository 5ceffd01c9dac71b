// Writing a descriptor whole, the one loop every writer of the host and the tools goes through.
#pragma once

#include <cstddef>
#include <string_view>

namespace host {

/// Writes all of bytes to fd: on after a short write or a signal, and, on a descriptor that
/// does not wait, once it takes more, for at most timeout_ms in all (-1: no limit). False with
/// errno on failure: EAGAIN when the time ran out, ENOSPC for a write that took nothing.
/// `written`, when given, says how many bytes it took.
bool WriteAll(int fd, std::string_view bytes, int timeout_ms = -1, size_t* written = nullptr);

}  // namespace host
