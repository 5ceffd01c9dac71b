// The floppy installer: installation kind, drives, directories and INSTALL.CFG, unpacking.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace install {

/// Which parts of the package are installed; the values are the menu keys.
enum class Kind { kAllParts = 1, kFontsOnly = 2, kSupplOnly = 3, kDemoOnly = 4 };

/// Directory texts hold at most this many characters.
constexpr size_t kDirLength = 80;
/// INSTALL.CFG: three length-prefixed texts of 256 bytes each.
constexpr size_t kCfgFieldSize = 256;
constexpr size_t kCfgSize = 3 * kCfgFieldSize;

struct Installer {
  host::Host& host;
  Kind kind = Kind::kAllParts;
  std::string source{};       // "A:", as typed on the command line or upper case from the screen
  std::string target{};       // "C:", likewise
  std::string program_dir{};  // without the drive: "" for the root, else beginning with "\"
  std::string template_dir{};
  std::string fonts_dir{};
  std::vector<std::string> failed_archives{};  // archives that could not be unpacked
};

// Stage 1 (kind_stage.cc).
/// Shows the menu until a key 1 to 4 is typed.
void ChooseKind(Installer& in);

// Stage 2 (drive_stage.cc).
/// A letter A-Z in either case followed by a colon; later characters are not looked at.
bool IsDriveSpec(std::string_view text);
/// Takes the drives from the command line or asks for them until they are acceptable.
void ChooseDrives(Installer& in);

// Stage 3 (directory_stage.cc).
/// Makes the target drive current and proposes the three directories from its current directory.
void ProposeDirectories(Installer& in);
/// The normal form of a directory text: no trailing backslash, no drive, a leading backslash.
std::string NormalDirectory(std::string_view text);
/// The target drive followed by the directory ("C:\" for the root).
std::string FullPath(const Installer& in, std::string_view dir);
/// Normalises dir in place, creates it (one level) and enters it; true when it can be entered.
bool TryDirectory(Installer& in, std::string& dir);
/// The directory screen with its edit screens, until all three directories pass their trial.
void ChooseDirectories(Installer& in);

// INSTALL.CFG (install_cfg.cc).
/// The 768 bytes of INSTALL.CFG: program, fonts and template paths, zeros after each text.
std::array<uint8_t, kCfgSize> InstallCfgImage(const Installer& in);
/// Writes INSTALL.CFG into the program directory, replacing one there.
void WriteInstallCfg(Installer& in);

// Stage 4 (unpack_stage.cc).
/// One archive of the distribution: its name after the source drive (without extension) and
/// the directory it is unpacked into.
struct ArchiveStep {
  const char* archive;
  std::string Installer::*dir;
};
/// Supplemental programs, demo templates, fonts: the order of unpacking.
extern const ArchiveStep kArchiveSteps[3];
/// Waits for the disk that holds the given archive in the source drive's root.
void CheckDisk(Installer& in, bool fonts_disk);
/// Asks for the fonts disk until QXFONTS.ZIP is in the source drive's current directory.
void RequestFontsDisk(Installer& in);
/// The extractor on the disk, and the command tail that unpacks one archive.
std::string ExtractorProgram(const Installer& in);
std::string ExtractorTail(const Installer& in, const ArchiveStep& step);
/// Starts the extractor on one archive in the current directory; reports and records the
/// archive when it could not be unpacked.
void UnpackArchive(Installer& in, const ArchiveStep& step);
/// The disk check, the archives of the kind and the closing message; returns the exit status.
int UnpackArchives(Installer& in);

/// The whole run; returns the exit status.
int RunInstaller(host::Host& host);

}  // namespace install
