/*
 * Runs the stages in order on one InstallState: drives and directories must be settled before
 * INSTALL.CFG is written and archives are unpacked.
 */
#include "install/program.h"

#include "install/directory_stage.h"
#include "install/drive_stage.h"
#include "install/install_cfg.h"
#include "install/kind_stage.h"
#include "install/unpack_stage.h"

namespace install {

int Main(host::Host& host) {
  InstallState st(host);
  ChooseKind(st);
  ChooseDrives(st);
  ProposeDirectories(st);
  ChooseDirectories(st);
  WriteInstallCfg(st);
  return UnpackArchives(st);
}

}  // namespace install
