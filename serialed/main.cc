// serialed: creates or edits a master serial file.
#include "host/host.h"
#include "serialed/program.h"

namespace {

constexpr host::ProgramUsage kUsage = {
    .name = "serialed",
    .command_line =
        "Usage: serialed\n"
        "Creates or edits a master serial file: asks for the file's name, shows the\n"
        "value it holds and stores the new value typed. Takes no arguments.\n",
    .man_page = "serialed",
    // The two questions and the current value between them.
    .screen = {.min_rows = 3},
};

}  // namespace

int main(int argc, char** argv) { return host::RunProgram(argc, argv, serialed::Main, kUsage); }
