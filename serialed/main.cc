// serialed: creates or edits a master serial file.
#include "host/host.h"
#include "serialed/serial_editor.h"

int main(int argc, char** argv) { return host::RunProgram(argc, argv, serialed::RunSerialEditor); }
