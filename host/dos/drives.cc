// Dos (dos.h): drives, current directories and the resolution of names.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/ascii.h"
#include "host/dos/dos.h"
#include "host/dos/names.h"

extern char** environ;

namespace host {

namespace {

using names::ParsedName;

// Empty when getcwd fails, for example because the directory has been removed. The constructor and
// Resolve test for that before they build on it.
std::string WorkingDirectory() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return {};
  return buf;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The absolute, lexically clean form of a mapping (found case-blind), its links left for each
// use of the drive to follow.
std::string MappingRoot(std::string_view value) {
  // Works on a copy, so backslashes can become slashes for the host. With the working directory at
  // /w, "floppy" becomes /w/floppy, while "\\mnt\\a" becomes /mnt/a and is already absolute.
  std::string path(value);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A relative mapping is pinned to the working directory of this moment, because ChDir and
  // SetCurrentDrive move the process later and would change what it means.
  if (path.empty() || path[0] != '/') path = names::JoinPath(WorkingDirectory(), path);
  std::vector<std::string> parts;
  names::PartsBelow("/", path, parts);
  return names::Walk("/", parts, true).path;
}

std::string JoinParts(std::string dir, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) dir = names::JoinPath(dir, part);
  return dir;
}

// The values of PREFIX + a drive letter (A..Z) in envp, by drive; the first of each counts.
std::array<const char*, 26> DriveValues(const char* const* envp, std::string_view prefix) {
  std::array<const char*, 26> values{};
  for (const char* const* e = envp; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry = *e;
    // The + 2 covers the letter and the '=', so both can be read below without running off the
    // entry. In "QX_DRIVE_A=/x" the prefix takes 9 characters, the letter is at 9, the '=' at 10
    // and the value starts at 11.
    if (entry.size() < prefix.size() + 2 || entry.compare(0, prefix.size(), prefix) != 0) continue;
    const char letter = entry[prefix.size()];
    if (letter < 'A' || letter > 'Z' || entry[prefix.size() + 1] != '=') continue;
    // The result points into envp's own strings and holds no copy, so it may be used only while
    // envp lives. The constructor is done with it before it returns.
    if (values[letter - 'A'] == nullptr) values[letter - 'A'] = *e + prefix.size() + 2;
  }
  return values;
}

// Makes dir the working directory; false when it cannot be entered.
bool Enter(const std::string& dir) { return chdir(dir.c_str()) == 0; }

// The host directory a QX_DIR_x setting names on the drive at root, when it is one.
bool StartDirectory(const std::string& root, const char* setting, std::string& dir) {
  if (setting == nullptr || *setting == '\0') return false;
  names::Walked w = names::Walk(root, names::ParseName(setting).parts, true);
  if (!w.exists || !IsDirectory(w.path)) return false;
  dir = w.path;
  return true;
}

}  // namespace

Dos::Dos() : Dos(environ) {}

Dos::Dos(const char* const* envp) {
  const std::array<const char*, 26> mappings = DriveValues(envp, "QX_DRIVE_");
  const std::array<const char*, 26> directories = DriveValues(envp, "QX_DIR_");
  for (int i = 0; i < 26; ++i) {
    char letter = static_cast<char>('A' + i);
    const char* map = mappings[i];
    DriveState& d = drives_[i];
    if (map != nullptr && *map != '\0') {
      d.exists = true;
      d.root = MappingRoot(map);
    } else if (letter == 'C') {
      d.exists = true;
      d.root.assign(1, '/');  // (assigning the literal trips a GCC 12 -Wrestrict false alarm)
    }
  }
  // The current drive: the deepest one holding the working directory.
  std::string wd = WorkingDirectory();
  size_t best_depth = 0;
  int best = -1;
  for (int i = 0; i < 26; ++i) {
    std::vector<std::string> parts;
    const DriveState& d = drives_[i];
    if (!d.exists || wd.empty()) continue;
    const std::string root = DriveRoot(d);
    if (!names::PartsBelow(root, wd, parts)) continue;
    size_t depth = root == "/" ? 0 : root.size();
    if (best < 0 || depth > best_depth) {
      best = i;
      best_depth = depth;
    }
  }
  current_drive_ = best < 0 ? 'C' : static_cast<char>('A' + best);
  // Every other drive starts at QX_DIR_x when that is a directory on it, and so does the current
  // drive when the working directory lies on no drive: the directory is entered, since the
  // current drive's directory is always the working directory.
  for (int i = 0; i < 26; ++i) {
    char letter = static_cast<char>('A' + i);
    DriveState& d = drives_[i];
    std::string dir;
    if (!d.exists || !StartDirectory(DriveRoot(d), directories[i], dir)) continue;
    if (letter != current_drive_) {
      names::PartsBelow(DriveRoot(d), dir, d.cwd);
    } else if (best < 0) {
      Enter(dir);  // one that cannot be entered leaves the drive as it was
    }
  }
}

