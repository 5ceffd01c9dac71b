/*
 * Builds the whole of INSTALL.CFG in memory from the chosen drive and directories, then hands it
 * over in one call to be written.
 */
#include "install/install_cfg.h"

#include "formats/bytes.h"
#include "host/dos/fatal.h"

namespace install {
namespace {

// The 768 bytes of INSTALL.CFG: program, fonts and template paths, zeros after each text.
std::array<uint8_t, kCfgSize> InstallCfgImage(const InstallState& st) {
  std::array<uint8_t, kCfgSize> image{};
  // The order in the file is program, fonts, template, which is not the order of the members in
  // InstallState.
  const std::string* fields[] = {&st.program_dir, &st.fonts_dir, &st.template_dir};
  // Fields start at 0, 256 and 512. The added backslash makes the root on "C:" come out as "C:\".
  for (size_t i = 0; i < 3; ++i) {
    formats::PutText(image.data(), i * kCfgFieldSize, kCfgFieldSize - 1,
                     st.target + *fields[i] + "\\");
  }
  return image;
}

}  // namespace

void WriteInstallCfg(InstallState& st) {
  host::Console& con = st.host.console;
  host::Dos& dos = st.host.dos;
  std::array<uint8_t, kCfgSize> image = InstallCfgImage(st);
  host::ReplaceFileOrFail(
      con, dos, st.target + st.program_dir + "\\INSTALL.CFG",
      std::string_view(reinterpret_cast<const char*>(image.data()), image.size()),
      "WriteInstallCfg");
}

}  // namespace install
