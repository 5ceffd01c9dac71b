// The install tests' fixture: an installer on the scripted machine whose drive A: is a
// distribution disk and drive C: the target, both fresh directories; and INSTALL.CFG as the
// tests expect it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/testing/program_fixture.h"
#include "install/state.h"

namespace install::testing {

class InstallTest : public host::testing::ProgramFixture<InstallState> {
 protected:
  InstallTest() : ProgramFixture({{'A', "disk"}, {'C', "target"}}) { Restart(); }
  std::unique_ptr<InstallState> NewState() override {
    return std::make_unique<InstallState>(host());
  }

  /// Host paths on the disk and the target.
  std::string Disk(const std::string& rel) const { return File("disk/" + rel); }
  std::string Target(const std::string& rel) const { return File("target/" + rel); }
};

/// INSTALL.CFG built by hand from the three paths: three 256-byte fields, each a length byte,
/// the text and zeros.
inline std::string CfgBytes(const std::string& program, const std::string& fonts,
                            const std::string& templ) {
  std::string bytes;
  for (const std::string& text : {program, fonts, templ}) {
    std::string field(256, '\0');
    field[0] = static_cast<char>(text.size());
    field.replace(1, text.size(), text);
    bytes += field;
  }
  return bytes;
}

}  // namespace install::testing
