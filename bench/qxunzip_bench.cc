// qxunzip against Info-ZIP's `unzip -o -j` and libarchive's `bsdtar -xf` (its names cut to their
// last part, as -j does) on the same archives: one big file, many small files into an empty
// directory, and the same small files over the ones already there. The three run in rounds, in
// turn (which goes first rotates), output to /dev/null, each from a synced disk; the measure is
// the median of the rounds' ratios. Target: qxunzip at most 1.0 x each of them in every case.
// Prints each measure with its target; exits 1 when one is missed or a run fails.
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child.h"
#include "bench/measures.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUnzip = "/usr/bin/unzip";
constexpr const char* kBsdtar = "/usr/bin/bsdtar";
constexpr int kSmallFiles = 5000;
constexpr uint64_t kBigBytes = uint64_t{200} << 20;

// Text-like bytes that deflate about as well as programs and fonts do (roughly 3:1).
std::string Filler(uint64_t size, uint32_t seed) {
  static const char* const kWords[] = {"label ", "serial ", "QX ",  "font ",  "\r\n", "0042 ",
                                       "data ",  "field ",  "job ", "print ", "x",    "\x01\xff"};
  std::string out;
  out.reserve(size);
  uint32_t state = seed * 2654435761u + 1;
  while (out.size() < size) {
    state = state * 1664525u + 1013904223u;
    out += kWords[(state >> 24) % 12];
    if ((state & 0xff) < 40) out += static_cast<char>(state >> 8);
  }
  out.resize(size);
  return out;
}

// The big entry's bytes, made as libzip reads them so that the archive costs no memory.
struct Stream {
  uint64_t size;
  uint64_t at = 0;
  std::string block = Filler(1 << 20, 7);
};

zip_int64_t StreamSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  Stream* s = static_cast<Stream*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      s->at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      zip_uint64_t n = std::min<zip_uint64_t>(len, s->size - s->at);
      char* out = static_cast<char*>(data);
      for (zip_uint64_t done = 0; done < n;) {
        size_t off = (s->at + done) % s->block.size();
        size_t k = std::min<size_t>(n - done, s->block.size() - off);
        std::copy_n(s->block.data() + off, k, out + done);
        // Each megabyte a little different, so that deflate cannot see a repeat.
        out[done] = static_cast<char>((s->at + done) >> 20);
        done += k;
      }
      s->at += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
      zip_stat_t* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = s->size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(*st);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_ERROR:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
  }
}

// Adds an entry, deflated at the fastest level: how an archive was made does not change what
// unpacking it costs. Discards the archive on failure.
bool Add(zip_t* za, const char* name, zip_source_t* src) {
  zip_int64_t index = src ? zip_file_add(za, name, src, 0) : -1;
  if (index < 0 ||
      zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0) {
    if (index < 0) zip_source_free(src);
    zip_discard(za);
    return false;
  }
  return true;
}

bool MakeBigArchive(const std::string& path) {
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!za) return false;
  Stream stream{kBigBytes};
  zip_source_t* src = zip_source_function(za, StreamSource, &stream);
  return Add(za, "QXFONTS/FONTS.DAT", src) && zip_close(za) == 0;
}

// Small files of 200 bytes to 8 KiB, in a few directories as a distribution archive has them.
bool MakeSmallArchive(const std::string& path) {
  int error = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!za) return false;
  std::vector<std::string> data(kSmallFiles);
  for (int i = 0; i < kSmallFiles; ++i) {
    data[i] = Filler(200 + (static_cast<uint64_t>(i) * 7919) % 8000, i);
    char name[64];
    std::snprintf(name, sizeof name, "TEMPLATE/SET%d/LBL%05d.QX", i % 10, i);
    if (!Add(za, name, zip_source_buffer(za, data[i].data(), data[i].size(), 0))) return false;
  }
  return zip_close(za) == 0;
}

// Seconds for one run of argv in dir, output thrown away; < 0 when it fails.
double Run(const std::vector<std::string>& argv, const std::string& dir) {
  const std::vector<std::string> env = bench::OurEnvironment();
  sync();  // what an earlier run left dirty is not this run's to write
  auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = bench::Spawn(argv, env, dir, bench::kNullStream, bench::kNullStream);
  const int code = bench::Wait(pid);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return code == 0 ? seconds : -1;
}

