// qxunzip on archives made by the tools people make them with (Info-ZIP zip, Python's zipfile,
// bsdtar, 7-Zip), in the forms each makes: deflated and stored, streamed, with data descriptors
// and zip64 records. Each must unpack to the tree Info-ZIP's `unzip -o -j` makes of it. A tool
// this machine lacks is left out and named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using harness::BinPath;
using Tree = std::map<std::string, std::string>;

// The first program of these names on PATH, or "".
std::string OnPath(std::initializer_list<const char*> names) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (const char* name : names) {
    for (size_t at = 0; at <= dirs.size();) {
      size_t end = dirs.find(':', at);
      if (end == std::string_view::npos) end = dirs.size();
      const std::string candidate = std::string(dirs.substr(at, end - at)) + "/" + name;
      if (end > at && access(candidate.c_str(), X_OK) == 0) return candidate;
      at = end + 1;
    }
  }
  return "";
}

// Bytes that deflate well, and bytes that do not.
std::string Text(size_t size) {
  std::string out;
  for (int line = 0; out.size() < size; ++line) out += "LOT !" + std::to_string(line) + "! QX\r\n";
  out.resize(size);
  return out;
}
std::string Noise(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

// The tree the archives are made of: files at three depths, an empty one, text and noise.
const Tree& Source() {
  static const Tree tree = {
      {"README.TXT", Text(3000)},
      {"EMPTY.DAT", ""},
      {"fonts/LABEL.FNT", Noise(70000, 1)},
      {"fonts/big/TEXT.DAT", Text(400000)},
      {"sub/dir/DEEP.QX", Noise(10, 2) + Text(5000)},
  };
  return tree;
}

// A file's bytes as a failure shows them: their count and a hash.
std::string Summary(std::string_view bytes) {
  uint64_t hash = 14695981039346656037u;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211u;
  return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(hash);
}

// The files of a directory, by name, summed up (one level: -j makes no directories).
Tree FilesIn(const std::string& dir) {
  Tree files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] =
        e.is_regular_file() ? Summary(host::testing::ReadFile(e.path())) : "not a file";
  return files;
}

// Python's zipfile, the archive written to a stream it cannot seek (so every entry has a data
// descriptor) or to a file; force_zip64 gives every entry its zip64 records.
std::string PythonScript(bool stream, bool zip64, bool stored) {
  std::string s =
      "import io, os, sys, zipfile\n"
      "class Stream(io.RawIOBase):\n"
      "    def __init__(self, f): self.f = f\n"
      "    def writable(self): return True\n"
      "    def write(self, b): return self.f.write(b)\n"
      "raw = open(sys.argv[1], 'wb')\n";
  s += std::string("out = ") + (stream ? "Stream(raw)" : "raw") + "\n";
  s += std::string("z = zipfile.ZipFile(out, 'w', zipfile.") +
       (stored ? "ZIP_STORED" : "ZIP_DEFLATED") + ")\n";
  s += "for top, dirs, files in os.walk('.'):\n"
       "    for name in sorted(files):\n"
       "        path = os.path.join(top, name)[2:]\n"
       "        with open(path, 'rb') as f, z.open(path, 'w', force_zip64=" +
       std::string(zip64 ? "True" : "False") +
       ") as e:\n"
       "            e.write(f.read())\n"
       "z.close()\n"
       "raw.close()\n";
  return s;
}

struct Case {
  const char* what;
  std::initializer_list<const char*> tool;  // the program, by any of these names
  std::vector<std::string> args;            // "{}" stands for the archive
  bool to_stdout = false;                   // the archive comes on standard output
};

TEST(ToolArchives, EachUnpacksToTheTreeUnzipMakes) {
  const std::string unzip = OnPath({"unzip"});
  if (unzip.empty()) GTEST_SKIP() << "no unzip here to compare with";
  const Case cases[] = {
      {"Info-ZIP zip, deflated", {"zip"}, {"-q", "-r", "{}", "."}},
      {"Info-ZIP zip, stored", {"zip"}, {"-q", "-r", "-0", "{}", "."}},
      {"Info-ZIP zip, zip64 records", {"zip"}, {"-q", "-r", "-fz", "{}", "."}},
      {"Info-ZIP zip, streamed to stdout", {"zip"}, {"-q", "-r", "-", "."}, true},
      {"Info-ZIP zip, streamed with zip64 records", {"zip"}, {"-q", "-r", "-fz", "-", "."}, true},
      {"Python zipfile, data descriptors",
       {"python3"},
       {"-c", PythonScript(true, false, false), "{}"}},
      {"Python zipfile, data descriptors, stored",
       {"python3"},
       {"-c", PythonScript(true, false, true), "{}"}},
      {"Python zipfile, forced zip64", {"python3"}, {"-c", PythonScript(false, true, false), "{}"}},
      {"Python zipfile, data descriptors and forced zip64",
       {"python3"},
       {"-c", PythonScript(true, true, false), "{}"}},
      {"bsdtar, deflated", {"bsdtar"}, {"--format", "zip", "-cf", "{}", "."}},
      {"bsdtar, stored",
       {"bsdtar"},
       {"--format", "zip", "--options", "zip:compression=store", "-cf", "{}", "."}},
      {"7-Zip, deflated",
       {"7zz", "7z", "7za"},
       {"a", "-tzip", "-bso0", "-bsp0", "{}", "README.TXT", "EMPTY.DAT", "fonts", "sub"}},
      {"7-Zip, stored",
       {"7zz", "7z", "7za"},
       {"a", "-tzip", "-mx0", "-bso0", "-bsp0", "{}", "README.TXT", "EMPTY.DAT", "fonts", "sub"}},
  };
  Tree expected;
  for (const auto& [path, bytes] : Source()) expected[fs::path(path).filename()] = Summary(bytes);

  std::vector<std::string> missing;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tool = OnPath(c.tool);
    if (tool.empty()) {
      missing.push_back(c.what);
      continue;
    }
    host::testing::ScratchDir root({.prefix = "qxunzip-tools"});
    for (const auto& [path, bytes] : Source()) root.Write("src/" + path, bytes);
    const std::string archive = root.File("DISK/QXSUPPL.ZIP");
    fs::create_directories(root.File("DISK"));
    std::vector<std::string> args;
    if (c.to_stdout) args = {"-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh", archive, tool};
    for (const std::string& a : c.args) args.push_back(a == "{}" ? archive : a);
    harness::StreamResult made =
        harness::RunStream(c.to_stdout ? "/bin/sh" : tool, args, "", root.File("src"));
    ASSERT_EQ(made.exit_code, 0) << made.output;

    fs::create_directories(root.File("qxunzip"));
    fs::create_directories(root.File("unzip"));
    // As install names it: without its extension.
    harness::StreamResult ours = harness::RunStream(
        BinPath("qxunzip"), {root.File("DISK/QXSUPPL"), "*.*", "-o"}, "", root.File("qxunzip"));
    harness::StreamResult theirs =
        harness::RunStream(unzip, {"-o", "-j", archive}, "", root.File("unzip"));
    ASSERT_EQ(theirs.exit_code, 0) << theirs.output;
    EXPECT_EQ(ours.exit_code, 0) << ours.output;
    const Tree unpacked = FilesIn(root.File("qxunzip"));
    EXPECT_EQ(unpacked, FilesIn(root.File("unzip"))) << ours.output;
    EXPECT_EQ(unpacked, expected) << ours.output;
  }
  for (const std::string& what : missing) std::printf("left out, no tool here: %s\n", what.c_str());
  if (missing.size() == std::size(cases)) GTEST_SKIP() << "none of the tools is here";
}

}  // namespace
