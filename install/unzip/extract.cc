#include "install/unzip/extract.h"

#include <isa-l/igzip_lib.h>
#include <sys/stat.h>
#include <zip.h>

#include <memory>

#include "host/ascii.h"
#include "host/terminal/cp437.h"
#include "host/terminal/utf8.h"
#include "install/unzip/block_file.h"
#include "install/unzip/unpack_dir.h"

namespace unzip {
namespace {

constexpr size_t kBufferSize = 256 * 1024;
// What a byte that starts no UTF-8 character stands for.
constexpr char32_t kReplacement = 0xFFFD;

struct ZipCloser {
  // Discarding closes the archive without writing anything back, which suits one that is just
  // read.
  void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

// The next code point of a UTF-8 text, advancing at; U+FFFD for a byte that starts none.
char32_t NextCodePoint(std::string_view s, size_t& at) {
  return host::NextUtf8(s, at).value_or(kReplacement);
}

// Codes that steer a terminal or reorder the text around them: C0 and C1 controls, DEL, and
// the bidirectional marks, embeddings, overrides and isolates.
bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Works on raw bytes, where a code page is not yet known, so it looks for the ASCII controls
// alone.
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
  // The upper half of the attributes holds the Unix mode: for a symbolic link with mode 0777 it is
  // A1FF hex, and the mask leaves A000, S_IFLNK.
  return (attributes >> 16) & S_IFMT;
}

// What copying an entry works with, made once for the whole archive.
struct CopyBuffers {
  std::vector<uint8_t> in = std::vector<uint8_t>(kBufferSize);
  std::vector<uint8_t> out = std::vector<uint8_t>(kBufferSize);
  std::unique_ptr<inflate_state> inflater = std::make_unique<inflate_state>();
};

// Writes a run of the entry's data, counting it against its declared size.
bool WriteData(UnpackFile& file, const uint8_t* data, size_t n, uint64_t declared, uint64_t& total,
               std::string& problem) {
  total += n;
  if (total > declared) {
    problem = "its data exceeds its declared size";
    return false;
  }
  return WriteToFile(file, reinterpret_cast<const char*>(data), n, problem);
}

// A deflated entry, read as it is stored and inflated here (ISA-L inflates about twice as fast
// as the zlib under libzip), its CRC taken on the way.
std::string InflateEntry(zip_file_t* zf, const zip_stat_t& st, UnpackFile& file, CopyBuffers& b) {
  inflate_state& state = *b.inflater;
  isal_inflate_init(&state);
  state.crc_flag = ISAL_GZIP_NO_HDR;
  uint64_t total = 0;
  std::string problem;
  while (state.block_state != ISAL_BLOCK_FINISH) {
    if (state.avail_in == 0) {
      const zip_int64_t n = zip_fread(zf, b.in.data(), b.in.size());
      if (n < 0) return zip_error_strerror(zip_file_get_error(zf));
      if (n == 0) return "its data is damaged";  // the stream stops short of its end
      state.next_in = b.in.data();
      state.avail_in = static_cast<uint32_t>(n);
    }
    state.next_out = b.out.data();
    state.avail_out = static_cast<uint32_t>(b.out.size());
    const uint32_t in_before = state.avail_in;
    if (isal_inflate(&state) != ISAL_DECOMP_OK) return "its data is damaged";
    const size_t made = b.out.size() - state.avail_out;
    if (made == 0 && state.avail_in == in_before && state.block_state != ISAL_BLOCK_FINISH)
      return "its data is damaged";  // a stream that goes nowhere
    if (!WriteData(file, b.out.data(), made, st.size, total, problem)) return problem;
  }
  if (total != st.size) return "its data is shorter than declared";
  if ((st.valid & ZIP_STAT_CRC) && state.crc != st.crc) return "its data is damaged";
  return "";
}

// Any other entry, as libzip reads it (which checks its CRC).
std::string ReadEntry(zip_file_t* zf, const zip_stat_t& st, UnpackFile& file, CopyBuffers& b) {
  uint64_t total = 0;
  std::string problem;
  for (;;) {
    const zip_int64_t n = zip_fread(zf, b.out.data(), b.out.size());
    if (n < 0) return zip_error_strerror(zip_file_get_error(zf));
    if (n == 0) break;
    if (!WriteData(file, b.out.data(), static_cast<size_t>(n), st.size, total, problem))
      return problem;
  }
  if (total != st.size) return "its data is shorter than declared";
  return "";
}

// Copies the entry's data into the file, stopping at its declared size. Returns "" on
// success, else what went wrong.
std::string CopyEntry(zip_t* za, zip_uint64_t index, const zip_stat_t& st, UnpackFile& file,
                      CopyBuffers& b) {
  const bool deflated = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE &&
                        (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                        st.encryption_method == ZIP_EM_NONE;
  zip_file_t* zf = zip_fopen_index(za, index, deflated ? ZIP_FL_COMPRESSED : 0);
  if (!zf) return zip_error_strerror(zip_get_error(za));
  std::string problem = deflated ? InflateEntry(zf, st, file, b) : ReadEntry(zf, st, file, b);
  if (zip_fclose(zf) != 0 && problem.empty()) problem = "its data is damaged";
  return problem;
}

// Writes one entry to dir under name, in place only once it is complete.
std::string WriteEntry(zip_t* za, zip_uint64_t index, const zip_stat_t& st, uint64_t& allowance,
                       UnpackDir& dir, const std::string& name, CopyBuffers& buffers) {
  if (st.size > allowance) return "it would unpack to more than the archive may hold";
  UnpackFile file;
  std::string problem;
  if (!BeginFile(dir, file, problem)) return problem;
  problem = CopyEntry(za, index, st, file, buffers);
  if (!problem.empty()) {
    AbandonFile(dir, file);
    return problem;
  }
  if (!CommitFile(dir, file, name, problem)) return problem;
  allowance -= st.size;
  return "";
}

// The archive as libzip reads it: through one large block, so that the many small reads and
// seeks of its directory and headers cost no system call each. Declared before the zip_t that
// reads through it, so that it outlives it.
struct ArchiveFile {
  ArchiveFile() { zip_error_init(&error); }
  ~ArchiveFile() {
    CloseBlockFile(file);
    zip_error_fini(&error);
  }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  BlockFile file;
  uint64_t at = 0;
  zip_error_t error;
};

zip_int64_t ArchiveSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  ArchiveFile& a = *static_cast<ArchiveFile*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      a.at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      int error = 0;
      const int64_t n = ReadBlockFile(a.file, a.at, data, static_cast<size_t>(len), error);
      if (n < 0) {
        zip_error_set(&a.error, ZIP_ER_READ, error);
        return -1;
      }
      a.at += static_cast<uint64_t>(n);
      return n;
    }
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to = zip_source_seek_compute_offset(a.at, a.file.size, data, len, &a.error);
      if (to < 0) return -1;
      a.at = static_cast<uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(a.at);
    case ZIP_SOURCE_STAT: {
      zip_stat_t* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = a.file.size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&a.error, data, len);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
      zip_error_set(&a.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The archive, read as unzip reads it: by its central directory, whatever the local headers
// repeat of it (tools differ there, with data descriptors and zip64 records). What protects the
// unpacking is checked as each entry is copied. A name stored twice is no damage: the later
// entry replaces the earlier.
Archive OpenArchive(ArchiveFile& file, const std::string& path, zip_error_t& error) {
  int errno_value = 0;
  if (!OpenBlockFile(path, file.file, errno_value)) {
    zip_error_set(&error, ZIP_ER_OPEN, errno_value);
    return nullptr;
  }
  zip_source_t* src = zip_source_function_create(ArchiveSource, &file, &error);
  if (src == nullptr) return nullptr;
  Archive za(zip_open_from_source(src, ZIP_RDONLY, &error));
  if (!za) zip_source_free(src);
  return za;
}

}  // namespace

bool ParseArgs(const std::vector<std::string>& args, Options& options, std::string* why) {
  options = Options{};
  std::string problem;
  for (const std::string& arg : args) {
    if (host::SameIgnoringCase(arg, "-o")) {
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
  // The whole stored name is examined, including the directories cut off below. why is set on
  // refusal and otherwise left alone, so the caller clears it first.
  for (size_t at = 0; at < stored.size();) {
    if (IsControl(NextCodePoint(stored, at))) {
      why = "its name holds control characters";
      return "";
    }
  }
  // The colon counts as a separator because of drive letters: "C:evil" becomes "evil".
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
    if (utf8_output && cp != kReplacement && !IsControl(cp)) {
      out.append(utf8.substr(start, at - start));
    } else {
      out += pc < 0 ? '?' : static_cast<char>(pc);
    }
  }
  return out;
}

int ExtractArchive(const Unpacking& u, std::FILE* out) {
  const char* archive_name = u.shown.empty() ? u.archive.c_str() : u.shown.c_str();
  ArchiveFile file;
  zip_error_t error;
  zip_error_init(&error);
  Archive za = OpenArchive(file, u.archive, error);
  if (!za) {
    std::fflush(out);
    std::fprintf(u.errors, "qxunzip: %s is not a readable zip archive: %s\n", archive_name,
                 zip_error_strerror(&error));
    zip_error_fini(&error);
    return kBadArchive;
  }
  zip_error_fini(&error);
  std::fprintf(out, "Archive: %s\n", archive_name);
  UnpackDir dir;
  std::string why;
  if (!OpenUnpackDir(u.dir, dir, why)) {
    std::fflush(out);
    std::fprintf(u.errors, "qxunzip: cannot unpack into %s: %s\n", u.dir.c_str(), why.c_str());
    return kSomeNotWritten;
  }
  CopyBuffers buffers;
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
    const NameGroup* like = FilesNamedLike(dir, name);
    if (!u.overwrite && like != nullptr && !like->ours) {
      std::fprintf(out, "  Kept existing: %s (-o replaces it)\n",
                   ShownName(like->names.front(), u.utf8_output).c_str());
      continue;
    }
    const std::string shown = ShownName(name, u.utf8_output);
    std::fprintf(out, "  Extracting: %s\n", shown.c_str());
    std::fflush(out);
    std::string problem = WriteEntry(za.get(), index, st, allowance, dir, name, buffers);
    if (!problem.empty()) {
      std::fprintf(out, "  Failed: %s (%s)\n", shown.c_str(), problem.c_str());
      status = kSomeNotWritten;
    }
  }
  CloseUnpackDir(dir);
  return status;
}

}  // namespace unzip
