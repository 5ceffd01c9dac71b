// What the runqx unit tests share: a scratch working directory, a scripted console, a state
// whose catalogue shows every message as its number ("[14]"), and small label and job fixtures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/testing/label_builder.h"
#include "host/testing/scratch_dir.h"
#include "runqx/state.h"

namespace runqx::testing {

using host::testing::ReadFile;
using host::testing::WriteFile;

/// The catalogue of the tests: line 1 YN, message N is "[N]", the missing-message text "[?]".
inline std::vector<std::string> NumberedMessages() {
  std::vector<std::string> m = {"YN"};
  for (int n = 2; n <= 39; ++n) m.push_back("[" + std::to_string(n) + "]");
  m.push_back("[?]");
  return m;
}

/// The same catalogue as a RUNQX.MSG file.
inline std::string NumberedCatalogueFile() {
  std::string file;
  for (const std::string& line : NumberedMessages()) file += line + "\r\n";
  return file;
}

/// A job file as prompts writes it: 13 + prompts.size() - 1 lines (prompts[0] is LaunchOptions).
inline std::string JobText(const std::string& label, const std::vector<std::string>& prompts,
                           bool double_bar, bool increments) {
  std::string job = label + "\r\n" + std::to_string(prompts.size() - 1) + "\r\n";
  job += std::string(double_bar ? "Y" : "N") + "\r\n" + (increments ? "Y" : "N") + "\r\n";
  for (int i = 0; i < 8; ++i) job += " \r\n";
  for (const std::string& p : prompts) job += p + "\r\n";
  return job;
}

class RunqxTest : public ::testing::Test {
 protected:
  RunqxTest() { SetCatalogue(); }

  void SetCatalogue() {
    console::SetMessages(rq_->messages, NumberedMessages(), console::kRunqxCatalogue);
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  void Write(const std::string& name, const std::string& bytes) { WriteFile(Path(name), bytes); }
  std::string Read(const std::string& name) const { return ReadFile(Path(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  /// Runs one operation of the program; returns -1 when it returned, else the exit code.
  template <typename Operation>
  int Run(const std::string& typed, Operation operation) {
    con_->PushText(typed);
    try {
      operation(*rq_);
    } catch (const host::ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
  const std::string& Shown() const { return con_->Transcript(); }

  host::testing::ScratchDir dir_{
      {.working_directory = true}};  // first: the working directory of the Dos below
  std::unique_ptr<host::Console> con_ = host::MakeScriptedConsole();
  std::unique_ptr<host::Dos> dos_ = std::make_unique<host::Dos>();
  host::Host host_{*con_, *dos_, {}};
  std::unique_ptr<Runqx> rq_ = std::make_unique<Runqx>(host_);
};

}  // namespace runqx::testing
