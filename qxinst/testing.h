// The qxinst tests' fixture: a qxinst state on the scripted machine with short test messages,
// the PC keys qxinst reads, and the shipped window file (found beside the test binaries).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal/keys.h"
#include "host/testing/program_fixture.h"
#include "qxinst/state.h"

namespace qxinst::testing {

/// The keys of a PC keyboard as qxinst reads them.
inline std::vector<int> Ext(int scan) { return {host::kExtendedKey, scan}; }
inline const std::vector<int> kRight = Ext(host::kScanRight), kLeft = Ext(host::kScanLeft),
                              kUp = Ext(host::kScanUp), kDown = Ext(host::kScanDown),
                              kHome = Ext(host::kScanHome), kEsc = {host::kKeyEsc};
/// Key lists one after the other.
inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// The same messages as QXINST.MSG in dir.
void WriteTestCatalogue(const std::string& dir);

class QxinstTest : public host::testing::ProgramFixture<QxinstState> {
 protected:
  QxinstTest() { Restart(); }
  std::unique_ptr<QxinstState> NewState() override;
  /// The characters of columns from..to of a row.
  std::string Chars(int row, int from = 1, int to = host::kScreenCols) const;
};

/// A 407-byte QXCONFIG of the current layout: tag "U2", every other byte a pattern, the given
/// snow-check byte and colour table.
ConfigRecord ValidRecord(uint8_t snow, const ColourTable& colours);
std::string Bytes(const ConfigRecord& r);
/// The screen position of the first cell of image 1 whose attribute code is `code`.
std::pair<int, int> SampleCellOfCode(const QxinstState& st, uint8_t code);

/// A qxinst that has loaded the shipped window file.
class ScreenFixture : public QxinstTest {
 protected:
  void SetUp() override;
};

}  // namespace qxinst::testing
