// The job file reader: stops at the first error with what it read; never reads beyond its table.
#include "formats/job_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteInput(data, size, "JOB");
  host::testing::Machine machine(fuzz::ScratchPath(), {});
  host::Dos& dos = machine.dos();
  host::File f;
  if (!dos.OpenText(f, path)) abort();
  formats::JobFile job;
  formats::ReadJobFile(dos, f, job);
  dos.IoResult();
  dos.Close(f);
  if (job.LabelFileName.size() > formats::kJobNameMax) abort();
  for (const std::string& prompt : job.PromptTable) {
    if (prompt.size() > formats::kPromptMax) abort();
  }
  return 0;
}
