/*
 * Runs LoadWindows on window files written by the tests, both sound and damaged. BuildWindowFile
 * makes a correct file from Solid images, and a test then patches directory bytes or cuts the file
 * short. Load gives -1 when LoadWindows returns and the exit code when the program ends, which
 * tells a reported file (0) from a runtime error (100).
 */
#include "qxinst/window_file.h"

#include <gtest/gtest.h>

#include "formats/bytes.h"
#include "formats/real48.h"
#include "qxinst/screen_output.h"
#include "qxinst/testing.h"

namespace qxinst {
namespace {

// The size is 4 + 2 * w * h bytes, so a 3 x 2 image has 16; the tests' expected offsets and sizes
// rest on this.
WindowImage Solid(int w, int h, int x, int y, uint8_t ch) {
  WindowImage image = {static_cast<uint8_t>(w), static_cast<uint8_t>(h), static_cast<uint8_t>(x),
                       static_cast<uint8_t>(y)};
  for (int i = 0; i < w * h; ++i) {
    image.push_back(ch);
    image.push_back(0x31);
  }
  return image;
}

std::string AsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class WindowFileTest : public testing::QxinstTest {
 protected:
  std::unique_ptr<QxinstState> NewState() override {
    auto st = std::make_unique<QxinstState>(host());
    // Element 0 only fills the place before message 1. Messages 2 and 3 go before and after the
    // file name in the report.
    st->messages.texts = {"", "YN", "No window file ", ", sorry.", "", "", "", "", "", "", ""};
    st->messages.program.limit = 10;
    return st;
  }
  int Load() { return Run(LoadWindows); }
};

TEST_F(WindowFileTest, DirectoryOffsetsAreTruncatedReals) {
  // Four images behind a directory of five entries; entry 2 points 0.9 beyond its start.
  const std::vector<WindowImage> images = {Solid(3, 2, 1, 1, 'a'), Solid(80, 25, 1, 1, 'b'),
                                           Solid(2, 1, 5, 1, 'c'), Solid(80, 25, 1, 1, 'd'),
                                           Solid(1, 1, 1, 1, 'e')};
  std::vector<uint8_t> file = BuildWindowFile(images);
  std::vector<WindowEntry> entries;
  ASSERT_TRUE(ParseWindowDirectory(file, entries));
  ASSERT_EQ(entries.size(), 5u);
  // The first image follows the count byte and five entries of 8 bytes: 1 + 5 * 8 = 41.
  EXPECT_EQ(entries[0].offset, 41);
  EXPECT_EQ(entries[1].offset, 41 + 16);
  EXPECT_EQ(entries[1].size, 4004);
  // Entry 2 starts at byte 1 + 8 and now holds 57.9. Rounding would give 58 and load the image one
  // byte late.
  formats::PutReal48(file.data(), 1 + 8, formats::DoubleToReal48(entries[1].offset + 0.9));
  Write("QXINST.WIN", AsString(file));
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(Image(*st_, 1), images[0]);
  EXPECT_EQ(Image(*st_, 2), images[1]);
  EXPECT_EQ(Image(*st_, 3), images[2]);
  EXPECT_EQ(Image(*st_, 4), images[3]);
  EXPECT_EQ(st_->work.size(), images[0].size());
}

// (A missing file is tried end to end: here the shipped one beside the tests would be found.)
TEST_F(WindowFileTest, UnusableFileIsReportedOnLine25) {
  const WindowImage sample = Solid(3, 2, 1, 1, 'a'), full = Solid(80, 25, 1, 1, 'b');
  std::vector<uint8_t> wrong_size = BuildWindowFile({sample, full, sample, full});
  // Byte 23 is the size field of the third entry, whose image really has 16 bytes.
  formats::PutU16(wrong_size.data(), 1 + 8 * 2 + 6, 14);  // image 3: 2 bytes too few
  // The window at column 80 would end at 81, and the 4 x 2 bar takes 20 bytes against the sample's
  // 16.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"three images", BuildWindowFile({sample, full, sample})},
      {"size against header", wrong_size},
      {"off the screen", BuildWindowFile({sample, full, Solid(2, 1, 80, 1, 'c'), full})},
      {"bar larger than sample", BuildWindowFile({sample, full, Solid(4, 2, 1, 1, 'c'), full})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("QXINST.WIN", AsString(c.bytes));
    Restart();
    const uint8_t x[] = {'x'};
    // The report is 33 characters long, so this x at column 70 goes away only if the line is
    // cleared.
    console().PokeVideo(ScreenOffset(70, 25), x, 1);
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(Chars(25), std::string("No window file QXINST.WIN, sorry.") + std::string(47, ' '))
        << "line 25 cleared and the report written";
    EXPECT_EQ(console().WhereY(), 25);
  }
}

TEST_F(WindowFileTest, FileShorterThanItsDirectoryOrImagesIsFatal) {
  const std::vector<uint8_t> whole =
      BuildWindowFile({Solid(3, 2, 1, 1, 'a'), Solid(80, 25, 1, 1, 'b'), Solid(2, 1, 1, 1, 'c'),
                       Solid(80, 25, 1, 1, 'd')});
  // With 0 bytes the count is missing; with 20, only 19 of the directory's 32 bytes are there;
  // with one byte less than the whole, image 4 lacks its last byte.
  for (size_t keep : {size_t{0}, size_t{20}, whole.size() - 1}) {
    SCOPED_TRACE(keep);
    Write("QXINST.WIN", AsString(whole).substr(0, keep));
    Restart();
    EXPECT_EQ(Load(), 100);
    EXPECT_TRUE(Shown("Runtime error 100 at LoadWindow."));
  }
}

}  // namespace
}  // namespace qxinst