Dos::~Dos() = default;

// Asked at each use and not remembered, since the mapping may be a link whose target comes and
// goes. stat follows the link to what is there now.
bool Dos::ReadyDrive(DriveState& d) const {
  return d.exists && (d.root == "/" || IsDirectory(d.root));  // the host's root always is
}

// The root with its links resolved as they stand now. When realpath fails, as for a missing
// directory, the mapping itself is returned, so a drive that is not ready still has a root.
std::string Dos::DriveRoot(const DriveState& d) {
  if (char* real = realpath(d.root.c_str(), nullptr)) {
    std::string r = real;
    // realpath allocated this buffer because it was given none, so it is ours to free.
    free(real);
    return r;
  }
  return d.root;
}

// Another disk in the drive may lack the directory that was current: then its root is.
std::string Dos::DriveCwd(char letter) const {
  // For the current drive this is the process's directory as it is, which may be empty or lie
  // outside the drive. Callers have to allow for both.
  if (letter == current_drive_) return WorkingDirectory();
  const DriveState& d = drives_[letter - 'A'];
  std::string root = DriveRoot(d);
  std::string cwd = JoinParts(root, d.cwd);
  return IsDirectory(cwd) ? cwd : root;
}

// Remembers where a drive was when another becomes current. The caller must read working_dir
// before its chdir, since afterwards the old directory can no longer be asked for. A directory
// outside the drive leaves the drive at its root.
void Dos::LeaveDrive(char letter, const std::string& working_dir) {
  DriveState& d = drives_[letter - 'A'];
  if (!names::PartsBelow(DriveRoot(d), working_dir, d.cwd)) d.cwd.clear();
}

char Dos::CurrentDrive() const { return current_drive_; }

std::string Dos::DriveRoot(char letter) const {
  // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41). Other characters are altered too, so the
  // range check has to come after it.
  letter = static_cast<char>(letter & ~0x20);
  if (letter < 'A' || letter > 'Z' || !drives_[letter - 'A'].exists) return {};
  return DriveRoot(drives_[letter - 'A']);
}

std::string Dos::DriveDirectory(char letter) const {
  // An empty root means there is no such drive. That test comes first because DriveCwd indexes
  // drives_ without checking the letter.
  return DriveRoot(letter).empty() ? std::string() : DriveCwd(static_cast<char>(letter & ~0x20));
}

bool Dos::Resolve(std::string_view name, std::string& host_path) {
  return Resolve(name, host_path, nullptr, nullptr);
}

// Succeeds for a name that does not exist yet, as long as the directory it would stand in does;
// exists tells the two apart. Failures go out through error alone, and callers that report them
// pass the code to Fail.
bool Dos::Resolve(std::string_view name, std::string& host_path, bool* exists, int* error,
                  unsigned* mode) {
  // Fills every output that was asked for, so a caller does not read stale values after a failure.
  auto fail = [&](int e) {
    if (error != nullptr) *error = e;
    if (exists != nullptr) *exists = false;
    if (mode != nullptr) *mode = 0;
    return false;
  };
  ParsedName p = names::ParseName(name);
  names::Walked w;
  if (p.start == ParsedName::Start::kHostRoot) {
    w = names::Walk("/", p.parts, true);
  } else {
    char letter = p.drive != 0 ? p.drive : current_drive_;
    DriveState& d = drives_[letter - 'A'];
    if (!d.exists) return fail(kErrInvalidDrive);
    if (!ReadyDrive(d)) return fail(kErrDriveNotReady);
    const std::string root = DriveRoot(d);
    if (p.start == ParsedName::Start::kDriveRoot) {
      w = names::Walk(root, p.parts, true);
    } else {
      std::string cwd = DriveCwd(letter);
      std::vector<std::string> parts;
      // The drive's directory and the name are walked as one list from the root, so ".." stops at
      // the root and not at the current directory. With A: at \QXFONTS, "A:..\..\F1" walks
      // QXFONTS, "..", "..", F1 and ends at A:\F1.
      if (!cwd.empty() && names::PartsBelow(root, cwd, parts)) {
        parts.insert(parts.end(), p.parts.begin(), p.parts.end());
        w = names::Walk(root, parts, true);
      } else {
        // A working directory outside every drive: names are relative to it.
        w = names::Walk(letter == current_drive_ || cwd.empty() ? "." : cwd, p.parts, false);
      }
    }
  }
  // Set before the check below, so the path is also filled in when its directory is missing. The
  // drive errors above leave it untouched.
  host_path = w.path;
  if (w.dir_missing) return fail(kErrPathNotFound);
  if (exists != nullptr) *exists = w.exists;
  if (error != nullptr) *error = 0;
  if (mode != nullptr) *mode = w.exists ? w.mode : 0;
  return true;
}

