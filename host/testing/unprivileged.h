// Tests of refused access: root may write read-only files and into read-only directories, so
// such a test runs as the unprivileged user nobody when the tests run as root.
#pragma once

#include <functional>

namespace host::testing {

bool RunningAsRoot();

/// Runs fn as the user nobody (65534) in a child process when the tests run as root; directly
/// otherwise. Returns what fn returns (0..254), or -1 when the child could not become nobody.
int AsUnprivileged(const std::function<int()>& fn);

}  // namespace host::testing
