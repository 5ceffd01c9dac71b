#include "formats/bytes.h"
#include "install/installer.h"

namespace install {

std::array<uint8_t, kCfgSize> InstallCfgImage(const Installer& in) {
  std::array<uint8_t, kCfgSize> image{};
  const std::string* fields[] = {&in.program_dir, &in.fonts_dir, &in.template_dir};
  for (size_t i = 0; i < 3; ++i) {
    formats::PutText(image.data(), i * kCfgFieldSize, kCfgFieldSize - 1,
                     in.target + *fields[i] + "\\");
  }
  return image;
}

void WriteInstallCfg(Installer& in) {
  host::Console& con = in.host.console;
  host::Dos& dos = in.host.dos;
  std::array<uint8_t, kCfgSize> image = InstallCfgImage(in);
  host::ReplaceFileOrFail(
      con, dos, in.target + in.program_dir + "\\INSTALL.CFG",
      std::string_view(reinterpret_cast<const char*>(image.data()), image.size()),
      "WriteInstallCfg");
}

}  // namespace install
