// The prompts tests' fixture: a designer on the scripted machine with drive T: mapped to its
// scratch directory, and a catalogue whose message N reads [N], so a transcript shows which
// message stands where. The catalogue letters are J and X, apart from the fixed Y and N of the
// option questions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/testing/numbered_catalogue.h"
#include "formats/testing/label_builder.h"
#include "host/testing/program_fixture.h"
#include "prompts/state.h"

namespace prompts::testing {

class PromptsTest : public host::testing::ProgramFixture<PromptsState> {
 protected:
  PromptsTest() : ProgramFixture({{'T', ""}}) { Restart(); }
  std::unique_ptr<PromptsState> NewState() override {
    auto st = std::make_unique<PromptsState>(host());
    console::SetMessages(st->messages, console::testing::NumberedMessages("JX", 47),
                         console::kPromptsCatalogue);
    return st;
  }

  void WriteLabel(const std::string& name, const formats::LabelRecord& label,
                  size_t size = formats::kLabelRecordSize) const {
    Write(name, formats::testing::LabelBytes(label, size));
  }
};

}  // namespace prompts::testing
