// A scripted qxinst for unit tests: a scratch working directory, the shipped catalogue and
// window file (found beside the test binaries), keys queued in advance, the cell screen to read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/cell_screen.h"
#include "host/host.h"
#include "host/keys.h"
#include "host/testing/scratch_dir.h"
#include "qxinst/qxinst_state.h"

namespace qxinst::testing {

using host::testing::ReadFile;
using host::testing::WriteFile;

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

class QxinstTest : public ::testing::Test {
 protected:
  /// Queues keys: each item a list of codes or a text typed key by key.
  void Keys(const std::vector<int>& codes) { con->PushKeys(codes); }
  void Text(const std::string& typed) { con->PushText(typed); }
  /// Runs the program to its end; returns the exit code.
  int RunProgram();
  /// Runs one operation; returns the exit code it ends the program with, or -1 when it returns.
  template <typename F>
  int RunOp(F op) {
    host::Host h{*con, *dos, {}};
    try {
      op(h);
    } catch (const host::ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
  const host::Cell& At(int col, int row) const { return host::CellAt(con->Screen(), col, row); }
  /// The characters of columns from..to of a row.
  std::string Chars(int row, int from = 1, int to = host::kScreenCols) const;
  bool Shown(const std::string& text) const {
    return con->Transcript().find(text) != std::string::npos;
  }
  std::string File(const std::string& name) const { return ReadFile(dir.File(name)); }
  bool Exists(const std::string& name) const;

  host::testing::ScratchDir dir{{.working_directory = true}};
  std::unique_ptr<host::Console> con = host::MakeScriptedConsole();
  std::unique_ptr<host::Dos> dos = std::make_unique<host::Dos>();
};

/// A 407-byte QXCONFIG of the current layout: tag "U2", every other byte a pattern, the given
/// snow-check byte and colour table.
ConfigRecord ValidRecord(uint8_t snow, const ColourTable& colours);
std::string Bytes(const ConfigRecord& r);

}  // namespace qxinst::testing

namespace qxinst::testing {

/// Short messages 1 to 10, so that tests need not know the shipped wording.
console::MessageCatalogue TestMessages();
void WriteTestCatalogue(const std::string& dir);
/// The screen position of the first cell of image 1 whose attribute code is `code`.
std::pair<int, int> SampleCellOfCode(const Qxinst& q, uint8_t code);

/// A qxinst that has loaded the shipped window file and has the test messages.
class ScreenFixture : public QxinstTest {
 protected:
  void SetUp() override;
  Qxinst q;
};

}  // namespace qxinst::testing
