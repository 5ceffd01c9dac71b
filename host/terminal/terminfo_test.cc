// The terminfo reader and parameter formatting against ncurses itself: for every entry the
// system has and for entries made here with tic, the console must take exactly what it took
// when it asked ncurses.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/terminal/key_decoder.h"
#include "host/terminal/terminfo_entry.h"
#include "host/terminal/terminfo_format.h"
#include "host/terminal/tty.h"
#include "host/testing/scoped_env.h"
#include "host/testing/scratch_dir.h"

// After our headers: <term.h> defines a macro for every capability's long name.
#include <curses.h>
#include <term.h>

namespace host {
namespace {

// Callers need to test only for an empty result: tigetstr gives a null pointer for a capability
// the entry lacks or cancels and (char*)-1 for a name that is no string capability, and both
// become "". Padding is cut out as the console's own loader does, so "\E[K$<2/>" comes back as
// "\E[K".
std::string Tigetstr(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  std::string cap = s;
  // After an erase the search resumes at the same index, because the text behind the padding has
  // moved there. A "$<" without its '>' stays in the string and ends the loop.
  for (size_t at = cap.find("$<"); at != std::string::npos; at = cap.find("$<", at)) {
    const size_t end = cap.find('>', at);
    if (end == std::string::npos) break;
    cap.erase(at, end + 1 - at);
  }
  return cap;
}

// What the console took from ncurses for an entry.
tty::TerminalInfo ThroughNcurses(const char* term) {
  tty::TerminalInfo info;
  int err = 0;
  // With a non-null err, setupterm returns ERR for an unknown or unusable terminal instead of
  // printing a message and exiting. The untouched defaults returned then are what LoadTerminalInfo
  // returns when it can read no entry.
  if (setupterm(term, -1, &err) != OK) return info;
  info.found = true;
  info.addressable = !Tigetstr("cup").empty();
  TermCaps& c = info.caps;
  const int colors = tigetnum(const_cast<char*>("colors"));
  c.colors = colors < 0 ? 0 : colors;
  c.bce = tigetflag(const_cast<char*>("bce")) > 0;
  // These fields keep the TermCaps default when the entry has no such string. The six assigned
  // after the loop are overwritten even with "", so their absence shows in the comparison.
  const std::pair<std::string TermCaps::*, const char*> kept[] = {
      {&TermCaps::cup, "cup"},   {&TermCaps::home, "home"},   {&TermCaps::cuu1, "cuu1"},
      {&TermCaps::cud1, "cud1"}, {&TermCaps::cub1, "cub1"},   {&TermCaps::cuf1, "cuf1"},
      {&TermCaps::cr, "cr"},     {&TermCaps::ind, "ind"},     {&TermCaps::el, "el"},
      {&TermCaps::sgr0, "sgr0"}, {&TermCaps::bold, "bold"},   {&TermCaps::blink, "blink"},
      {&TermCaps::rev, "rev"},   {&TermCaps::civis, "civis"}, {&TermCaps::cnorm, "cnorm"}};
  for (const auto& [field, name] : kept) {
    if (std::string s = Tigetstr(name); !s.empty()) c.*field = s;
  }
  c.cuu = Tigetstr("cuu");
  c.cud = Tigetstr("cud");
  c.cub = Tigetstr("cub");
  c.cuf = Tigetstr("cuf");
  c.ed = Tigetstr("ed");
  c.ri = Tigetstr("ri");
  // The else branch needs setf present and setaf missing. An entry with neither comes through here
  // and keeps the default colour strings.
  if (!Tigetstr("setaf").empty() || Tigetstr("setf").empty()) {
    if (std::string s = Tigetstr("setaf"); !s.empty()) c.setaf = s;
    if (std::string s = Tigetstr("setab"); !s.empty()) c.setab = s;
  } else {
    c.setaf = Tigetstr("setf");
    c.setab = Tigetstr("setb");
    c.pc_colour_order = true;
  }
  info.keypad_on = Tigetstr("smkx");
  info.keypad_off = Tigetstr("rmkx");
  // The names and scan codes come from the same functions the loader uses, so the keys line up in
  // order and only the strings are checked independently.
  for (const std::string& name : KeyCapabilityNames()) {
    if (std::string s = Tigetstr(name.c_str()); !s.empty()) {
      info.keys.emplace_back(s, ScanCodeOfCapability(name));
    }
  }
  // Each successful setupterm allocates a terminal, which the loop over the system's entries would
  // otherwise pile up. Freeing it here is fine because Tigetstr returned copies.
  del_curterm(cur_term);
  return info;
}

// Makes control and non-ASCII bytes readable in failure messages: ESC becomes \E and byte 0x80
// becomes \200. The loop variable must be unsigned, or bytes above 127 would turn negative where
// char is signed and print as long octal numbers.
std::string Visible(const std::string& s) {
  std::string v;
  for (unsigned char c : s) {
    if (c == 0x1b) {
      v += "\\E";
    } else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      v += buf;
    } else {
      v += static_cast<char>(c);
    }
  }
  return v;
}

// Everything the console takes from an entry, one line each.
std::string Described(const tty::TerminalInfo& info) {
  const TermCaps& c = info.caps;
  std::string d = "found " + std::to_string(info.found) + " addressable " +
                  std::to_string(info.addressable) + " colors " + std::to_string(c.colors) +
                  " bce " + std::to_string(c.bce) + " pc order " +
                  std::to_string(c.pc_colour_order) + "\n";
  for (const std::string* s :
       {&c.cup,   &c.home,  &c.cuu1,         &c.cuu,          &c.cud1, &c.cud,   &c.cub1,
        &c.cub,   &c.cuf1,  &c.cuf,          &c.cr,           &c.ind,  &c.ri,    &c.el,
        &c.ed,    &c.sgr0,  &c.bold,         &c.blink,        &c.rev,  &c.setaf, &c.setab,
        &c.civis, &c.cnorm, &info.keypad_on, &info.keypad_off}) {
    // Visible also keeps to one line per string: a cud1 of "\n" is written as \012. The lines
    // carry no names, so a mismatch is located by its place in the list above.
    d += Visible(*s) + "\n";
  }
  for (const auto& [seq, scan] : info.keys) d += Visible(seq) + " " + std::to_string(scan) + "\n";
  return d;
}

std::vector<std::string> SystemEntryNames() {
  std::vector<std::string> names;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code ec;
    // A directory that does not exist sets ec and yields the end iterator, so it is skipped
    // without an exception.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      // Entries lie one level down, as in x/xterm, which is depth 1. A name present in several
      // directories is listed, and later compared, more than once.
      if (it->is_regular_file() && it.depth() == 1) names.push_back(it->path().filename());
    }
  }
  return names;
}

