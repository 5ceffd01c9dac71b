// A designer for unit tests: a scripted keyboard, drive T: mapped to a scratch directory, and a
// catalogue whose message N reads {N}, so a transcript shows which message stands where. The
// catalogue letters are J and X, apart from the fixed Y and N of the option questions.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/testing/label_builder.h"
#include "prompts/designer.h"

namespace prompts::testing {

inline std::vector<std::string> NumberedMessages() {
  std::vector<std::string> messages = {"JX"};
  for (int n = 2; n <= 47; ++n) messages.push_back("{" + std::to_string(n) + "}");
  return messages;
}

class DesignerTest : public ::testing::Test {
 protected:
  DesignerTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("prompts_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    drive_ = "QX_DRIVE_T=" + dir_.string();
    Reset({});
  }
  ~DesignerTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// A fresh machine and designer with the given command line.
  void Reset(std::vector<std::string> args) {
    const char* env[] = {drive_.c_str(), nullptr};
    d_.reset();
    host_.reset();
    con_ = host::MakeScriptedConsole();
    dos_ = std::make_unique<host::Dos>(env);
    host_ = std::make_unique<host::Host>(host::Host{*con_, *dos_, std::move(args)});
    d_ = std::make_unique<Designer>(Designer{*host_});
    console::SetMessages(d_->cat, NumberedMessages(), console::kPromptsCatalogue);
  }

  /// Runs an operation on the typed keys; the exit code when the program ended in it, else -1.
  template <typename Operation>
  int Run(const std::string& typed, Operation operation) {
    con_->PushText(typed);
    try {
      operation(*d_);
    } catch (const host::ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
  /// The whole run after the catalogue.
  int RunAll(const std::string& typed) {
    con_->PushText(typed);
    try {
      return RunDesigner(*d_);
    } catch (const host::ProgramExit& e) {
      return e.code;
    }
  }

  std::string HostPath(const std::string& name) const { return (dir_ / name).string(); }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(HostPath(name), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(HostPath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  /// The names in the scratch directory, sorted.
  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void WriteLabel(const std::string& name, const formats::LabelRecord& label,
                  size_t size = formats::kLabelRecordSize) const {
    WriteFile(name, formats::testing::LabelBytes(label, size));
  }

  const std::string& Out() const { return con_->Transcript(); }
  bool Shown(const std::string& text) const { return Out().find(text) != std::string::npos; }
  size_t Count(const std::string& text) const {
    size_t n = 0;
    for (size_t at = Out().find(text); at != std::string::npos; at = Out().find(text, at + 1)) ++n;
    return n;
  }

  std::filesystem::path dir_;
  std::string drive_;
  std::unique_ptr<host::Console> con_;
  std::unique_ptr<host::Dos> dos_;
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<Designer> d_;
};

}  // namespace prompts::testing
