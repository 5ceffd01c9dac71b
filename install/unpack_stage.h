// Stage 4: the distribution disks checked and their archives unpacked by the extractor.
#pragma once

#include <string>

#include "install/state.h"

namespace install {

/// One archive of the distribution: its name after the source drive (without extension) and
/// the directory it is unpacked into.
struct ArchiveStep {
  const char* archive;
  std::string InstallState::*dir;
};
/// Supplemental programs, demo templates, fonts: the order of unpacking.
extern const ArchiveStep kArchiveSteps[3];
/// Waits for the disk that holds the given archive in the source drive's root.
void CheckDisk(InstallState& st, bool fonts_disk);
/// Asks for the fonts disk until QXFONTS.ZIP is in the source drive's current directory.
void RequestFontsDisk(InstallState& st);
/// The extractor on the disk, and the command tail that unpacks one archive.
std::string ExtractorProgram(const InstallState& st);
std::string ExtractorTail(const InstallState& st, const ArchiveStep& step);
/// The disk check, the archives of the kind and the closing message; returns the exit status.
int UnpackArchives(InstallState& st);

}  // namespace install
