// The terminal's pen: the strings that draw a PC attribute in the terminal's colours and
// attributes, for the palette the program's cells are drawn in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "host/terminal/screen_use.h"
#include "host/terminal/term_caps.h"

namespace host {

/// How the PC's colours reach the terminal.
enum class Palette {
  kTheme,    // a line program's: light grey and black are the terminal's own default colours
  kIndexes,  // every colour sent, as an index into the terminal's palette of 8 or 16
  k256,      // the PC's own colours, the nearest of a 256-colour palette's fixed entries
  kRgb,      // the PC's own colours, as 24-bit RGB
};
/// The palette a program's cells are drawn in on this terminal: the PC's own colours where the
/// program asks for them and the terminal has more than 16, else indexes into its palette (a
/// full-screen program's all explicit).
Palette PaletteFor(const TermCaps& caps, const ScreenUse& use);

/// The strings that set the palette's 16 colours, each filled in once: a colourful screen
/// changes colour a thousand times.
class ColourStrings {
 public:
  explicit ColourStrings(const TermCaps& caps) : caps_(caps) {}
  const TermCaps& caps() const { return caps_; }
  const std::string& Foreground(int n) { return Get(fg_, caps_.setaf, n); }
  const std::string& Background(int n) { return Get(bg_, caps_.setab, n); }

 private:
  const std::string& Get(std::array<std::optional<std::string>, 16>& made, const std::string& cap,
                         int n);

  const TermCaps& caps_;
  std::array<std::optional<std::string>, 16> fg_, bg_;
};

/// The terminal's pen for an attribute, from scratch (sgr0 first).
std::string FullSgr(uint8_t attr, const TermCaps& caps, Palette palette = Palette::kTheme);
/// What takes the terminal from the pen of attribute from_attr (-1: not known) to to_attr's.
std::string PenChange(int from_attr, uint8_t to_attr, ColourStrings& colours, Palette palette);
/// Whether a blank drawn with attribute from_attr looks as one drawn with to_attr: only the
/// background shows (and blink, which some consoles show as a bright background).
bool BlankLooksAlike(uint8_t from_attr, uint8_t to_attr, const TermCaps& caps, Palette palette);

}  // namespace host
