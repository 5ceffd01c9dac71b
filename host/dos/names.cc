#include "host/dos/names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "host/ascii.h"

namespace host::names {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void SplitParts(std::string_view s, std::vector<std::string>& out) {
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSeparator(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !IsSeparator(s[j])) ++j;
    // Trailing blanks and dots are no part of a DOS name (DEMO.LBL. is DEMO.LBL), though
    // "." and ".." stay what they are.
    size_t end = j;
    while (end > i && s[end - 1] == ' ') --end;
    size_t cut = end;
    while (cut > i && (s[cut - 1] == ' ' || s[cut - 1] == '.')) --cut;
    if (cut > i) end = cut;
    if (end > i) {
      std::string part(s.substr(i, end - i));
      if (part != ".") out.push_back(std::move(part));
    }
    i = j;
  }
}

}  // namespace

ParsedName ParseName(std::string_view name) {
  ParsedName p;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    p.drive = UpperAscii(name[0]);
    name.remove_prefix(2);
  }
  if (!name.empty() && IsSeparator(name[0])) {
    p.start = (name[0] == '/' && p.drive == 0) ? ParsedName::Start::kHostRoot
                                               : ParsedName::Start::kDriveRoot;
  }
  SplitParts(name, p.parts);
  return p;
}

std::string JoinPath(const std::string& dir, const std::string& part) {
  if (dir.empty() || dir == ".") return part;
  if (dir.back() == '/') return dir + part;
  return dir + "/" + part;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return path;
    std::string target(buf, static_cast<size_t>(n));
    path = target[0] == '/' ? target : DirName(path) + "/" + target;
  }
  return path;
}

namespace {

// FindEntry once the name as it stands was looked for and not found (errno from that look).
EntryLookup FindEntryAfterMiss(const std::string& dir, const std::string& part, int err,
                               std::string& found) {
  if (err == ENOTDIR) return EntryLookup::kNoDirectory;
  if (err != ENOENT) {
    // Not searchable: keep the name as typed so that opening it reports the real failure.
    found = part;
    return EntryLookup::kFound;
  }
  // The entries read straight into a buffer of our own: opendir's would be taken from the heap
  // and given back at every look.
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return (errno == ENOENT || errno == ENOTDIR) ? EntryLookup::kNoDirectory : EntryLookup::kAbsent;
  }
  std::vector<std::string> matches;
  alignas(dirent64) char buf[8192];
  for (ssize_t n; (n = getdents64(fd, buf, sizeof buf)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buf + at);
      if (SameIgnoringCase(e->d_name, part)) matches.emplace_back(e->d_name);
      at += e->d_reclen;
    }
  }
  close(fd);
  if (matches.empty()) return EntryLookup::kAbsent;
  found = *std::min_element(matches.begin(), matches.end());
  return EntryLookup::kFound;
}

// The entry of dir named part exactly or, when there is none, the first in sorted order that
// differs from it only in case.
EntryLookup FindEntry(const std::string& dir, const std::string& part, std::string& found) {
  struct stat st;
  if (lstat(JoinPath(dir, part).c_str(), &st) == 0) {
    found = part;
    return EntryLookup::kFound;
  }
  return FindEntryAfterMiss(dir, part, errno, found);
}

}  // namespace

Walked Walk(const std::string& base, const std::vector<std::string>& parts, bool clamp) {
  std::vector<std::string> norm;
  for (const std::string& part : parts) {
    if (part == "..") {
      if (!norm.empty() && norm.back() != "..") {
        norm.pop_back();
      } else if (!clamp) {
        norm.push_back(part);
      }
    } else {
      norm.push_back(part);
    }
  }
  Walked w;
  w.path = base.empty() ? "." : base;
  auto joined = [&w, &norm](size_t count) {
    std::string path = w.path;
    for (size_t i = 0; i < count; ++i) path = JoinPath(path, norm[i]);
    return path;
  };
  // Where the name is there as it stands (or its directory is), every part up to there is found
  // as it stands, so one look at the whole spares looking part by part.
  struct stat st;
  if (std::string exact = joined(norm.size()); lstat(exact.c_str(), &st) == 0) {
    w.path = std::move(exact);
    w.exists = true;
    w.mode = st.st_mode;
    return w;
  }
  const int last_miss = errno;  // of the last part, when the directory is there
  size_t start = 0;
  if (norm.size() > 1) {
    if (std::string dir = joined(norm.size() - 1); lstat(dir.c_str(), &st) == 0) {
      w.path = std::move(dir);
      start = norm.size() - 1;
    }
  }
  for (size_t i = start; i < norm.size(); ++i) {
    std::string found;
    EntryLookup r = EntryLookup::kFound;
    if (norm[i] == "..") {
      found = "..";
    } else if (i == start && start + 1 == norm.size()) {
      r = FindEntryAfterMiss(w.path, norm[i], last_miss, found);
    } else {
      r = FindEntry(w.path, norm[i], found);
    }
    if (r == EntryLookup::kFound) {
      w.path = JoinPath(w.path, found);
      continue;
    }
    // Missing: keep the rest as typed.
    for (size_t j = i; j < norm.size(); ++j) w.path = JoinPath(w.path, norm[j]);
    if (r == EntryLookup::kNoDirectory || i + 1 < norm.size()) w.dir_missing = true;
    return w;
  }
  w.exists = lstat(w.path.c_str(), &st) == 0;
  if (w.exists) w.mode = st.st_mode;
  if (!w.exists && errno == ENOTDIR) w.dir_missing = true;
  return w;
}

bool PartsBelow(const std::string& root, const std::string& path, std::vector<std::string>& out) {
  out.clear();
  std::string r = root;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  if (r == "/") {
    if (path.empty() || path[0] != '/') return false;
  } else if (path.compare(0, r.size(), r) != 0 ||
             (path.size() > r.size() && path[r.size()] != '/')) {
    return false;
  }
  std::string_view rest(path);
  rest.remove_prefix(r == "/" ? 0 : r.size());
  for (size_t i = 0; i < rest.size();) {
    while (i < rest.size() && rest[i] == '/') ++i;
    size_t j = i;
    while (j < rest.size() && rest[j] != '/') ++j;
    if (j > i) out.emplace_back(rest.substr(i, j - i));
    i = j;
  }
  return true;
}

}  // namespace host::names
