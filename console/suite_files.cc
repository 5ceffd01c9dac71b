#include "console/suite_files.h"

#include <string>
#include <vector>

#include "console/message_catalogue.h"
#include "host/dos/data_files.h"

namespace console {

namespace {

// The suite's data files in the current directory; the shipped ones are also found in the
// installation's data directories.
constexpr const char* kShipped[] = {kRunqxCatalogue.file_name, kPromptsCatalogue.file_name,
                                    kQxinstCatalogue.file_name, kWindowFileName};
constexpr const char* kWritten[] = {kSchemeFileName, kConfigFileName};
// The suite's programs, as they are installed beside each other (install also as qx-install).
constexpr const char* kPrograms[] = {"runqx",    "prompts", "qxinst", "install",  "qx-install",
                                     "serialed", "qxunzip", "qxtool", "qx-dosbox"};

// The running program, and the suite's programs beside it.
std::vector<std::string> ProgramFiles() {
  std::vector<std::string> files = {host::ExecutableFile()};
  const std::string dir = host::ExecutableDirectory();
  if (dir.empty()) return files;
  for (const char* name : kPrograms) files.push_back(dir + "/" + name);
  return files;
}

}  // namespace

bool IsSuiteFile(host::Dos& dos, std::string_view name, std::string_view label_file,
                 std::string_view job_file) {
  std::vector<std::string> files = {std::string(label_file), std::string(job_file), kLabelProgram};
  const std::vector<std::string> dirs = host::DataFileDirectories();
  for (const char* shipped : kShipped) {
    const std::vector<std::string> places = host::DataFilePlaces(shipped, dirs);
    files.insert(files.end(), places.begin(), places.end());
  }
  for (const char* written : kWritten) files.push_back(written);
  for (const std::string& program : ProgramFiles()) files.push_back(program);
  for (const std::string& file : files) {
    if (dos.SameFile(name, file)) return true;
  }
  return false;
}

}  // namespace console
