// The message catalogue loader on any file: it loads, or ends the program with its report.
#include "console/message_catalogue.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteInput(data, size);
  host::testing::Machine machine(fuzz::ScratchPath(), {});
  for (int limit : {console::kRunqxCatalogue.limit, console::kQxinstCatalogue.limit}) {
    console::MessageCatalogue cat;
    const host::testing::RunResult r = fuzz::Run(machine, [&](host::Host& h) {
      console::LoadMessages(h, cat, {path.c_str(), limit, 0});
    });
    if (r.ended) {
      if (r.exit_code != 0) abort();  // a readable file is never a fatal failure
      continue;
    }
    if (cat.texts.size() < static_cast<size_t>(limit) + 1) abort();
    for (int n = -1; n <= limit + 1; ++n) {
      if (console::Msg(cat, n).size() > 255 * 2) abort();  // "|" doubles at most
    }
  }
  return 0;
}
