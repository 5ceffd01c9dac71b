// runqx: the operator's label run. Loads a job and its label, asks for the field values of
// each batch, writes the label's data file and starts the label program QX.EXE.
#include "host/host.h"
#include "runqx/program.h"

namespace {

constexpr host::ProgramUsage kUsage = {
    .name = "runqx",
    .command_line =
        "Usage: runqx [JOB] [SWITCH...]\n"
        "The operator's label run: loads the job file JOB and its label, asks batch by\n"
        "batch for the label's fields, the number of labels and the serial increments,\n"
        "writes the label's data file and then starts the label program QX.EXE.\n"
        "  JOB     the job file made by prompts; the first argument always names it,\n"
        "          and without one it is asked for\n"
        "  SWITCH  /S /K /0 /F /N /H /6, exactly so, are handed on to QX.EXE in order\n",
    .settings = host::HostSettings::kDrives | host::HostSettings::kDosPrograms,
    .man_page = "runqx",
    // A review page: twenty fields, a blank line and the question.
    .screen = {.min_rows = 22},
};

}  // namespace

int main(int argc, char** argv) { return host::RunProgram(argc, argv, runqx::Main, kUsage); }
