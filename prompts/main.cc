// prompts: the supervisor's prompt designer.
#include "host/host.h"
#include "prompts/designer.h"

int main(int argc, char** argv) { return host::RunProgram(argc, argv, prompts::RunPrompts); }
