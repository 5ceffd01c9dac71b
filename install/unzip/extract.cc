#include "install/unzip/extract.h"

#include <sys/stat.h>
#include <zip.h>

#include <cctype>
#include <memory>

#include "host/dos/unpack_dir.h"
#include "host/terminal/cp437.h"

namespace unzip {
namespace {

constexpr size_t kBufferSize = 256 * 1024;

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

// The next code point of a UTF-8 text, advancing at; U+FFFD for a byte that starts none.
char32_t NextCodePoint(std::string_view s, size_t& at) {
  unsigned char c = static_cast<unsigned char>(s[at++]);
  if (c < 0x80) return c;
  int more = c >= 0xF5 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
  if (more < 0 || at + static_cast<size_t>(more) > s.size()) return 0xFFFD;
  char32_t cp = c & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    unsigned char k = static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    if ((k & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (k & 0x3F);
  }
  at += static_cast<size_t>(more);
  return cp;
}

// Codes that steer a terminal or reorder the text around them: C0 and C1 controls, DEL, and
// the bidirectional marks, embeddings, overrides and isolates.
bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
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

// The file type an entry's Unix mode gives (0 when the archive records none).
unsigned EntryFileType(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return 0;
  if (opsys != ZIP_OPSYS_UNIX) return 0;
  return (attributes >> 16) & S_IFMT;
}

// Copies the entry's data into the file, stopping at its declared size. Returns "" on
// success, else what went wrong.
std::string CopyEntry(zip_t* za, zip_uint64_t index, uint64_t declared, host::UnpackFile& file,
                      std::vector<char>& buffer) {
  zip_file_t* zf = zip_fopen_index(za, index, 0);
  if (!zf) return zip_error_strerror(zip_get_error(za));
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
    if (!host::WriteToFile(file, buffer.data(), static_cast<size_t>(n), problem)) break;
  }
  if (zip_fclose(zf) != 0 && problem.empty()) problem = "its data is damaged";
  if (problem.empty() && total != declared) problem = "its data is shorter than declared";
  return problem;
}

// Writes one entry to dir under name, in place only once it is complete.
std::string WriteEntry(zip_t* za, zip_uint64_t index, uint64_t declared, uint64_t& allowance,
                       host::UnpackDir& dir, const std::string& name, std::vector<char>& buffer) {
  if (declared > allowance) return "it would unpack to more than the archive may hold";
  host::UnpackFile file;
  std::string problem;
  if (!host::BeginFile(dir, file, problem)) return problem;
  problem = CopyEntry(za, index, declared, file, buffer);
  if (!problem.empty()) {
    host::AbandonFile(dir, file);
    return problem;
  }
  if (!host::CommitFile(dir, file, name, problem)) return problem;
  allowance -= declared;
  return "";
}

// The archive, its central directory checked against the local headers. A name stored twice
// is no damage (the later entry replaces the earlier), but those checks refuse it.
Archive OpenArchive(const std::string& path, int& error) {
  Archive za(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!za && error == ZIP_ER_EXISTS) za.reset(zip_open(path.c_str(), ZIP_RDONLY, &error));
  return za;
}

}  // namespace

bool ParseArgs(const std::vector<std::string>& args, Options& options, std::string* why) {
  options = Options{};
  std::string problem;
  for (const std::string& arg : args) {
    if (SameText(arg, "-o")) {
      options.overwrite = true;
    } else if (arg == "*.*" || arg == "*") {
      // every file: the only selection there is
    } else if (arg.empty()) {
      problem = "an empty archive name";
      break;
    } else if (arg[0] == '-') {
      problem = "unknown option '" + arg + "'";
      break;
    } else if (!options.archive.empty()) {
      problem = "one archive at a time ('" + options.archive + "', then '" + arg + "')";
      break;
    } else {
      options.archive = arg;
    }
  }
  if (problem.empty() && options.archive.empty()) problem = "no archive named";
  if (why != nullptr) *why = problem;
  return problem.empty();
}

std::string SafeBaseName(std::string_view stored, std::string& why) {
  for (size_t at = 0; at < stored.size();) {
    if (IsControl(NextCodePoint(stored, at))) {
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

std::string ShownName(std::string_view utf8, bool utf8_output) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    size_t start = at;
    char32_t cp = NextCodePoint(utf8, at);
    int pc = IsControl(cp) ? -1 : cp < 0x80 ? static_cast<int>(cp) : host::UnicodeToCp437(cp);
    if (utf8_output && cp != 0xFFFD && !IsControl(cp)) {
      out.append(utf8.substr(start, at - start));
    } else {
      out += pc < 0 ? '?' : static_cast<char>(pc);
    }
  }
  return out;
}

int ExtractArchive(const Unpacking& u, std::FILE* out) {
  const char* archive_name = u.shown.empty() ? u.archive.c_str() : u.shown.c_str();
  int error = 0;
  Archive za = OpenArchive(u.archive, error);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    std::fflush(out);
    std::fprintf(u.errors, "qxunzip: %s is not a readable zip archive: %s\n", archive_name,
                 zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return kBadArchive;
  }
  std::fprintf(out, "Archive: %s\n", archive_name);
  host::UnpackDir dir;
  std::string why;
  if (!host::OpenUnpackDir(u.dir, dir, why)) {
    std::fflush(out);
    std::fprintf(u.errors, "qxunzip: cannot unpack into %s: %s\n", u.dir.c_str(), why.c_str());
    return kSomeNotWritten;
  }
  std::vector<char> buffer(kBufferSize);
  uint64_t allowance = u.limit;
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
    why.clear();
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
      std::fprintf(out, "  Refused: %s (%s)\n", ShownName(stored, u.utf8_output).c_str(),
                   why.c_str());
      status = kSomeNotWritten;
      continue;
    }
    const host::NameGroup* like = host::FilesNamedLike(dir, name);
    if (!u.overwrite && like != nullptr && !like->ours) {
      std::fprintf(out, "  Kept existing: %s (-o replaces it)\n",
                   ShownName(like->names.front(), u.utf8_output).c_str());
      continue;
    }
    const std::string shown = ShownName(name, u.utf8_output);
    std::fprintf(out, "  Extracting: %s\n", shown.c_str());
    std::fflush(out);
    std::string problem = WriteEntry(za.get(), index, st.size, allowance, dir, name, buffer);
    if (!problem.empty()) {
      std::fprintf(out, "  Failed: %s (%s)\n", shown.c_str(), problem.c_str());
      status = kSomeNotWritten;
    }
  }
  host::CloseUnpackDir(dir);
  return status;
}

}  // namespace unzip
