// The terminal capabilities of a terminfo entry, as the console takes them at start, for tests.
#pragma once

#include <gtest/gtest.h>

#include "host/terminal/term_caps.h"
#include "host/terminal/tty.h"
#include "host/testing/scoped_env.h"

namespace host::testing {

/// The strings of a terminfo entry (in whatever terminal the tests run, and whatever COLORTERM
/// says there).
inline TermCaps CapsOf(const char* term) {
  ScopedEnv colorterm("COLORTERM", nullptr);
  tty::TerminalInfo info = tty::LoadTerminalInfo(term);
  EXPECT_TRUE(info.found) << term;
  return info.caps;
}

}  // namespace host::testing
