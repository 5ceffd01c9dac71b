// The runqx tests' fixture: a runqx state on the scripted machine whose catalogue shows every
// message as its number ("[14]"), and the job files of the tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/testing/numbered_catalogue.h"
#include "formats/testing/job_builder.h"
#include "formats/testing/label_builder.h"
#include "host/testing/program_fixture.h"
#include "runqx/state.h"

namespace runqx::testing {

/// The catalogue of the tests: line 1 YN, message N is "[N]", the missing-message text "[?]".
inline std::vector<std::string> NumberedMessages() {
  std::vector<std::string> m = console::testing::NumberedMessages("YN", 39);
  m.push_back("[?]");
  return m;
}

/// The same catalogue as a RUNQX.MSG file.
inline std::string NumberedCatalogueFile() {
  return formats::testing::DosLines(NumberedMessages());
}

/// A runqx on the scripted machine, its catalogue the numbered one.
class RunqxTest : public host::testing::ProgramFixture<RunqxState> {
 protected:
  RunqxTest() { Restart(); }
  std::unique_ptr<RunqxState> NewState() override {
    auto st = std::make_unique<RunqxState>(host());
    console::SetMessages(st->messages, NumberedMessages(), console::kRunqxCatalogue);
    return st;
  }
};

}  // namespace runqx::testing