using host::testing::ScopedEnv;

// Entries compiled with tic into dir (the source in terminfo(5) form).
void Compile(const std::string& dir, const std::string& source) {
  std::filesystem::create_directories(dir);
  const std::string src = dir + "/entries.src";
  // The temporary stream is closed at the end of this statement, so the source is completely on
  // disk before tic reads it.
  std::ofstream(src) << source;
  // The -x option keeps names outside the standard set, such as kRIT5. The paths stand in single
  // quotes and so must not contain one.
  const std::string command = "tic -x -o '" + dir + "' '" + src + "' 2>/dev/null";
  // A failed ASSERT leaves only this helper; the calling test goes on. The source is printed
  // because tic's own messages are discarded.
  ASSERT_EQ(std::system(command.c_str()), 0) << source;
}

TEST(Terminfo, EverySystemEntryGivesWhatNcursesGives) {
  const std::vector<std::string> names = SystemEntryNames();
  // With an empty list the loop below would compare nothing and still pass.
  ASSERT_GT(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Described(tty::LoadTerminalInfo(name.c_str())),
              Described(ThroughNcurses(name.c_str())));
  }
}

TEST(Terminfo, MadeEntriesGiveWhatNcursesGives) {
  testing::ScratchDir dir;
  // 32-bit numbers, extended keys, cancelled and padded strings, PC-ordered colours, no
  // cursor addressing, and the types ncurses does not set up (generic, hard copy).
  Compile(
      dir.path(),
      "wide|32-bit numbers, colors#0x1000000, bce, cup=\\E[%i%p1%d;%p2%dH,"
      " setaf=\\E[38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%dm,"
      " kLFT5=\\E[1;5D, kRIT5=\\E[1;5C, kUP5=\\E[1;5A, Tc, XM=\\E[?1006;1000%?%p1%{1}%=%th%el%;,\n"
      "padded|padding and cancels, cup=\\E[%i%p1%d;%p2%dH$<5>, el=\\E[K$<2/>, sgr0@,"
      " civis@, kf1=\\EOP, kIC5=\\E[2;5~, use=vt100,\n"
      "pcorder|setf and setb only, colors#8, cup=\\E[%i%p1%d;%p2%dH,"
      " setf=\\E[3%p1%dm, setb=\\E[4%p1%dm,\n"
      "nocup|no cursor addressing, cr=\\r, cud1=\\n, ind=\\n,\n"
      "generic|generic type, gn, cup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[J,\n"
      "hardcopy|hard copy, hc, cup=\\E[%i%p1%d;%p2%dH,\n");
  ScopedEnv terminfo("TERMINFO", dir.path().c_str());
  for (const char* name : {"wide", "padded", "pcorder", "nocup", "generic", "hardcopy"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Described(tty::LoadTerminalInfo(name)), Described(ThroughNcurses(name)));
  }
  TerminfoEntry e;
  // Two descriptions would also be equal if both sides had found nothing, so a few values are
  // checked outright.
  ASSERT_TRUE(ReadTerminfoEntry("wide", e));
  EXPECT_EQ(TerminfoNumber(e, "colors"), 0x1000000);
  EXPECT_EQ(TerminfoString(e, "kRIT5"), "\x1b[1;5C");
  EXPECT_FALSE(ReadTerminfoEntry("generic", e));
}

