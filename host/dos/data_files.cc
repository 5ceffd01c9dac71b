#include "host/dos/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "host/dos/dos.h"

#ifndef QX_INSTALL_DATA_DIR
#define QX_INSTALL_DATA_DIR "/usr/local/share/qx"
#endif
// The data directory relative to the directory of a program, ":" between the places a program
// may run from.
#ifndef QX_DATA_BESIDE
#define QX_DATA_BESIDE "../share/qx"
#endif

namespace host {

std::string ExecutableFile() { return "/proc/self/exe"; }

std::string ExecutableDirectory() {
  // Asked for at every data file a program opens; where it was started from stays.
  static const std::string dir = [] {
    char buf[PATH_MAX];
    ssize_t n = readlink(ExecutableFile().c_str(), buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
  }();
  return dir;
}

std::vector<std::string> DataFileDirectories() {
  std::vector<std::string> dirs;
  std::string exe_dir = ExecutableDirectory();
  if (!exe_dir.empty()) {
    std::string_view beside = QX_DATA_BESIDE;
    while (!beside.empty()) {
      size_t colon = std::min(beside.find(':'), beside.size());
      dirs.push_back(exe_dir + "/" + std::string(beside.substr(0, colon)));
      beside.remove_prefix(std::min(colon + 1, beside.size()));
    }
  }
  dirs.push_back(QX_INSTALL_DATA_DIR);
  return dirs;
}

std::vector<std::string> DataFilePlaces(std::string_view bare_name,
                                        const std::vector<std::string>& dirs) {
  std::vector<std::string> places = {std::string(bare_name)};
  for (const std::string& dir : dirs) {
    if (!dir.empty() && dir[0] == '/') places.push_back(dir + "/" + std::string(bare_name));
  }
  return places;
}

std::string FindDataFileIn(Dos& dos, std::string_view bare_name,
                           const std::vector<std::string>& dirs) {
  const std::vector<std::string> places = DataFilePlaces(bare_name, dirs);
  std::string path;
  bool exists = false;
  int error = 0;
  if (dos.Resolve(places.front(), path, &exists, &error) && exists) return places.front();
  for (size_t i = 1; i < places.size(); ++i) {
    // Our own paths, exact as they stand: one in a missing directory is passed over without
    // the case-blind search of its parents.
    const std::string dir = places[i].substr(0, places[i].size() - bare_name.size() - 1);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (dos.Resolve(places[i], path, &exists, &error) && exists) return path;
  }
  return std::string(bare_name);
}

std::string FindDataFile(Dos& dos, std::string_view bare_name) {
  return FindDataFileIn(dos, bare_name, DataFileDirectories());
}

}  // namespace host
