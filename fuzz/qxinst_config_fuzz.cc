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
int Run(host::testing::Machine& machine, F op) {
  return fuzz::Run(machine, [&](host::Host&) { op(); }).exit_code;
}

bool Reported(const host::testing::Machine& machine, int code) {
  return machine.Transcript().find("Runtime error " + std::to_string(code) + " at ") !=
         std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool current =
      size >= qxinst::kConfigSize && data[0] == 2 && data[1] == 'U' && data[2] == '2';
  for (int mode : {3, qxinst::kMonoVideoMode}) {
    fuzz::WriteInput(data, size, qxinst::kConfigFileName);
    host::testing::Machine machine(fuzz::ScratchPath(), {.video_mode = mode});
    qxinst::QxinstState q(machine.host());
    const int ended = Run(machine, [&] { qxinst::LoadConfig(q); });
    if (size < qxinst::kConfigSize) {
      if (ended != host::kErrReadPastEnd || !Reported(machine, ended)) abort();
      continue;
    }
    if (ended != -1) {
      // Only an old number too large for an integer stops a whole record's conversion.
      if (current || ended == 0 || ended == 255 || !Reported(machine, ended)) abort();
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
    if (Run(machine, [&] { qxinst::SaveConfig(q); }) != -1) abort();
    qxinst::QxinstState again(machine.host());
    if (Run(machine, [&] { qxinst::LoadConfig(again); }) != -1) abort();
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
