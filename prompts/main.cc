// prompts: the supervisor's prompt designer.
#include "host/host.h"
#include "prompts/designer.h"

// A review page: twenty prompts, a blank line and the question.
constexpr int kRowsNeeded = 22;

int main(int argc, char** argv) {
  return host::RunProgram(argc, argv, prompts::RunPrompts,
                          {.program = "prompts", .min_rows = kRowsNeeded});
}
