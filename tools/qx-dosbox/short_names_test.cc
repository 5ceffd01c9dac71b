#include "tools/qx-dosbox/short_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dosbox {
namespace {

TEST(ShortNames, NamesThatAreNot83AreMadeUpInListingOrder) {
  struct Case {
    std::vector<std::string> listing;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      // 8.3 names are only upper-cased; "." and ".." stay.
      {{".", "..", "qx.exe", "Data", "A.B"}, {".", "..", "QX.EXE", "DATA", "A.B"}},
      // Too long, blanks, a long extension, a leading dot.
      {{"Long Name Dir", "readme.html", "a b", ".bashrc", "LONGFILENAME.TXT"},
       {"LONGNA~1", "README~1.HTM", "AB~1", "BASHRC~1", "LONGFI~1.TXT"}},
      // Numbered by the order of listing, not by the names' order.
      {{"Shipping B", "Shipping A", "Shipping C"}, {"SHIPPI~1", "SHIPPI~2", "SHIPPI~3"}},
      // A clash of letter case: the later name is made up.
      {{"DATA", "data", "Data"}, {"DATA", "DATA~1", "DATA~2"}},
      // Ten and more: the number takes a letter of the name.
      {{"jobfolder01", "jobfolder02", "jobfolder03", "jobfolder04", "jobfolder05", "jobfolder06",
        "jobfolder07", "jobfolder08", "jobfolder09", "jobfolder10", "jobfolder11"},
       {"JOBFOL~1", "JOBFOL~2", "JOBFOL~3", "JOBFOL~4", "JOBFOL~5", "JOBFOL~6", "JOBFOL~7",
        "JOBFOL~8", "JOBFOL~9", "JOBFO~10", "JOBFO~11"}},
      // The last dot's extension, cut to three characters; two dots in an 8.3 length stay.
      {{"archive.tar.gz", "x.y.z"}, {"ARCHIV~1.GZ", "X.Y.Z"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortNames(c.listing), c.shown) << c.listing[0];
  }
}

TEST(ShortNames, WhatDosCanReach) {
  for (const char* name : {"QX.EXE", "LONGNA~1", "A", "$#@()!%{", "12345678.123", "X-Y_Z.'+^"}) {
    EXPECT_TRUE(ReachableInDos(name)) << name;
  }
  for (const char* name :
       {"", ".", "..", "X.Y.Z", "A,B", "A;B", "A=B", "A[B]", "A\"B", "A<B", "A>B", "A|B",
        "123456789", "A.1234", "A*", "A?", "A\\B", "A/B", "CAF\xc3\xa9"}) {
    EXPECT_FALSE(ReachableInDos(name)) << name;
  }
}

}  // namespace
}  // namespace dosbox
