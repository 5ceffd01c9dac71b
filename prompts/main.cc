// prompts: the supervisor's prompt designer.
#include "host/host.h"
#include "prompts/program.h"

namespace {

// min_rows goes with kLinesPerPage in review.cc: 20 + 1 + 1 = 22, so a longer page needs a larger
// value here. The argument order shown, label first and job second, is the one JobNameToSave
// relies on outside edit mode.
constexpr host::ProgramUsage kUsage = {
    .name = "prompts",
    .command_line =
        "Usage: prompts [LABEL [JOB]]\n"
        "       prompts /e [JOB]\n"
        "The supervisor's prompt designer: walks the fields of the label file LABEL,\n"
        "asks for the prompt the operator will see for each field that takes input and\n"
        "for the job's two run options, and saves the job file JOB that runqx reads.\n"
        "A name that is not given is asked for.\n"
        "  /e, /E  edit mode, anywhere on the command line: loads the job JOB and\n"
        "          edits its prompts; the label is not read\n",
    .man_page = "prompts",
    // A review page: twenty prompts, a blank line and the question.
    .screen = {.min_rows = 22},
};

}  // namespace

int main(int argc, char** argv) { return host::RunProgram(argc, argv, prompts::Main, kUsage); }
