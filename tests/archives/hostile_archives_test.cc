// qxunzip against crafted archives: nothing is written outside its directory, no link is made,
// a refused or damaged entry is named in the output, and a bomb stops within its bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/archives/zero_source.h"
#include "tests/harness/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using harness::BinPath;

struct Entry {
  std::string name;
  std::string data;
  unsigned unix_mode = 0;  // 0: none recorded
  bool store = false;
};

// Builds the archive and returns "" on success, otherwise the name of the failing step, so the
// test's comparison with "" prints the cause. A nonzero zeros replaces the entry's data with that
// many generated zero bytes; one counter feeds the source, so it suits single-entry archives.
std::string MakeZip(const std::string& path, const std::vector<Entry>& entries,
                    uint64_t zeros = 0) {
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!za) return "zip_open";
  // libzip reads the sources only in zip_close, so this counter and the entries' data buffers,
  // which are not copied, must live until then.
  static uint64_t left;
  for (const Entry& e : entries) {
    zip_source_t* src;
    if (zeros > 0) {
      left = zeros;
      src = zip_source_function(za, archives::Zeros, &left);
    } else {
      src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
    }
    zip_int64_t i = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
    if (i < 0) return std::string("zip_file_add: ") + zip_strerror(za);
    zip_uint64_t index = static_cast<zip_uint64_t>(i);
    // The Unix mode includes the file type and goes in the upper 16 bits of the attributes:
    // 0120777, a symbolic link, is 0xA1FF and becomes 0xA1FF0000.
    if (e.unix_mode)
      zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, e.unix_mode << 16);
    // Storing makes the two recorded sizes equal, so patching only the uncompressed one leaves a
    // contradiction within the header itself.
    if (e.store) zip_set_file_compression(za, index, ZIP_CM_STORE, 0);
  }
  if (zip_close(za) != 0) return std::string("zip_close: ") + zip_strerror(za);
  return "";
}

std::string ReadAll(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  std::string s;
  if (!f) return s;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}
void WriteAll(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}
// Zip fields are little-endian, so the low byte goes first: 1000 (0x3E8) becomes E8 03 00 00.
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Raw edits of the one entry's local and central headers, kept consistent with each other.
enum class Patch {
  kNone,
  kSizeSmall,
  kSizeLarge,
  kSizeHuge,
  kCrc,
  kTruncate,
  kNulInName,
  kDataShort,   // the stored data's size halved: a deflated stream stops before its end
  kDataSpoilt,  // bytes in the middle of the stored data changed
};

void Apply(const std::string& path, Patch patch) {
  std::string b = ReadAll(path);
  size_t local = b.find("PK\x03\x04");
  size_t central = b.find("PK\x01\x02");
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  auto sizes = [&](uint32_t usize) {
    Put32(b, local + 22, usize);
    Put32(b, central + 24, usize);
  };
  switch (patch) {
    case Patch::kNone:
      break;
    case Patch::kSizeSmall:
      sizes(1000);
      break;
    case Patch::kSizeLarge:
      sizes(static_cast<uint32_t>(ReadAll(path).size()) * 50 + 100000);
      break;
    case Patch::kSizeHuge:
      sizes(0xF0000000u);
      break;
    case Patch::kCrc:
      Put32(b, local + 14, 0x12345678);
      Put32(b, central + 16, 0x12345678);
      break;
    case Patch::kTruncate:
      b.resize(b.size() / 2);
      break;
    case Patch::kDataShort: {
      const uint32_t half = static_cast<uint32_t>(static_cast<unsigned char>(b[local + 18]) |
                                                  static_cast<unsigned char>(b[local + 19]) << 8 |
                                                  static_cast<unsigned char>(b[local + 20]) << 16) /
                            2;
      Put32(b, local + 18, half);
      Put32(b, central + 20, half);
      break;
    }
    case Patch::kDataSpoilt: {
      const size_t data = local + 30 + static_cast<unsigned char>(b[local + 26]) +
                          static_cast<unsigned char>(b[local + 28]);
      for (size_t at = data + 40; at < data + 48; ++at) b[at] = static_cast<char>(~b[at]);
      break;
    }
    case Patch::kNulInName: {
      // The name's "#" becomes NUL in both headers.
      for (size_t at : {local + 30, central + 46}) {
        size_t hash = b.find('#', at);
        ASSERT_NE(hash, std::string::npos);
        b[hash] = '\0';
      }
      break;
    }
  }
  WriteAll(path, b);
}

