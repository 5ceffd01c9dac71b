// qx-dosbox: the suite's runner of DOS programs (see dosbox/runner.h).
#include <string>
#include <vector>

#include "dosbox/runner.h"
#include "host/dos.h"

int main(int argc, char** argv) {
  host::Dos dos;
  return dosbox::RunQxDosbox(dos, std::vector<std::string>(argv + 1, argv + argc));
}