// Where the entry is looked for, in ncurses's order, and which names are none.
TEST(Terminfo, TheEntryIsLookedForWhereNcursesLooks) {
  testing::ScratchDir dir;
  const std::string first = dir.File("first"), home = dir.File("home"), listed = dir.File("listed");
  Compile(first, "xterm|shadows the system's, cup=\\E[first%p1%d;%p2%dH, use=vt100,\n");
  Compile(home + "/.terminfo",
          "homeonly|in the home, cup=\\E[home%p1%d;%p2%dH,\n"
          "listedtoo|also in the home, cup=\\E[home%p1%d;%p2%dH,\n");
  Compile(listed, "listedtoo|in a listed directory, cup=\\E[listed%p1%d;%p2%dH,\n");
  testing::WriteFile(first + "/v/vt100", "not an entry");  // passed over
  ScopedEnv terminfo("TERMINFO", first.c_str());
  ScopedEnv home_env("HOME", home.c_str());
  // The empty element between the two colons stands for ncurses's built-in default directories,
  // searched here after the listed one.
  ScopedEnv dirs("TERMINFO_DIRS", (listed + "::/nowhere").c_str());
  for (const char* name : {"xterm", "homeonly", "listedtoo", "vt100", "linux", "no-such-terminal",
                           "", "x/../xterm", "../x/xterm", ".", "xterm ", "XTERM"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Described(tty::LoadTerminalInfo(name)), Described(ThroughNcurses(name)));
  }
  // Agreement alone does not tell which copy was read; the word "first" in the string shows that
  // the TERMINFO directory won over the system's xterm.
  EXPECT_EQ(tty::LoadTerminalInfo("xterm").caps.cup, "\x1b[first%p1%d;%p2%dH");
  ScopedEnv no_term("TERM", nullptr);
  // Without an argument the name comes from TERM; when that is missing too, the loader returns its
  // defaults before looking for any entry.
  EXPECT_FALSE(tty::LoadTerminalInfo().found);
}

