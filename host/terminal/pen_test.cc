#include "host/terminal/pen.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/term_caps.h"
#include "host/testing/term_caps.h"

namespace host {
namespace {

using testing::CapsOf;

TEST(Pen, PensAreMadeOfTheEntrysStrings) {
  // Without colours (vt100) a bright foreground is bold and a background reverse; with eight
  // (linux, screen) bright is bold; with 256 bright is a colour of its own. Padding ($<2>) is
  // left out.
  // A full-screen program sends light grey and black as colours too (explicit).
  const struct {
    const char* term;  // "": no entry, ANSI
    uint8_t attr;
    std::string pen;
    Palette palette = Palette::kTheme;
  } cases[] = {
      {"vt100", 0x07, "\x1b[m\x0f"},
      {"vt100", 0x0F, "\x1b[m\x0f\x1b[1m"},
      {"vt100", 0x70, "\x1b[m\x0f\x1b[7m"},
      {"vt100", 0x9E, "\x1b[m\x0f\x1b[1m\x1b[5m\x1b[7m"},
      {"linux", 0x07, "\x1b[m\x0f"},
      {"linux", 0x1E, "\x1b[m\x0f\x1b[1m\x1b[33m\x1b[44m"},
      {"linux", 0x8C, "\x1b[m\x0f\x1b[1m\x1b[5m\x1b[31m"},
      {"screen", 0x4F, "\x1b[m\x0f\x1b[1m\x1b[37m\x1b[41m"},
      {"xterm-256color", 0x1E, "\x1b(B\x1b[m\x1b[93m\x1b[44m"},
      {"xterm-256color", 0x00, "\x1b(B\x1b[m\x1b[30m\x1b[40m"},  // black on black stays hidden
      {"", 0x07, "\x1b[m"},
      {"", 0x8C, "\x1b[m\x1b[5m\x1b[91m"},
      {"xterm-256color", 0x07, "\x1b(B\x1b[m\x1b[37m\x1b[40m", Palette::kIndexes},
      {"xterm-256color", 0x0F, "\x1b(B\x1b[m\x1b[97m\x1b[40m", Palette::kIndexes},
      {"xterm-256color", 0x70, "\x1b(B\x1b[m\x1b[30m\x1b[47m", Palette::kIndexes},
      {"linux", 0x0F, "\x1b[m\x0f\x1b[1m\x1b[37m\x1b[40m", Palette::kIndexes},
      {"vt100", 0x07, "\x1b[m\x0f", Palette::kIndexes},  // no colours to send
      // The PC's own colours (brown on blue, light grey on black, white on light grey), in one
      // sequence of ECMA-48's.
      {"xterm-256color", 0x16, "\x1b[0;38;5;130;48;5;19m", Palette::k256},
      {"xterm-256color", 0x07, "\x1b[0;38;5;248;48;5;16m", Palette::k256},
      {"xterm-256color", 0xFF, "\x1b[0;5;38;5;231;48;5;248m", Palette::k256},
      {"xterm-256color", 0x16, "\x1b[0;38;2;170;85;0;48;2;0;0;170m", Palette::kRgb},
      {"xterm-256color", 0x7F, "\x1b[0;38;2;255;255;255;48;2;170;170;170m", Palette::kRgb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.term << " attr " << int{c.attr});
    const TermCaps caps = *c.term ? CapsOf(c.term) : TermCaps{};
    EXPECT_EQ(FullSgr(c.attr, caps, c.palette), c.pen);
  }
}

}  // namespace
}  // namespace host
