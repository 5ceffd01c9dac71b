/*
 * Tells whether a name is one of the suite's own files by gathering their paths and asking
 * Dos::SameFile about each until one matches. The list is built anew at each call, so a catalogue
 * is compared at the place FindDataFile gives then.
 */
#include "console/suite_files.h"

#include <string>
#include <vector>

#include "console/message_catalogue.h"
#include "host/dos/data_files.h"

namespace console {

bool IsSuiteFile(host::Dos& dos, std::string_view name, std::string_view label_file,
                 std::string_view job_file) {
  std::vector<std::string> files = {std::string(label_file), std::string(job_file), "QX.EXE"};
  for (const ProgramCatalogue& c : {kRunqxCatalogue, kPromptsCatalogue, kQxinstCatalogue}) {
    files.push_back(host::FindDataFile(dos, c.file_name));
  }
  for (const std::string& program : host::SuiteProgramFiles()) files.push_back(program);
  for (const std::string& file : files) {
    if (dos.SameFile(name, file)) return true;
  }
  return false;
}

}  // namespace console