struct Case {
  const char* what;
  std::string archive;
  bool fresh;  // an empty directory for every run; otherwise the files of the last run stay
  int rounds;
};

struct Measure {
  double unzip_s = 0, bsdtar_s = 0, qxunzip_s = 0, over_unzip = 0, over_bsdtar = 0;
  bool ok = false;
};

Measure Compare(const Case& c, const std::string& root) {
  struct Contender {
    std::vector<std::string> argv;
    std::string dir;
    std::vector<double> seconds;
  };
  Contender qx{{harness::BinPath("qxunzip"), c.archive, "*.*", "-o"}, root + "/qxunzip", {}};
  Contender info{{kUnzip, "-o", "-j", c.archive}, root + "/unzip", {}};
  Contender tar{{kBsdtar, "-xf", c.archive, "-s", ",^.*/,,"}, root + "/bsdtar", {}};
  Contender* all[] = {&qx, &info, &tar};
  auto prepare = [&](const Contender& k) {
    if (c.fresh) fs::remove_all(k.dir);
    fs::create_directories(k.dir);
  };
  Measure m;
  if (!c.fresh) {  // the files to be replaced
    for (Contender* k : all) {
      prepare(*k);
      if (Run(k->argv, k->dir) < 0) return m;
    }
  }
  std::vector<double> over_unzip, over_bsdtar;
  for (int i = 0; i < c.rounds; ++i) {
    for (int j = 0; j < 3; ++j) {
      Contender& k = *all[(i + j) % 3];
      prepare(k);
      double s = Run(k.argv, k.dir);
      if (s < 0) return m;
      k.seconds.push_back(s);
    }
    over_unzip.push_back(qx.seconds.back() / info.seconds.back());
    over_bsdtar.push_back(qx.seconds.back() / tar.seconds.back());
  }
  for (Contender* k : all) fs::remove_all(k->dir);
  m.unzip_s = bench::Median(info.seconds);
  m.bsdtar_s = bench::Median(tar.seconds);
  m.qxunzip_s = bench::Median(qx.seconds);
  m.over_unzip = bench::Median(over_unzip);
  m.over_bsdtar = bench::Median(over_bsdtar);
  m.ok = true;
  return m;
}

}  // namespace

int main() {
  for (const char* reference : {kUnzip, kBsdtar}) {
    if (access(reference, X_OK) != 0) {
      std::printf(
          "%s is missing (Debian packages unzip, libarchive-tools): nothing to compare "
          "with\n",
          reference);
      return 1;
    }
  }
  const host::testing::ScratchDir scratch({.prefix = "qxunzip-bench"});
  const std::string& root = scratch.path();
  const std::string big = root + "/BIG.ZIP", small = root + "/SMALL.ZIP";
  if (!MakeBigArchive(big) || !MakeSmallArchive(small)) {
    std::printf("could not make the archives in %s\n", root.c_str());
    return 2;
  }
  const Case cases[] = {
      {"one file of 200 MiB", big, true, 7},
      {"5000 small files into an empty directory", small, true, 11},
      {"5000 small files over the existing ones", small, false, 11},
  };
  constexpr double kLimit = 1.0;
  bool all_ok = true;
  std::printf("%-42s %10s %10s %10s %14s %14s\n", "qxunzip (medians)", "unzip -j", "bsdtar",
              "qxunzip", "over unzip", "over bsdtar");
  for (const Case& c : cases) {
    Measure m = Compare(c, root);
    if (!m.ok) {
      std::printf("%-42s a run failed\n", c.what);
      all_ok = false;
      continue;
    }
    bool ok = m.over_unzip <= kLimit && m.over_bsdtar <= kLimit;
    std::printf("%-42s %7.1f ms %7.1f ms %7.1f ms %13.2fx %13.2fx  <= %.1f %s\n", c.what,
                m.unzip_s * 1000, m.bsdtar_s * 1000, m.qxunzip_s * 1000, m.over_unzip,
                m.over_bsdtar, kLimit, ok ? "ok" : "MISSED");
    all_ok = all_ok && ok;
  }
  return all_ok ? 0 : 1;
}
