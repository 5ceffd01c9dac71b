/*
 * Supplies the state and sample data of the qxinst tests. NewState puts the short messages
 * straight into memory for tests of single operations, while WriteTestCatalogue writes them to
 * disk for runs in which Main loads them itself.
 */
#include "qxinst/testing.h"

#include <algorithm>

#include "qxinst/config_record.h"
#include "qxinst/window_file.h"

namespace qxinst::testing {
namespace {

// Short messages 1 to 10, so that tests need not know the shipped wording.
console::MessageCatalogue TestMessages() {
  console::MessageCatalogue m;
  const std::vector<std::string> lines = {"YN", "W2 ",   " W3",    "M4 ",      " M5",
                                          "M6", "Start", "Edited", "Not here", "Save? "};
  console::SetMessages(m, lines, console::kQxinstCatalogue);
  return m;
}

}  // namespace

void WriteTestCatalogue(const std::string& dir) {
  // A trailing underscore in the file stands for a blank, so these lines match the list in
  // TestMessages.
  host::testing::WriteFile(dir + "/QXINST.MSG",
                           "YN\r\nW2_\r\n W3\r\nM4_\r\n M5\r\nM6\r\nStart\r\nEdited\r\n"
                           "Not here\r\nSave?_\r\n");
}

std::unique_ptr<QxinstState> QxinstTest::NewState() {
  auto st = std::make_unique<QxinstState>(host());
  st->messages = TestMessages();
  return st;
}

std::string QxinstTest::Chars(int row, int from, int to) const {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(At(c, row).ch);
  return s;
}

ConfigRecord ValidRecord(uint8_t snow, const ColourTable& colours) {
  ConfigRecord r;
  // The pattern wraps at 256: byte 36 is 255 and byte 37 is 6.
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i * 7 + 3);
  // The tag is stored with its length byte first.
  r[0] = 2;
  r[1] = 'U';
  r[2] = '2';
  r[kSnowCheckOffset] = snow;
  std::copy(colours.begin(), colours.end(), r.begin() + kColourTableOffset);
  return r;
}

std::string Bytes(const ConfigRecord& r) { return std::string(r.begin(), r.end()); }

std::pair<int, int> SampleCellOfCode(const QxinstState& st, uint8_t code) {
  const WindowImage& s = Image(st, kSampleImage);
  const int w = s[0], h = s[1];
  for (int j = 0; j < w * h; ++j) {
    // Attributes start at byte 5, after the header and the first character. With w = 10, cell 23
    // is 3 columns right and 2 rows down.
    if (s[5 + 2 * j] == code) return {s[2] + j % w, s[3] + j / w};
  }
  // The failure is recorded without stopping the test, so a valid position is still returned.
  ADD_FAILURE() << "no cell of code " << int(code);
  return {1, 1};
}

void ScreenFixture::SetUp() { ASSERT_EQ(Run(LoadWindows), host::testing::kReturned); }

}  // namespace qxinst::testing
