// A machine for installer tests: drive A: is a distribution disk and drive C: the target, both
// fresh directories; the keyboard is scripted.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/testing/scratch_dir.h"
#include "install/installer.h"

namespace install::testing {

class InstallerTest : public ::testing::Test {
 protected:
  InstallerTest() {
    std::filesystem::create_directories(Disk(""));
    std::filesystem::create_directories(Target(""));
  }

  std::string Disk(const std::string& rel) const { return scratch_ / ("disk/" + rel); }
  std::string Target(const std::string& rel) const { return scratch_ / ("target/" + rel); }

  /// Builds the machine; extra are more NAME=value settings (QX_DIR_C=\APPS).
  void Boot(std::vector<std::string> args = {}, std::vector<std::string> extra = {}) {
    env_ = {"QX_DRIVE_A=" + Disk(""), "QX_DRIVE_C=" + Target("")};
    env_.insert(env_.end(), extra.begin(), extra.end());
    std::vector<const char*> envp;
    for (const std::string& e : env_) envp.push_back(e.c_str());
    envp.push_back(nullptr);
    dos_ = std::make_unique<host::Dos>(envp.data());
    host_ = std::make_unique<host::Host>(host::Host{*con_, *dos_, std::move(args)});
    in_ = std::make_unique<Installer>(Installer{.host = *host_});
  }

  /// Runs one step; returns -1 when it returned, else the code it ended the program with.
  template <typename Step>
  int Run(Step step) {
    try {
      step(*in_);
      return -1;
    } catch (const host::ProgramExit& e) {
      return e.code;
    }
  }

  /// Row of the scripted screen (from 1), trailing blanks removed.
  std::string Row(int row) const {
    std::string text;
    for (int col = 1; col <= host::kScreenCols; ++col)
      text += static_cast<char>(host::CellAt(con_->Screen(), col, row).ch);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  /// The rows of the screen down to the last one written, joined with '\n'.
  std::string ScreenText() const {
    std::string text;
    int last = 0;
    for (int row = 1; row <= host::kScreenRows; ++row)
      if (!Row(row).empty()) last = row;
    for (int row = 1; row <= last; ++row) text += Row(row) + "\n";
    return text;
  }

  const std::string& Transcript() const { return con_->Transcript(); }
  size_t Count(const std::string& text) const {
    size_t n = 0;
    for (size_t at = Transcript().find(text); at != std::string::npos;
         at = Transcript().find(text, at + 1))
      ++n;
    return n;
  }

  host::testing::ScratchDir scratch_dir_{{.working_directory = true}};
  std::filesystem::path scratch_{scratch_dir_.path()};
  std::vector<std::string> env_;
  std::unique_ptr<host::Console> con_ = host::MakeScriptedConsole();
  std::unique_ptr<host::Dos> dos_;
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<Installer> in_;
};

}  // namespace install::testing