// Resolve for operations on files and for MkDir: a drive that does not exist is reported as a path
// not found. ChDir calls Resolve directly and reports the drive as invalid.
bool Dos::ResolveForFile(std::string_view name, std::string& path, bool& exists, unsigned* mode) {
  int error = 0;
  if (Resolve(name, path, &exists, &error, mode)) return true;
  return Fail(error == kErrInvalidDrive ? kErrPathNotFound : error);
}

bool Dos::SameFile(std::string_view a, std::string_view b) {
  // What a name stands for: the file there (links followed), or, where there is none, the
  // directory it would be made in and its last part.
  struct Seen {
    bool ok = false;
    bool exists = false;
    struct stat st {};
    std::string base;
  };
  auto see = [&](std::string_view name) {
    Seen s;
    std::string path;
    bool exists = false;
    int error = 0;
    if (name.empty() || !Resolve(name, path, &exists, &error)) return s;
    if (exists && stat(path.c_str(), &s.st) == 0) {
      s.ok = s.exists = true;
      return s;
    }
    path = names::FollowLinks(path);  // a link to a file not there yet stands for that file
    s.base = names::BaseName(path);
    s.ok = stat(names::DirName(path).c_str(), &s.st) == 0;
    return s;
  };
  const Seen sa = see(a), sb = see(b);
  if (!sa.ok || !sb.ok || sa.exists != sb.exists) return false;
  const bool same_inode = sa.st.st_dev == sb.st.st_dev && sa.st.st_ino == sb.st.st_ino;
  // Names of files still to be made are the same as DOS would take them: letter case aside.
  return same_inode && (sa.exists || SameIgnoringCase(sa.base, sb.base));
}

bool Dos::GetDir(char letter, std::string& out) {
  if (Busy()) return false;
  // 0 stands for the current drive and must be replaced before the range check, which would reject
  // it.
  if (letter == 0) letter = current_drive_;
  letter = static_cast<char>(letter & ~0x20);
  if (letter < 'A' || letter > 'Z' || !drives_[letter - 'A'].exists) {
    return Fail(kErrInvalidDrive);
  }
  DriveState& d = drives_[letter - 'A'];
  if (!ReadyDrive(d)) return Fail(kErrDriveNotReady);
  out = std::string(1, letter) + ":\\";
  std::vector<std::string> parts;
  // A drive at its root gives no parts and stays "D:\"; at JOBS below it the result is "D:\JOBS",
  // with no backslash at the end. A working directory outside the drive is shown as the root.
  if (names::PartsBelow(DriveRoot(d), DriveCwd(letter), parts)) {
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += '\\';
      out += parts[i];
    }
  }
  return true;
}

bool Dos::SetCurrentDrive(char letter) {
  if (Busy()) return false;
  letter = static_cast<char>(letter & ~0x20);
  if (letter < 'A' || letter > 'Z' || !drives_[letter - 'A'].exists) {
    return Fail(kErrInvalidDrive);
  }
  // Choosing the current drive again succeeds without asking whether it is ready.
  if (letter == current_drive_) return true;
  DriveState& d = drives_[letter - 'A'];
  if (!ReadyDrive(d)) return Fail(kErrDriveNotReady);
  if (InjectFault(FileOp::kDirectory)) return false;
  std::string target = DriveCwd(letter);
  // Read before chdir, for LeaveDrive. The drive state changes only once chdir has succeeded, so a
  // failure leaves the old drive current with its directory intact.
  std::string here = WorkingDirectory();
  if (chdir(target.c_str()) != 0) return FailErrno(errno);
  LeaveDrive(current_drive_, here);
  current_drive_ = letter;
  return true;
}

