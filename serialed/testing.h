// The serialed tests' fixture: a serialed on the scripted machine with drive S: mapped to its
// scratch directory, so that a master file's name fits in 13 characters.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/testing/program_fixture.h"
#include "serialed/state.h"

namespace serialed::testing {

class SerialedTest : public host::testing::ProgramFixture<SerialedState> {
 protected:
  SerialedTest() : ProgramFixture({{'S', ""}}) { Restart(); }
  std::unique_ptr<SerialedState> NewState() override {
    return std::make_unique<SerialedState>(host());
  }
};

}  // namespace serialed::testing
