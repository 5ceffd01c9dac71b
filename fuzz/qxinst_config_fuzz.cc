// qxinst's QXCONFIG reader on any file, on a colour and a monochrome display: a record of the
// current layout is kept byte for byte, any other is converted (or refused with the fatal
// report), a short one is fatal; what is saved then loads back as the same record.
#include <algorithm>
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "host/host.h"
#include "qxinst/colour_table.h"
#include "qxinst/config_record.h"
#include "qxinst/screen_output.h"

namespace {

// Runs one operation; the exit code it ends the program with, or -1 when it returns.
template <typename F>
int Run(F op) {
  try {
    op();
  } catch (const host::ProgramExit& e) {
    fuzz::CloseScratchFiles();
    return e.code;
  }
  return -1;
}

bool Reported(host::Console& con, int code) {
  return con.Transcript().find("Runtime error " + std::to_string(code) + " at ") !=
         std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDir();
  const bool current =
      size >= qxinst::kConfigSize && data[0] == 2 && data[1] == 'U' && data[2] == '2';
  for (int mode : {3, qxinst::kMonoVideoMode}) {
    fuzz::WriteInput(data, size, qxinst::kConfigFileName);
    auto dos = fuzz::MakeDos();
    auto con = host::MakeScriptedConsole(mode);
    host::Host h{*con, *dos, {}};
    qxinst::QxinstState q(h);
    const int ended = Run([&] { qxinst::LoadConfig(q); });
    if (size < qxinst::kConfigSize) {
      if (ended != host::kErrReadPastEnd || !Reported(*con, ended)) abort();
      continue;
    }
    if (ended != -1) {
      // Only an old number too large for an integer stops a whole record's conversion.
      if (current || ended == 0 || ended == 255 || !Reported(*con, ended)) abort();
      continue;
    }
    if (!qxinst::IsCurrentRecord(q.config)) abort();
    if (current) {
      if (std::memcmp(q.config.data(), data, qxinst::kConfigSize) != 0) abort();
      if (std::memcmp(q.InitialColours.data(), data + qxinst::kColourTableOffset,
                      q.InitialColours.size()) != 0) {
        abort();
      }
      if (q.SnowCheck != (mode != qxinst::kMonoVideoMode && data[qxinst::kSnowCheckOffset] != 0))
        abort();
    } else {
      const qxinst::ColourTable& built_in =
          mode == qxinst::kMonoVideoMode ? qxinst::kMonoDisplayTable : qxinst::kColourDisplayTable;
      if (q.InitialColours != built_in) abort();
    }

    // Saved and loaded again: the same record, with the flag and colours in it.
    q.WorkingColours = q.InitialColours;
    if (Run([&] { qxinst::SaveConfig(q); }) != -1) abort();
    qxinst::QxinstState again(h);
    if (Run([&] { qxinst::LoadConfig(again); }) != -1) abort();
    if (again.config != q.config || again.InitialColours != q.InitialColours) abort();
    if (again.SnowCheck != q.SnowCheck) abort();
    if (current) {
      for (size_t i = 0; i < qxinst::kConfigSize; ++i) {
        if (i != qxinst::kSnowCheckOffset && again.config[i] != data[i]) abort();
      }
    }
  }
  return 0;
}
