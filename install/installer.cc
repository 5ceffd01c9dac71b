/*
 * Passes one Installer through the stages in order; unpacking comes last and gives the exit
 * status.
 */
#include "install/installer.h"

namespace install {

int RunInstaller(host::Host& host) {
  Installer in{.host = host};
  ChooseKind(in);
  ChooseDrives(in);
  ProposeDirectories(in);
  ChooseDirectories(in);
  WriteInstallCfg(in);
  return UnpackArchives(in);
}

}  // namespace install
