/*
 * Puts a scripted console, the DOS services and a Host together on one directory and runs program
 * code against them. Both constructors go through Enter, which moves the process into the
 * directory and then has Restart build the three parts. RunBody queues keys, sets the fault plan,
 * calls the body and reports what was added while it ran. The working directory belongs to the
 * whole process, so machines whose lives overlap must end in the reverse order of their making.
 */
#include "host/testing/machine.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <stdexcept>

namespace host::testing {

Machine::Machine(MachineSetup setup) : scratch_(std::in_place) {
  Enter(scratch_->path(), std::move(setup));
}

Machine::Machine(const std::string& root, MachineSetup setup) { Enter(root, std::move(setup)); }

void Machine::Enter(const std::string& root, MachineSetup setup) {
  root_ = root;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr || chdir(root_.c_str()) != 0) {
    throw std::runtime_error("cannot enter " + root_);
  }
  old_cwd_ = cwd;
  Restart(std::move(setup));
}

Machine::~Machine() {
  host_.reset();
  dos_.reset();
  console_.reset();
  // Leaves the directory here because scratch_, a member, is destroyed only after this body and
  // removes it then.
  if (chdir(old_cwd_.c_str()) != 0) {
    // The scratch directory goes all the same; the next test sets its own.
  }
}

void Machine::Restart(MachineSetup setup) {
  std::vector<std::string> env = std::move(setup.environment);
  for (const auto& [letter, dir] : setup.drives) {
    // With the root /tmp/q, {'A', "disk"} becomes QX_DRIVE_A=/tmp/q/disk and {'T', ""} becomes
    // QX_DRIVE_T=/tmp/q.
    const std::string path = dir.empty() ? root_ : File(dir);
    std::filesystem::create_directories(path);
    env.push_back(std::string("QX_DRIVE_") + letter + "=" + path);
  }
  // The pointers lead into the strings of env, so they are collected only once env has stopped
  // growing; a later push_back could move the strings. The null ends the list.
  std::vector<const char*> envp;
  for (const std::string& e : env) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  // The old Host goes before the console and the DOS services it was built on are replaced.
  host_.reset();
  dos_ = std::make_unique<Dos>(envp.data());
  console_ = std::make_unique<ScriptedConsole>(setup.video_mode);
  host_ = std::make_unique<Host>(Host{console_->console(), *dos_, std::move(setup.args)});
}

std::string Machine::File(std::string_view name) const { return root_ + "/" + std::string(name); }

void Machine::Write(std::string_view name, std::string_view bytes) const {
  WriteFile(File(name), bytes);
}

std::string Machine::Read(std::string_view name) const { return ReadFile(File(name)); }

bool Machine::Exists(std::string_view name) const {
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link counts as there.
  return std::filesystem::exists(std::filesystem::symlink_status(File(name), ec));
}

std::vector<std::string> Machine::Names() const { return NamesIn(root_); }

void Machine::Type(std::string_view keys) { console_->PushText(keys); }

void Machine::Keys(const std::vector<int>& codes) { console_->PushKeys(codes); }

void Machine::Break() { console_->RaiseBreak(); }

const std::string& Machine::Transcript() const { return console_->Transcript(); }

void Machine::ClearTranscript() { console_->ClearTranscript(); }

const CellScreen& Machine::Screen() const { return console_->Screen(); }

std::string Machine::Row(int row) const { return RowText(Screen(), row); }

long Machine::DelayedMs() const { return console_->DelayedMs(); }

RunResult Machine::RunBody(const std::function<int(Host&)>& body, std::string_view typed,
                           const std::optional<FaultPlan>& plan) {
  Type(typed);
  if (plan) dos_->SetFaultPlan(*plan);
  // Transcript and operation count run on from one run to the next, so both are marked before the
  // body: 7 operations before and 9 after report 2.
  const size_t written = Transcript().size();
  const long operations = dos_->FileOperationCount();
  RunResult result;
  // Only ProgramExit counts as an end of the program; another exception passes through to the
  // test.
  try {
    result.exit_code = body(*host_);
  } catch (const ProgramExit& e) {
    result.exit_code = e.code;
    result.ended = true;
  }
  // A body may clear the transcript and leave it shorter than the mark. With a mark of 40 and 10
  // characters left, substr starts at 10 and gives "", where 40 would throw.
  result.transcript = Transcript().substr(std::min(written, Transcript().size()));
  result.screen = Screen();
  result.file_operations = dos_->FileOperationCount() - operations;
  return result;
}

}  // namespace host::testing
