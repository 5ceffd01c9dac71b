// serialed on any master serial file: the value shown is the first line's first 13 characters
// (the line ends at CR, the file at Ctrl-Z), and the file is then replaced by the new value.
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "host/host.h"
#include "serialed/program.h"

namespace {

std::string FirstLine(const uint8_t* data, size_t size) {
  std::string line;
  for (size_t i = 0; i < size && data[i] != '\r' && data[i] != 26; ++i) {
    line += static_cast<char>(data[i]);
  }
  return line.substr(0, serialed::kTextLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, "MASTER.SER");
  host::testing::Machine machine(fuzz::ScratchPath(), {});
  machine.Type("MASTER.SER\r000200\r");
  const host::testing::RunResult run = machine.Run(serialed::Main);
  if (run.ended || run.exit_code != 0) abort();  // a readable file never ends the run
  const std::string value = FirstLine(data, size);
  const std::string& shown = machine.Transcript();
  const bool showed = shown.find("Current Value is: ") != std::string::npos;
  if (showed != !value.empty()) abort();
  if (showed && shown.find("Current Value is: " + value) == std::string::npos) abort();

  std::FILE* f = std::fopen(path.c_str(), "rb");
  char back[16] = {};
  const size_t n = std::fread(back, 1, sizeof back, f);
  std::fclose(f);
  if (std::string_view(back, n) != "000200\r\n") abort();
  return 0;
}
