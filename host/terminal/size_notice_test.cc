/*
 * Checks that the notice stays within the terminal's columns and rows and names both sizes where
 * there is room, then pins the exact lines of the long and the short wording.
 */
#include "host/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

struct Size {
  int cols, rows;
};

TEST(SizeNotice, TheNoticeNamesBothSizesInTheWidthThereIs) {
  const ScreenUse use{.program = "runqx", .min_rows = 22};
  for (const Size size : {Size{79, 24}, Size{40, 12}, Size{20, 5}, Size{80, 21}, Size{8, 2}}) {
    SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows);
    const std::vector<std::string> lines = NoticeLines(use, size.cols, size.rows);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(static_cast<int>(lines.size()), size.rows);
    std::string text;
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), size.cols) << line;
      text += line + " ";
    }
    // At 8x2 even the short wording takes three lines ("Needs", "80x22,", "has 8x2."), so the last
    // one is cut and the terminal's own size is lost.
    if (size.cols >= 8 && size.rows >= 3) {
      EXPECT_NE(text.find("80x22"), std::string::npos) << text;
      EXPECT_NE(text.find(std::to_string(size.cols) + "x" + std::to_string(size.rows)),
                std::string::npos)
          << text;
    }
  }
  EXPECT_EQ(NoticeLines(use, 79, 24),
            (std::vector<std::string>{
                "runqx needs a terminal of at least 80x22; this one is 79x24. Make it larger to",
                "go on."}));
  // The long sentence needs more than three lines at 12 columns, so the short one is used.
  EXPECT_EQ(NoticeLines(use, 12, 3), (std::vector<std::string>{"Needs 80x22,", "has 12x3."}));
}

}  // namespace
}  // namespace host
