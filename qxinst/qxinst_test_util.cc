/*
 * Supplies what the tests share: whole-program runs, screen and file lookups, a patterned
 * configuration record, short messages and a fixture with the windows loaded. The messages exist
 * both in memory, for tests of a single screen, and as a file, for runs that load the catalogue
 * themselves.
 */
#include "qxinst/qxinst_test_util.h"

#include <algorithm>
#include <filesystem>

#include "qxinst/config_record.h"
#include "qxinst/program.h"

namespace qxinst::testing {

int QxinstTest::RunProgram() {
  int code = 0;
  // RunOp gives -1 when RunQxinst returns normally, and then its return value counts; otherwise
  // the code of the ProgramExit does.
  const int ended = RunOp([&](host::Host& h) { code = RunQxinst(h); });
  return ended == -1 ? code : ended;
}

std::string QxinstTest::Chars(int row, int from, int to) const {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(At(c, row).ch);
  return s;
}

bool QxinstTest::Exists(const std::string& name) const {
  return std::filesystem::exists(dir.File(name));
}

ConfigRecord ValidRecord(uint8_t snow, const ColourTable& colours) {
  ConfigRecord r;
  // Neighbouring bytes differ (byte 10 is 73, byte 11 is 80), so a byte that is moved or
  // overwritten shows up in a comparison.
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i * 7 + 3);
  r[0] = 2;
  r[1] = 'U';
  r[2] = '2';
  r[kSnowCheckOffset] = snow;
  std::copy(colours.begin(), colours.end(), r.begin() + kColourTableOffset);
  return r;
}

std::string Bytes(const ConfigRecord& r) { return std::string(r.begin(), r.end()); }

}  // namespace qxinst::testing

#include "qxinst/window_file.h"

namespace qxinst::testing {

console::MessageCatalogue TestMessages() {
  console::MessageCatalogue m;
  const std::vector<std::string> lines = {"YN", "W2 ",   " W3",    "M4 ",      " M5",
                                          "M6", "Start", "Edited", "Not here", "Save? "};
  console::SetMessages(m, lines, console::kQxinstCatalogue);
  return m;
}

// The trailing _ in the file stands for a blank: "Save?_" is shown as "Save? ".
void WriteTestCatalogue(const std::string& dir) {
  WriteFile(dir + "/QXINST.MSG",
            "YN\r\nW2_\r\n W3\r\nM4_\r\n M5\r\nM6\r\nStart\r\nEdited\r\n"
            "Not here\r\nSave?_\r\n");
}

std::pair<int, int> SampleCellOfCode(const Qxinst& q, uint8_t code) {
  const WindowImage& s = Image(q, kSampleImage);
  const int w = s[0], h = s[1];
  for (int j = 0; j < w * h; ++j) {
    // Cells start at byte 4, character before attribute, and run row by row: with w = 10, j = 23
    // lies 3 columns right of and 2 rows below the window's corner.
    if (s[5 + 2 * j] == code) return {s[2] + j % w, s[3] + j / w};
  }
  // ADD_FAILURE does not stop the test, so a position on the screen is still returned.
  ADD_FAILURE() << "no cell of code " << int(code);
  return {1, 1};
}

void ScreenFixture::SetUp() {
  q.messages = TestMessages();
  ASSERT_EQ(RunOp([&](host::Host& h) { LoadWindows(h, q); }), -1);
}

}  // namespace qxinst::testing