bool Dos::ChDir(std::string_view name) {
  if (Busy()) return false;
  ParsedName p = names::ParseName(name);
  // A host path has no drive letter, so it leaves the current drive as it is, wherever the path
  // leads.
  char letter = p.start == ParsedName::Start::kHostRoot || p.drive == 0 ? current_drive_ : p.drive;
  if (!drives_[letter - 'A'].exists) return Fail(kErrInvalidDrive);
  if (name.empty()) return Fail(kErrPathNotFound);
  std::string path;
  bool exists = false;
  int error = 0;
  if (!Resolve(name, path, &exists, &error)) return Fail(error);
  if (!exists || !IsDirectory(path)) return Fail(kErrPathNotFound);
  if (InjectFault(FileOp::kDirectory)) return false;
  std::string here = WorkingDirectory();
  // ENOENT here means a missing directory, not a missing file, so it is passed on as ENOTDIR. The
  // directory can vanish between the check above and this call.
  if (chdir(path.c_str()) != 0) return FailErrno(errno == ENOENT ? ENOTDIR : errno);
  if (letter != current_drive_) {
    // Must run while current_drive_ still names the drive being left.
    LeaveDrive(current_drive_, here);
    current_drive_ = letter;
  }
  return true;
}

bool Dos::MkDir(std::string_view name) {
  if (Busy()) return false;
  if (name.empty()) return Fail(kErrPathNotFound);
  std::string path;
  bool exists = false;
  if (!ResolveForFile(name, path, exists)) return false;
  // Anything already there under that name, found case-blind, counts: a file as well as a
  // directory.
  if (exists) return Fail(kErrAccessDenied);
  if (InjectFault(FileOp::kDirectory)) return false;
  if (mkdir(path.c_str(), 0777) != 0) return FailErrno(errno == ENOENT ? ENOTDIR : errno);
  return true;
}

bool Dos::Erase(std::string_view name) {
  if (Busy()) return false;
  std::string path;
  bool exists = false;
  if (!ResolveForFile(name, path, exists)) return false;
  if (!exists) return Fail(kErrFileNotFound);
  if (InjectFault(FileOp::kDirectory)) return false;
  // unlink removes a link itself and leaves its target alone.
  if (unlink(path.c_str()) != 0) return FailErrno(errno);
  return true;
}

std::vector<std::string> Dos::ChildEnvironment() const {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    // Inherited entries are dropped because the first of each name counts in DriveValues: an old
    // one ahead of ours would win. Testing [7] before reading [8] keeps the read inside a string
    // that ends right after the prefix.
    if (strncmp(*e, "QX_DIR_", 7) == 0 && (*e)[7] != '\0' && (*e)[8] == '=') continue;
    if (strncmp(*e, "QX_DRIVE_", 9) == 0 && (*e)[9] != '\0' && (*e)[10] == '=') continue;
    env.emplace_back(*e);
  }
  // Each drive goes out with its mapping as stored, links unresolved, so the child follows a
  // changed link just as we do.
  for (int i = 0; i < 26; ++i) {
    char letter = static_cast<char>('A' + i);
    const DriveState& d = drives_[i];
    if (!d.exists) continue;
    // Absolute, because the child starts in another directory than the one we were started in.
    env.push_back(std::string("QX_DRIVE_") + letter + "=" + d.root);
    std::vector<std::string> parts;
    // A drive whose directory is not below its root gets no QX_DIR_x, only its mapping.
    if (!names::PartsBelow(DriveRoot(d), DriveCwd(letter), parts)) continue;
    std::string dir = "\\";
    for (size_t j = 0; j < parts.size(); ++j) {
      if (j > 0) dir += '\\';
      dir += parts[j];
    }
    env.push_back(std::string("QX_DIR_") + letter + "=" + dir);
  }
  return env;
}

}  // namespace host