TEST(Terminfo, ParametersAreFilledInAsNcursesDoes) {
  auto ncurses = [](const std::string& cap, int a, int b) {
    const char* s = tparm(const_cast<char*>(cap.c_str()), static_cast<long>(a),
                          static_cast<long>(b), 0L, 0L, 0L, 0L, 0L, 0L, 0L);
    // tparm reuses its result buffer on the next call, so the text is copied at once.
    return s == nullptr ? std::string() : std::string(s);
  };
  // The parameterised strings the console uses, from every entry the system has.
  int compared = 0;
  for (const std::string& name : SystemEntryNames()) {
    int err = 0;
    if (setupterm(name.c_str(), -1, &err) != OK) continue;
    std::vector<std::string> caps;
    for (const char* cap : {"cup", "cuu", "cud", "cub", "cuf", "setaf", "setab", "setf", "setb"}) {
      if (std::string s = Tigetstr(cap); !s.empty()) caps.push_back(s);
    }
    del_curterm(cur_term);
    for (const std::string& cap : caps) {
      // The pairs 7 and 8, and 15 and 16, lie on either side of the limits where 256-colour
      // strings change form, like the %{8}%< and %{16}%< tests in the list below.
      for (int a : {0, 1, 7, 8, 15, 16, 24, 99, 100, 255}) {
        for (int b : {0, 1, 79, 131}) {
          // ASSERT stops at the first difference, since one wrong operator could otherwise fail
          // thousands of combinations.
          ASSERT_EQ(Visible(FormatCapability(cap, a, b)), Visible(ncurses(cap, a, b)))
              << name << ": " << Visible(cap) << " " << a << "," << b;
          ++compared;
        }
      }
    }
  }
  // Each string is compared for 10 values of a times 4 of b, so passing 1000 takes at least 26
  // strings (26 * 40 = 1040).
  EXPECT_GT(compared, 1000);
  // Every operator of the language.
  const char* const strings[] = {
      "%p1%d;%p2%d",
      "%p1%02d%p2%03x%p1%X%p2%o",
      "%p1%:-4d|%p2%#x|%p1% d|%p1%.3d",
      "%p1%c%p2%c",
      "%'A'%c%{66}%c%%",
      "%p1%p2%+%d %p1%p2%-%d %p1%p2%*%d",
      "%p1%p2%/%d %p1%p2%md",
      "%p1%p2%&%d %p1%p2%|%d %p1%p2%^%d %p1%~%d %p1%!%d",
      "%p1%p2%=%d%p1%p2%<%d%p1%p2%>%d%p1%p2%A%d%p1%p2%O%d",
      "%i%p1%d;%p2%d%i%p1%d",
      "%p1%Pa%p2%Pb%gb%ga%-%d",
      "%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;",
      "%?%p1%t%?%p2%tboth%eone%;%enone%;",
      "%p1%{10}%/%{48}%+%c%p1%{10}%m%{48}%+%c",
      "%{2147483647}%{1}%+%d %{0}%{0}%/%d %p3%d %",
      "%p1%5.2d|%p2%.0d|%p1%1.2.3d|%p1%p2%:+%d",
      "%p1%P\xe9%g\xe9%d%p2%Pz%gz%d",
  };
  for (const char* cap : strings) {
    // The values reach all branches of the nested colour conditional: a = 3 gives "33", 12 gives
    // "94" (a 9, then 12 - 8) and 200 gives "38;5;200". The zeros cover division by 0 and %c of 0,
    // and -6 with 4 covers signed division, giving -1 with remainder -2.
    for (auto [a, b] : {std::pair{0, 0}, {3, 5}, {12, 7}, {200, 40}, {-6, 4}}) {
      EXPECT_EQ(Visible(FormatCapability(cap, a, b)), Visible(ncurses(cap, a, b)))
          << cap << " " << a << "," << b;
    }
  }
}

}  // namespace
}  // namespace host
