#include "tools/qx-dosbox/short_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dosbox {
namespace {

// entry's DOS name in a directory with a few unrelated neighbours.
ShownName Alone(const std::string& entry) {
  return ShownNameOf({".", "..", "RUNQX.MSG", "Fonts", entry, "zz top"}, entry);
}

TEST(ShownName, An83NameUpperCasedOtherwiseSixCharactersTildeOneAndTheLastExtension) {
  const std::pair<const char*, const char*> cases[] = {
      // Already 8.3: only upper-cased.
      {"qx.exe", "QX.EXE"},
      {"Data", "DATA"},
      {"12345678.123", "12345678.123"},
      {"$#@()!%{", "$#@()!%{"},
      {"}`~_-&'^.x", "}`~_-&'^.X"},
      {"Ab~1", "AB~1"},
      // Too long, blanks, a long extension, several extensions, leading dots.
      {"Long Name Dir", "LONGNA~1"},
      {"a b", "AB~1"},
      {"a b.c d", "AB~1.CD"},
      {"readme.html", "README~1.HTM"},
      {"abcdefghi", "ABCDEF~1"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"m n.o.p", "MN~1.P"},
      {"q.tar.gzip", "Q~1.GZI"},
      {".bashrc", "BASHRC~1"},
      {"..x y z", "XYZ~1"},
      {".ab cd", "ABCD~1"},
  };
  for (const auto& [entry, shown] : cases) {
    const ShownName n = Alone(entry);
    EXPECT_EQ(n.name, shown) << entry;
    EXPECT_EQ(n.why, "") << entry;
  }
}

TEST(ShownName, NamesDosCannotReachHaveNone) {
  const std::pair<const char*, const char*> cases[] = {
      {"x;mount d", "\"x;mount d\" holds \";\", which DOS does not take in a name"},
      {"x,y", "\"x,y\" holds \",\", which DOS does not take in a name"},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\" holds a character, which DOS does not take in a name"},
      {"tab\tx", "\"tab\tx\" holds a character, which DOS does not take in a name"},
      // Not 8.3, and DOSBox shows them as they are, or shortens them to no name of their own.
      {"a.b.c", "\"a.b.c\" is not 8.3 and has no short name in DOSBox that DOS can reach"},
      {".ab", "\".ab\" is not 8.3 and has no short name in DOSBox that DOS can reach"},
      {". ab", "\". ab\" is not 8.3 and has no short name in DOSBox that DOS can reach"},
      {"Long name.",
       "\"Long name.\" is not 8.3 and has no short name in DOSBox that DOS can reach"},
  };
  for (const auto& [entry, why] : cases) {
    const ShownName n = Alone(entry);
    EXPECT_EQ(n.name, "") << entry;
    EXPECT_EQ(n.why, why) << entry;
  }
}

TEST(ShownName, LookAlikesBesideANameLeaveItNoneThatCanBeKnown) {
  struct Case {
    std::vector<std::string> listing;  // the entry asked about first
    const char* alike;                 // the look-alike named, or nullptr for none
    const char* shown;
  };
  const Case cases[] = {
      // One name in two letter cases: DOSBox numbers the second, whichever it meets second.
      {{"data", "DATA"}, "DATA", "DATA"},
      {{"DATA", "x", "Data", "data"}, "Data", "DATA"},
      // Long names that shorten to one stem, whatever their extensions.
      {{"Shipping 02", "Shipping 07", "Shipping 01"}, "Shipping 01", "SHIPPI~1"},
      {{"Long Name Dir.txt", "Long Name Dir.doc"}, "Long Name Dir.doc", "LONGNA~1.TXT"},
      {{"readme.html", "Readme text"}, "Readme text", "README~1.HTM"},
      // Stems that begin alike: DOSBox may count one's numbers among the other's.
      {{"abc d", "ABCDEFGH.IJKL"}, "ABCDEFGH.IJKL", "ABCD~1"},
      {{"a b", "ab cdefgh"}, "ab cdefgh", "AB~1"},
      // A short name already on the host, either way round.
      {{"Shipping labels", "SHIPPI~1"}, "SHIPPI~1", "SHIPPI~1"},
      {{"SHIPPI~3.TXT", "Shipping labels"}, "Shipping labels", "SHIPPI~3.TXT"},
      {{"Shipping labels", "SHIPP~12"}, "SHIPP~12", "SHIPPI~1"},
      // What blanks and dots alone tell apart; and a case twin, which takes a number.
      {{"a b", "AB"}, "AB", "AB~1"},
      {{"ab", "ab."}, "ab.", "AB"},
      {{"Data file", "DATA", "data"}, "DATA", "DATAFI~1"},
      // Not look-alikes: 8.3 names beside a long one, other stems.
      {{"Shipping labels", "SHIPPING", "SHIPPI", "SHIPPI.TXT", "Shippo x"}, nullptr, "SHIPPI~1"},
      {{"SHIPPI~1", "SHIPPI~2", "Shippo x"}, nullptr, "SHIPPI~1"},
      {{"Data file", "DATA"}, nullptr, "DATAFI~1"},
  };
  for (const Case& c : cases) {
    const std::string& entry = c.listing[0];
    const ShownName n = ShownNameOf(c.listing, entry);
    if (c.alike == nullptr) {
      EXPECT_EQ(n.name, c.shown) << entry << ": " << n.why;
      continue;
    }
    EXPECT_EQ(n.name, "") << entry;
    EXPECT_EQ(n.why, "\"" + entry + "\" and \"" + c.alike + "\" beside it look alike in DOS (" +
                         c.shown + "), so which name DOSBox gives which cannot be known");
  }
}

}  // namespace
}  // namespace dosbox
