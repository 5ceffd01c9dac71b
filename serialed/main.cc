// serialed: creates or edits a master serial file.
#include "host/host.h"
#include "serialed/serial_editor.h"

// The two questions and the current value between them.
constexpr int kRowsNeeded = 3;

int main(int argc, char** argv) {
  return host::RunProgram(argc, argv, serialed::RunSerialEditor,
                          {.program = "serialed", .min_rows = kRowsNeeded});
}
