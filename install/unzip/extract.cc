#include "install/unzip/extract.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

namespace unzip {
namespace {

struct ZipCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool HasControlCode(std::string_view name) {
  for (unsigned char c : name)
    if (c < 32 || c == 127) return true;
  return false;
}

bool IsAscii(std::string_view name) {
  for (unsigned char c : name)
    if (c >= 128) return false;
  return true;
}

// A refused name as it may be shown on a terminal: control codes as "?".
std::string Printable(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return name;
}

// The file type an entry's Unix mode gives (0 when the archive records none).
unsigned EntryFileType(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return 0;
  if (opsys != ZIP_OPSYS_UNIX) return 0;
  return (attributes >> 16) & S_IFMT;
}

// Copies the entry's data into the open file fd, stopping at its declared size and the
// archive's remaining allowance. Returns "" on success, else what went wrong.
std::string CopyEntry(zip_t* za, zip_uint64_t index, uint64_t declared, uint64_t& allowance,
                      int fd) {
  if (declared > allowance) return "it would unpack to more than the archive may hold";
  zip_file_t* zf = zip_fopen_index(za, index, 0);
  if (!zf) return zip_error_strerror(zip_get_error(za));
  std::vector<char> buffer(64 * 1024);
  uint64_t total = 0;
  std::string problem;
  for (;;) {
    zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
    if (n < 0) {
      problem = zip_error_strerror(zip_file_get_error(zf));
      break;
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    if (total > declared) {
      problem = "its data exceeds its declared size";
      break;
    }
    for (zip_int64_t done = 0; done < n;) {
      ssize_t w = write(fd, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        problem = std::strerror(errno);
        break;
      }
      done += w;
    }
    if (!problem.empty()) break;
  }
  if (zip_fclose(zf) != 0 && problem.empty()) problem = "its data is damaged";
  if (problem.empty() && total != declared) problem = "its data is shorter than declared";
  if (problem.empty()) allowance -= total;
  return problem;
}

// Writes one entry to dir/name through a temporary file renamed into place when complete.
std::string WriteEntry(zip_t* za, zip_uint64_t index, uint64_t declared, uint64_t& allowance,
                       const std::string& dir, const std::string& name) {
  std::string temp = dir + "/.qxunzip-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::string problem = CopyEntry(za, index, declared, allowance, fd);
  if (close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  if (problem.empty() && rename(temp.c_str(), (dir + "/" + name).c_str()) != 0)
    problem = std::strerror(errno);
  if (!problem.empty()) unlink(temp.c_str());
  return problem;
}

}  // namespace

bool ParseArgs(const std::vector<std::string>& args, Options& options) {
  options = Options{};
  for (const std::string& arg : args) {
    if (SameText(arg, "-o")) {
      options.overwrite = true;
    } else if (arg == "*.*" || arg == "*") {
      // every file: the only selection there is
    } else if (options.archive.empty() && !arg.empty() && arg[0] != '-') {
      options.archive = arg;
    } else {
      return false;
    }
  }
  return !options.archive.empty();
}

std::string SafeBaseName(std::string_view stored, std::string& why) {
  for (unsigned char c : stored) {
    if (c < 32 || c == 127) {
      why = "its name holds control characters";
      return "";
    }
  }
  size_t cut = stored.find_last_of("/\\:");
  std::string_view base = cut == std::string_view::npos ? stored : stored.substr(cut + 1);
  if (base.empty() || base == "." || base == "..") {
    why = "its name holds no file name";
    return "";
  }
  return std::string(base);
}

int ExtractArchive(const std::string& archive, const std::string& dir, bool overwrite,
                   std::FILE* out, uint64_t limit, const std::string& shown) {
  const char* name = shown.empty() ? archive.c_str() : shown.c_str();
  int error = 0;
  Archive za(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    std::fprintf(out, "qxunzip: %s is not a readable zip archive: %s\n", name,
                 zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return kBadArchive;
  }
  std::fprintf(out, "Archive: %s\n", name);
  uint64_t allowance = limit;
  int status = kAllWritten;
  zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_uint64_t index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    if (zip_stat_index(za.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE)) {
      std::fprintf(out, "  Skipped entry %lld: its header is damaged\n", static_cast<long long>(i));
      status = kSomeNotWritten;
      continue;
    }
    std::string stored = st.name;
    unsigned type = EntryFileType(za.get(), index);
    if (type == S_IFDIR || (!stored.empty() && (stored.back() == '/' || stored.back() == '\\')))
      continue;  // directories are not made: everything lands in dir
    std::string why;
    std::string name = SafeBaseName(stored, why);
    // libzip shows control codes of a CP437 name as glyphs (and a NUL as a blank): the
    // stored bytes decide.
    const char* raw = zip_get_name(za.get(), index, ZIP_FL_ENC_RAW);
    if (why.empty() && (raw == nullptr || HasControlCode(raw) || (IsAscii(raw) && stored != raw)))
      why = "its name holds control characters";
    if (type == S_IFLNK)
      why = "it is a symbolic link";
    else if (type != 0 && type != S_IFREG)
      why = "it is not a regular file";
    if (!why.empty()) {
      std::fprintf(out, "  Refused: %s (%s)\n", Printable(stored).c_str(), why.c_str());
      status = kSomeNotWritten;
      continue;
    }
    if (!overwrite && access((dir + "/" + name).c_str(), F_OK) == 0) {
      std::fprintf(out, "  Kept existing: %s (-o replaces it)\n", name.c_str());
      continue;
    }
    std::fprintf(out, "  Extracting: %s\n", name.c_str());
    std::fflush(out);
    std::string problem = WriteEntry(za.get(), index, st.size, allowance, dir, name);
    if (!problem.empty()) {
      std::fprintf(out, "  Failed: %s (%s)\n", name.c_str(), problem.c_str());
      status = kSomeNotWritten;
    }
  }
  return status;
}

}  // namespace unzip
