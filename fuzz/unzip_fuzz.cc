// The extractor on any archive: whatever it writes lands as plain files in its directory, and
// nothing else appears beside it.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "install/unzip/extract.h"

namespace {

// Checks that dir holds only regular files and removes them; false on anything else.
bool ClearPlainFiles(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  bool plain = true;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) plain = false;
    if (S_ISDIR(st.st_mode))
      rmdir(path.c_str());
    else
      unlink(path.c_str());
  }
  closedir(d);
  return plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string out_dir = fuzz::ScratchPath() + "/out";
  static std::FILE* sink = std::fopen("/dev/null", "w");
  mkdir(out_dir.c_str(), 0700);
  std::string archive = fuzz::WriteInput(data, size, "ARCHIVE.ZIP");
  unzip::Unpacking unpacking;
  unpacking.archive = archive;
  unpacking.dir = out_dir;
  unpacking.overwrite = size > 0 && (data[size - 1] & 1);
  int status = unzip::ExtractArchive(unpacking, sink);
  if (status != unzip::kAllWritten && status != unzip::kSomeNotWritten &&
      status != unzip::kBadArchive) {
    abort();
  }
  if (!ClearPlainFiles(out_dir)) abort();
  // Only the archive and the output directory are in the scratch directory.
  DIR* d = opendir(fuzz::ScratchPath().c_str());
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != ".." && name != "ARCHIVE.ZIP" && name != "out") abort();
  }
  closedir(d);
  return 0;
}
