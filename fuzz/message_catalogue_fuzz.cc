// The message catalogue loader on any file: it loads, or ends the program with its report.
#include "console/message_catalogue.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteInput(data, size);
  auto dos = fuzz::MakeDos();
  auto con = host::MakeScriptedConsole();
  host::Host h{*con, *dos, {}};
  for (int limit : {console::kRunqxCatalogue.limit, console::kQxinstCatalogue.limit}) {
    console::MessageCatalogue cat;
    try {
      console::LoadMessages(h, cat, {path.c_str(), limit, 0});
    } catch (const host::ProgramExit& e) {
      if (e.code != 0) abort();  // a readable file is never a fatal failure
      fuzz::CloseScratchFiles();
      continue;
    }
    if (cat.texts.size() < static_cast<size_t>(limit) + 1) abort();
    for (int n = -1; n <= limit + 1; ++n) {
      if (console::Msg(cat, n).size() > 255 * 2) abort();  // "|" doubles at most
    }
  }
  return 0;
}
