#include "host/terminal/pen.h"

#include "host/terminal/terminfo.h"

namespace host {
namespace {

constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC's 16 colours as its colour adapter shows them (brown is dark yellow with its green
// halved).
constexpr uint32_t kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The colour of palette entry n (16..255) of a 256-colour terminal: a 6 x 6 x 6 cube, then 24
// greys. Entries 0..15 are the user's theme and are never chosen.
constexpr uint32_t Rgb256(int n) {
  constexpr int kLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
  if (n >= 232) {
    const uint32_t grey = static_cast<uint32_t>(8 + 10 * (n - 232));
    return grey << 16 | grey << 8 | grey;
  }
  const int c = n - 16;
  return static_cast<uint32_t>(kLevels[c / 36]) << 16 |
         static_cast<uint32_t>(kLevels[c / 6 % 6]) << 8 | static_cast<uint32_t>(kLevels[c % 6]);
}

constexpr int Nearest256(uint32_t rgb) {
  int best = 16;
  long best_distance = -1;
  for (int n = 16; n < 256; ++n) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long delta =
          static_cast<long>((rgb >> shift) & 0xFF) - static_cast<long>((Rgb256(n) >> shift) & 0xFF);
      d += delta * delta;
    }
    if (best_distance < 0 || d < best_distance) best = n, best_distance = d;
  }
  return best;
}

constexpr std::array<int, 16> kPcOn256 = [] {
  std::array<int, 16> t{};
  for (int i = 0; i < 16; ++i) t[i] = Nearest256(kPcRgb[i]);
  return t;
}();

// A colour the pen sets: -1 the terminal's default, 0..255 a palette index, kRgbColour + n the
// PC's colour n as 24-bit RGB.
constexpr int kRgbColour = 256;

struct Pen {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

Pen PenOf(uint8_t attr, const TermCaps& caps, Palette palette) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  Pen p;
  p.blink = (attr & 0x80) != 0;
  if (caps.colors < 8) {
    p.bold = (fg & 8) != 0;
    p.reverse = bg != 0;
    return p;
  }
  if (palette == Palette::kRgb) {
    p.fg = kRgbColour + fg;
    p.bg = kRgbColour + bg;
    return p;
  }
  if (palette == Palette::k256) {
    p.fg = kPcOn256[fg];
    p.bg = kPcOn256[bg];
    return p;
  }
  const bool explicit_colours = palette != Palette::kTheme;
  auto colour = [&caps](int dos) { return caps.pc_colour_order ? dos : kAnsiOfDos[dos]; };
  const bool bright = (fg & 8) != 0;
  if (bright && caps.colors >= 16) {
    p.fg = colour(fg & 7) + 8;
  } else {
    p.bold = bright;
    if (fg != 7 || explicit_colours) p.fg = colour(fg & 7);
  }
  if (bg != 0 || fg == 0 || explicit_colours) p.bg = colour(bg);  // black on black stays hidden
  return p;
}

bool SameBlank(const Pen& from, const Pen& to) {
  return from.bg == to.bg && from.reverse == to.reverse && from.blink == to.blink &&
         (!to.reverse || (from.fg == to.fg && from.bold == to.bold));
}

// What takes the terminal from pen `from` to pen `to` when `to` only adds to it.
std::string PenAdditions(const Pen& from, const Pen& to, ColourStrings& colours) {
  const TermCaps& caps = colours.caps();
  std::string s;
  if (to.bold && !from.bold) s += caps.bold;
  if (to.blink && !from.blink) s += caps.blink;
  if (to.reverse && !from.reverse) s += caps.rev;
  if (to.fg != from.fg) s += colours.Foreground(to.fg);
  if (to.bg != from.bg) s += colours.Background(to.bg);
  return s;
}

// The PC's own colours go to terminals of 256 colours or more, which all take ECMA-48's SGR
// with xterm's colour forms (terminfo has no string for RGB, nor for turning one attribute
// off): one sequence for the whole change.
std::string ComposedPenChange(const Pen* from, const Pen& to) {
  std::string params;
  auto add = [&params](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  auto colour = [](const char* sgr, int code) {
    if (code < kRgbColour) return std::string(sgr) + ";5;" + std::to_string(code);
    const uint32_t rgb = kPcRgb[code - kRgbColour];
    return std::string(sgr) + ";2;" + std::to_string(rgb >> 16) + ";" +
           std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
  };
  const Pen none;
  if (from == nullptr) {
    add("0");
    from = &none;
  }
  if (from->bold && !to.bold) add("22");
  if (from->blink && !to.blink) add("25");
  if (from->reverse && !to.reverse) add("27");
  if (to.bold && !from->bold) add("1");
  if (to.blink && !from->blink) add("5");
  if (to.reverse && !from->reverse) add("7");
  if (to.fg != from->fg) add(colour("38", to.fg));
  if (to.bg != from->bg) add(colour("48", to.bg));
  return params.empty() ? std::string() : "\x1b[" + params + "m";
}

bool Composed(Palette palette) { return palette == Palette::k256 || palette == Palette::kRgb; }

std::string FullSgr(uint8_t attr, ColourStrings& colours, Palette palette) {
  const Pen to = PenOf(attr, colours.caps(), palette);
  if (Composed(palette)) return ComposedPenChange(nullptr, to);
  return colours.caps().sgr0 + PenAdditions(Pen{}, to, colours);
}

}  // namespace

const std::string& ColourStrings::Get(std::array<std::optional<std::string>, 16>& made,
                                      const std::string& cap, int n) {
  std::optional<std::string>& s = made[static_cast<size_t>(n) & 15];
  if (!s) s = FormatCapability(cap, n);
  return *s;
}

std::string FullSgr(uint8_t attr, const TermCaps& caps, Palette palette) {
  ColourStrings colours(caps);
  return FullSgr(attr, colours, palette);
}

Palette PaletteFor(const TermCaps& caps, const ScreenUse& use) {
  if (use.pc_colours && caps.rgb && caps.colors >= 8) return Palette::kRgb;
  if (use.pc_colours && caps.colors >= 256) return Palette::k256;
  return use.full_screen || use.pc_colours ? Palette::kIndexes : Palette::kTheme;
}

std::string PenChange(int from_attr, uint8_t to_attr, ColourStrings& colours, Palette palette) {
  const TermCaps& caps = colours.caps();
  if (from_attr < 0) return FullSgr(to_attr, colours, palette);
  const Pen from = PenOf(static_cast<uint8_t>(from_attr), caps, palette);
  const Pen to = PenOf(to_attr, caps, palette);
  if (Composed(palette)) return ComposedPenChange(&from, to);
  // terminfo turns attributes off, and colours back to the default, only all at once (sgr0).
  const bool drops = (from.bold && !to.bold) || (from.blink && !to.blink) ||
                     (from.reverse && !to.reverse) || (from.fg >= 0 && to.fg < 0) ||
                     (from.bg >= 0 && to.bg < 0);
  return drops ? FullSgr(to_attr, colours, palette) : PenAdditions(from, to, colours);
}

bool BlankLooksAlike(uint8_t from_attr, uint8_t to_attr, const TermCaps& caps, Palette palette) {
  return SameBlank(PenOf(from_attr, caps, palette), PenOf(to_attr, caps, palette));
}

}  // namespace host