struct Case {
  const char* what;
  std::vector<Entry> entries;
  Patch patch = Patch::kNone;
  uint64_t zeros = 0;           // the entry's data: this many zero bytes (deflated)
  std::set<std::string> files;  // what the directory holds afterwards
  // In the cases here 0 goes with entries unpacked under their last name part, 1 with a refused or
  // failed entry and 2 with an unreadable archive.
  int status;                   // qxunzip's exit status
  const char* told = nullptr;   // in the output
};

// Lines that deflate, but not to nothing.
std::string Text(int size) {
  std::string out;
  for (int line = 0; static_cast<int>(out.size()) < size; ++line)
    out += "LOT !" + std::to_string(line * 7919 % 100000) + "!\r\n";
  out.resize(static_cast<size_t>(size));
  return out;
}

TEST(HostileArchives, NothingEscapesTheDirectoryAndEveryRefusalIsTold) {
  const std::string kText = "payload\r\n";
  const Case cases[] = {
      {"parent traversal", {{"../evil.txt", kText}}, Patch::kNone, 0, {"evil.txt"}, 0},
      {"deep traversal", {{"../../../../tmp/evil.txt", kText}}, Patch::kNone, 0, {"evil.txt"}, 0},
      {"traversal through a directory",
       {{"a/../../evil.txt", kText}},
       Patch::kNone,
       0,
       {"evil.txt"},
       0},
      {"backslash traversal", {{"..\\..\\evil.txt", kText}}, Patch::kNone, 0, {"evil.txt"}, 0},
      {"absolute name", {{"/tmp/evil.txt", kText}}, Patch::kNone, 0, {"evil.txt"}, 0},
      {"absolute system file", {{"/etc/passwd", kText}}, Patch::kNone, 0, {"passwd"}, 0},
      {"drive letter and root", {{"C:\\evil.txt", kText}}, Patch::kNone, 0, {"evil.txt"}, 0},
      {"drive letter, no root", {{"C:evil.txt", kText}}, Patch::kNone, 0, {"evil.txt"}, 0},
      {"name that is only ..", {{"..", kText}}, Patch::kNone, 0, {}, 1, "Refused"},
      {"name ending in /..", {{"sub/..", kText}}, Patch::kNone, 0, {}, 1, "Refused"},
      {"symbolic link entry",
       {{"link", "/etc/passwd", 0120777}},
       Patch::kNone,
       0,
       {},
       1,
       "symbolic link"},
      {"link, then a file through it",
       {{"dir", "/tmp", 0120777}, {"dir/evil.txt", kText}},
       Patch::kNone,
       0,
       {"evil.txt"},
       1,
       "symbolic link"},
      {"device entry", {{"tty", "", 0020666}}, Patch::kNone, 0, {}, 1, "Refused"},
      {"fifo entry", {{"pipe", "", 0010644}}, Patch::kNone, 0, {}, 1, "Refused"},
      {"escape sequence in the name",
       {{"\x1b]0;owned\x07.txt", kText}},
       Patch::kNone,
       0,
       {},
       1,
       "control characters"},
      {"line end in the name",
       {{"a\r\nb.txt", kText}},
       Patch::kNone,
       0,
       {},
       1,
       "control characters"},
      {"C1 control sequence introducer in the name",
       {{"a\xc2\x9b[2J.txt", kText}},
       Patch::kNone,
       0,
       {},
       1,
       "control characters"},
      {"right-to-left override in the name",
       {{"invoice\xe2\x80\xaetxt.exe", kText}},
       Patch::kNone,
       0,
       {},
       1,
       "control characters"},
      // libzip reads a NUL inside a stored name as a blank: the name cannot be cut short.
      {"NUL in the name", {{"a#b.txt", kText}}, Patch::kNulInName, 0, {"a b.txt"}, 0},
      {"size that claims less",
       {{"small.bin", std::string(5000, 'x'), 0, true}},
       Patch::kSizeSmall,
       0,
       {},
       1,
       "Failed"},
      {"size that claims more",
       {{"big.bin", std::string(5000, 'x'), 0, true}},
       Patch::kSizeLarge,
       0,
       {},
       1,
       "Failed"},
      {"deflated, size that claims less",
       {{"small.txt", Text(50000)}},
       Patch::kSizeSmall,
       0,
       {},
       1,
       "exceeds its declared size"},
      {"deflated, size that claims more",
       {{"big.txt", Text(50000)}},
       Patch::kSizeLarge,
       0,
       {},
       1,
       "shorter than declared"},
      {"deflated data cut short",
       {{"cut.txt", Text(50000)}},
       Patch::kDataShort,
       0,
       {},
       1,
       "damaged"},
      {"deflated data spoilt",
       {{"spoilt.txt", Text(50000)}},
       Patch::kDataSpoilt,
       0,
       {},
       1,
       "Failed"},
      {"bad CRC", {{"crc.bin", std::string(5000, 'x')}}, Patch::kCrc, 0, {}, 1, "Failed"},
      {"truncated archive",
       {{"cut.bin", std::string(20000, 'y')}},
       Patch::kTruncate,
       0,
       {},
       2,
       "not a readable zip archive"},
      {"bomb that claims a small size",
       {{"bomb.bin", ""}},
       Patch::kSizeSmall,
       64u << 20,
       {},
       1,
       "Failed"},
      {"bomb beyond the archive's bound",
       {{"huge.bin", ""}},
       Patch::kSizeHuge,
       64u << 20,
       {},
       1,
       "more than the archive may hold"},
  };
  int tried = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::testing::ScratchDir root;
    const std::string dir = root.File("out");
    fs::create_directories(dir);
    root.Write("victim.txt", "keep me");
    const std::string archive = root.File("HOSTILE.ZIP");
    ASSERT_EQ(MakeZip(archive, c.entries, c.zeros), "");
    Apply(archive, c.patch);
    harness::StreamResult r =
        harness::RunStream(BinPath("qxunzip"), {archive, "*.*", "-o"}, "", dir);
    EXPECT_EQ(r.exit_code, c.status) << r.output;
    if (c.told) {
      EXPECT_NE(r.output.find(c.told), std::string::npos) << r.output;
    }
    // No raw control character of a name reaches the terminal, nor a C1 control or override.
    for (const char* raw : {"\x1b", "\xc2\x9b", "\xe2\x80\xae"})
      EXPECT_EQ(r.output.find(raw), std::string::npos) << r.output;
    // The directory holds exactly the expected plain files; beside it nothing new or changed.
    std::set<std::string> found;
    uint64_t written = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      EXPECT_FALSE(e.is_symlink()) << e.path();
      EXPECT_TRUE(e.is_regular_file()) << e.path();
      found.insert(e.path().filename().string());
      if (e.is_regular_file()) written += e.file_size();
    }
    EXPECT_EQ(found, c.files);
    EXPECT_LE(written, 1u << 20) << "bytes written";
    std::set<std::string> beside;
    for (const auto& e : fs::directory_iterator(root.path())) beside.insert(e.path().filename());
    EXPECT_EQ(beside, (std::set<std::string>{"HOSTILE.ZIP", "out", "victim.txt"}));
    EXPECT_EQ(root.Read("victim.txt"), "keep me");
    EXPECT_FALSE(fs::exists("/tmp/evil.txt"));
    ++tried;
  }
  std::printf("hostile archives tried: %d\n", tried);
}

}  // namespace
