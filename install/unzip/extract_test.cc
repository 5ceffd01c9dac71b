/*
 * Checks the unpacker from its small text helpers up to whole archives. Argument parsing, base
 * names and shown names are tested as plain functions over tables of input and expected result.
 * The rest run on a fixture that owns a scratch directory: a test builds an archive there,
 * sometimes patches its bytes, unpacks it through the fixture, then compares the exit status, the
 * captured output and what the target directory holds. Those captured strings belong to the latest
 * run, so a test must look at them before it extracts again.
 */
#include "install/unzip/extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "host/testing/scratch_dir.h"
#include "install/unzip/zip_writer_test_util.h"

namespace unzip {
namespace {

namespace fs = std::filesystem;
using host::testing::ReadFile;
using host::testing::WriteFile;

using testing::Entry;
using testing::MakeArchive;

// Each test gets a new fixture, and so its own scratch_ and an empty target directory. Extract
// leaves utf8_output and shown at their defaults, so names in lines_ are in PC characters and
// messages call the archive by its path.
class ExtractTest : public ::testing::Test {
 protected:
  // The target lies below disk/, so this also makes the directory that archive_ is written to.
  ExtractTest() { fs::create_directories(out_dir_); }
  // Extracts, keeping the lines written and the errors reported apart.
  int Extract(bool overwrite = true, uint64_t limit = kMaxTotalBytes) {
    char *buf = nullptr, *error_buf = nullptr;
    size_t size = 0, error_size = 0;
    std::FILE* out = open_memstream(&buf, &size);
    Unpacking u;
    u.archive = archive_;
    u.dir = out_dir_;
    u.overwrite = overwrite;
    u.limit = limit;
    u.errors = open_memstream(&error_buf, &error_size);
    int status = ExtractArchive(u, out);
    // open_memstream brings buf and size up to date only on a flush or close, so both streams are
    // closed before the strings are taken. The lengths are passed along with the pointers, and the
    // buffers are the caller's to free.
    std::fclose(out);
    std::fclose(u.errors);
    lines_.assign(buf, size);
    errors_.assign(error_buf, error_size);
    free(buf);
    free(error_buf);
    return status;
  }
  // The names in the output directory, sorted.
  std::vector<std::string> Files() const {
    // Hidden names are listed too, so a temporary left behind (".qxunzip-...") would show up and
    // fail a comparison. The iterator promises no order, hence the sort.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out_dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool Says(const std::string& text) const { return lines_.find(text) != std::string::npos; }

  // Must stay ahead of the paths below: members are initialized in order of declaration, and both
  // paths are made from it.
  host::testing::ScratchDir scratch_{{.working_directory = true}};
  std::string archive_ = scratch_.File("disk/QXSUPPL.ZIP");
  std::string out_dir_ = scratch_.File("disk/target/LABEL");
  std::string lines_;
  std::string errors_;
};

TEST(ParseArgsTest, TheInstallerTailAndWhatAUserMightType) {
  Options o;
  ASSERT_TRUE(ParseArgs({"A:\\qxsuppl", "*.*", "-o"}, o));
  EXPECT_EQ(o.archive, "A:\\qxsuppl");
  EXPECT_TRUE(o.overwrite);
  ASSERT_TRUE(ParseArgs({"-O", "fonts.zip"}, o));
  EXPECT_EQ(o.archive, "fonts.zip");
  EXPECT_TRUE(o.overwrite);
  // The same Options is parsed into again with overwrite still true from the call before, so this
  // also holds ParseArgs to clearing what it is given.
  ASSERT_TRUE(ParseArgs({"fonts"}, o));
  EXPECT_FALSE(o.overwrite);
  const struct {
    std::vector<std::string> args;
    const char* why;
  } bad[] = {
      {{}, "no archive named"},
      {{"-o"}, "no archive named"},
      {{"*.*"}, "no archive named"},
      {{"a", "b"}, "one archive at a time ('a', then 'b')"},
      {{"a", "-x"}, "unknown option '-x'"},
      {{"--help", "-o"}, "unknown option '--help'"},
      {{""}, "an empty archive name"},
  };
  // Parsing stops at the first problem, so "--help" is reported although a valid "-o" follows. A
  // missing archive is noticed only after the last argument, which is why "-o" or "*.*" alone
  // gives that message.
  for (const auto& c : bad) {
    std::string why;
    EXPECT_FALSE(ParseArgs(c.args, o, &why)) << c.why;
    EXPECT_EQ(why, c.why);
  }
}

TEST(SafeBaseNameTest, OnlyTheLastComponentIsKept) {
  struct Case {
    const char* stored;
    const char* base;  // "" when refused
  };
  // The cut is after the last of "/", "\" and ":", so "C:evil" is cut at index 1 and leaves
  // "evil". Control codes are looked for in decoded characters, not bytes: C2 85 is U+0085, E2 80
  // AE is U+202E and E2 81 A6 is U+2066, all refused, while the C3 A9 of an accented letter
  // passes.
  for (const Case& c : {Case{"readme.txt", "readme.txt"}, Case{"docs/readme.txt", "readme.txt"},
                        Case{"../../etc/passwd", "passwd"}, Case{"/etc/passwd", "passwd"},
                        Case{"C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT"}, Case{"C:evil", "evil"},
                        Case{"..\\..\\x.exe", "x.exe"}, Case{"..", ""}, Case{"a/..", ""},
                        Case{"a/.", ""}, Case{"dir/", ""}, Case{"bad\nname", ""}, Case{"", ""},
                        // C1 controls (NEL, CSI) and bidirectional overrides and isolates
                        Case{"a\xc2\x85_b.txt", ""}, Case{"a\xc2\x9b[31m", ""},
                        Case{"invoice\xe2\x80\xaetxt.exe", ""}, Case{"\xe2\x81\xa6x", ""},
                        Case{"r\xc3\xa9sum\xc3\xa9.txt", "r\xc3\xa9sum\xc3\xa9.txt"}}) {
    std::string why;
    EXPECT_EQ(SafeBaseName(c.stored, why), c.base) << c.stored;
    // A reason must be given exactly when the name is refused; ExtractArchive decides by the
    // reason, not by the empty name.
    EXPECT_EQ(why.empty(), *c.base != '\0') << c.stored;
  }
}

TEST(ShownNameTest, PcCharactersForThePipeUtf8ForATerminalControlsNever) {
  struct Case {
    const char* name;
    bool utf8;
    const char* shown;
  };
  // Without UTF-8 each character becomes one byte: C3 A9 (U+00E9) turns into 82. With it the
  // original bytes are copied, except that a control code or a byte that starts no character
  // becomes "?". Such a byte is passed over singly, so FF 80 80 gives three marks.
  for (const Case& c :
       {Case{"caf\xc3\xa9.txt", false, "caf\x82.txt"},
        Case{"\xce\xa9MEGA.FNT", false,
             "\xea"
             "MEGA.FNT"},
        Case{"\xe6\x97\xa5.txt", false, "?.txt"},  // no PC character
        Case{"a\x1b[31m", false, "a?[31m"}, Case{"bad\xff", false, "bad?"},
        Case{"caf\xc3\xa9.txt", true, "caf\xc3\xa9.txt"},
        Case{"x\xc2\x9by\xe2\x80\xae", true, "x?y?"},
        // F5 to FF start no character: never passed on as they are
        Case{"bad\xff\x80\x80", true, "bad???"}, Case{"bad\xf5\x80\x80\x80", true, "bad????"}}) {
    EXPECT_EQ(ShownName(c.name, c.utf8), c.shown) << c.name;
  }
}

TEST_F(ExtractTest, EveryFileLandsInTheDirectoryUnderItsBaseName) {
  MakeArchive(archive_, {{"plain.txt", "one"},
                         {"sub/dir/nested.txt", "two"},
                         {"../escape.txt", "three"},
                         {"../../../../../../../../tmp/absolute.txt", "four"},
                         {"/abs/rooted.txt", "five"},
                         {"C:\\DOS\\drive.txt", "six"},
                         {"emptydir/", ""}});
  // "emptydir/" is passed over for its trailing slash without touching the status, so the run
  // still counts as complete.
  EXPECT_EQ(Extract(), kAllWritten) << lines_;
  EXPECT_EQ(Files(), (std::vector<std::string>{"absolute.txt", "drive.txt", "escape.txt",
                                               "nested.txt", "plain.txt", "rooted.txt"}));
  EXPECT_EQ(ReadFile(out_dir_ + "/escape.txt"), "three");
  EXPECT_EQ(ReadFile(out_dir_ + "/drive.txt"), "six");
  EXPECT_FALSE(fs::exists(scratch_.File("disk/target/escape.txt")));
  // The file may exist on the machine for other reasons, so only one holding this entry's data
  // counts as an escape.
  EXPECT_FALSE(fs::exists("/tmp/absolute.txt") && ReadFile("/tmp/absolute.txt") == "four");
  // Nothing else was made anywhere under the scratch directory.
  size_t count = 0;
  for (const auto& e : fs::recursive_directory_iterator(scratch_.path()))
    count += e.is_regular_file();
  EXPECT_EQ(count, 7u);  // the archive and the six files
  EXPECT_TRUE(Says("Extracting: plain.txt\n"));
  EXPECT_TRUE(Says("Extracting: escape.txt\n"));
}

TEST_F(ExtractTest, ExistingFilesAreReplacedOnlyWithOverwrite) {
  MakeArchive(archive_, {{"a.txt", "new"}});
  WriteFile(out_dir_ + "/a.txt", "old");
  // Keeping an existing file is not a failure: the status is the same as when everything is
  // written.
  EXPECT_EQ(Extract(/*overwrite=*/false), kAllWritten);
  EXPECT_EQ(ReadFile(out_dir_ + "/a.txt"), "old");
  EXPECT_TRUE(Says("Kept existing: a.txt"));
  EXPECT_EQ(Extract(/*overwrite=*/true), kAllWritten);
  EXPECT_EQ(ReadFile(out_dir_ + "/a.txt"), "new");
}

TEST_F(ExtractTest, NamesThatDifferOnlyInCaseAreOneFileAsOnDos) {
  using Contents = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    Contents before;
    std::vector<Entry> entries;
    bool overwrite;
    Contents after;
    // The default is found in any output, so a case that leaves it out makes no demand on the
    // lines.
    const char* said = "";
  };
  // Files are grouped by their lowercased names, and a commit removes the others of its group:
  // after LABEL.QX, writing label.qx leaves label.qx alone. The commit also marks the group as
  // ours, which is why the last case replaces A.TXT even without -o, while a file that was there
  // beforehand is kept.
  const Case cases[] = {
      {"-o replaces a file named in another case",
       {{"README.TXT", "old"}},
       {{"readme.txt", "new"}},
       true,
       {{"readme.txt", "new"}},
       "Extracting: readme.txt"},
      {"every file named like it goes",
       {{"a.txt", "1"}, {"A.TXT", "2"}, {"b.txt", "kept"}},
       {{"A.txt", "new"}},
       true,
       {{"A.txt", "new"}, {"b.txt", "kept"}}},
      {"the later of two entries named in another case",
       {},
       {{"LABEL.QX", "first"}, {"sub/label.qx", "second"}},
       true,
       {{"label.qx", "second"}}},
      {"the later of a name stored twice",
       {},
       {{"a.txt", "one"}, {"b.txt", "two"}},
       true,
       {{"a.txt", "two"}}},
      {"without -o a file named in another case is kept",
       {{"README.TXT", "old"}},
       {{"readme.txt", "new"}},
       false,
       {{"README.TXT", "old"}},
       "Kept existing: README.TXT (-o replaces it)"},
      {"without -o the later entry still replaces the earlier",
       {},
       {{"A.TXT", "1"}, {"a.txt", "2"}},
       false,
       {{"a.txt", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one directory, so each starts by emptying it.
    fs::remove_all(out_dir_);
    fs::create_directories(out_dir_);
    for (const auto& [name, data] : c.before) WriteFile(out_dir_ + "/" + name, data);
    MakeArchive(archive_, c.entries);
    if (std::string(c.what).find("twice") != std::string::npos) {
      // libzip will not write a name twice: the second entry is renamed in both headers.
      std::string bytes = ReadFile(archive_);
      // Every pass removes one match, so the loop ends when none is left. The new name is as long
      // as the old, so the offsets in the archive still hold, and the CRC covers the data, not the
      // name.
      for (size_t at; (at = bytes.find("b.txt")) != std::string::npos;) bytes[at] = 'a';
      WriteFile(archive_, bytes);
    }
    EXPECT_EQ(Extract(c.overwrite), kAllWritten) << lines_;
    Contents after;
    for (const std::string& name : Files()) after[name] = ReadFile(out_dir_ + "/" + name);
    // Comparing whole maps also catches a file that should have gone, or one left in the wrong
    // letter case.
    EXPECT_EQ(after, c.after) << lines_;
    EXPECT_TRUE(Says(c.said)) << lines_;
  }
}

TEST_F(ExtractTest, ProgressLinesShowNamesAsThePcShowsThem) {
  // The second name is stored as the CP437 byte 82. It reaches the disk as UTF-8 (C3 A9) but is
  // shown as 82 again, just like the first.
  MakeArchive(archive_, {{"R\xc3\xa9sum\xc3\xa9.txt", "utf-8"},
                         {"caf\x82.txt", "dos", 0, false, ZIP_FL_ENC_CP437}});
  EXPECT_EQ(Extract(), kAllWritten) << lines_;
  EXPECT_TRUE(Says("Extracting: R\x82sum\x82.txt\n")) << lines_;
  EXPECT_TRUE(Says("Extracting: caf\x82.txt\n")) << lines_;
  EXPECT_EQ(Files(), (std::vector<std::string>{"R\xc3\xa9sum\xc3\xa9.txt", "caf\xc3\xa9.txt"}));
}

TEST_F(ExtractTest, ASymlinkInTheDirectoryIsReplacedNotFollowed) {
  WriteFile(scratch_.File("outside.txt"), "keep me");
  fs::create_symlink(scratch_.File("outside.txt"), out_dir_ + "/a.txt");
  MakeArchive(archive_, {{"a.txt", "new"}});
  // The listing counts the link as a file without following it, and the commit then swaps or
  // renames the directory entry itself, so the link's target is never opened.
  EXPECT_EQ(Extract(), kAllWritten);
  EXPECT_EQ(ReadFile(scratch_.File("outside.txt")), "keep me");
  EXPECT_FALSE(fs::is_symlink(out_dir_ + "/a.txt"));
  EXPECT_EQ(ReadFile(out_dir_ + "/a.txt"), "new");
}

TEST_F(ExtractTest, SymlinkAndSpecialEntriesAreRefused) {
  MakeArchive(archive_, {{"link", "/etc/passwd", S_IFLNK | 0777},
                         {"fifo", "", S_IFIFO | 0644},
                         {"good.txt", "fine", S_IFREG | 0644}});
  // A refusal sets the status but does not end the run, so the regular file after the two refused
  // entries is still written.
  EXPECT_EQ(Extract(), kSomeNotWritten);
  EXPECT_EQ(Files(), std::vector<std::string>{"good.txt"});
  EXPECT_TRUE(Says("Refused: link (it is a symbolic link)"));
  EXPECT_TRUE(Says("Refused: fifo (it is not a regular file)"));
}

TEST_F(ExtractTest, MissingOrDamagedArchivesAreReported) {
  struct Case {
    const char* label;
    std::string bytes;  // "" : no file at all
  };
  for (const Case& c : {Case{"missing", ""}, Case{"not a zip", "this is plain text, not a zip"},
                        Case{"truncated", "PK\x03\x04 only the start"}}) {
    fs::remove(archive_);
    if (!c.bytes.empty()) WriteFile(archive_, c.bytes);
    EXPECT_EQ(Extract(), kBadArchive) << c.label;
    // Searching from position 0 only means the message must begin this way; libzip's own reason
    // after it is left open.
    EXPECT_EQ(errors_.rfind("qxunzip: " + archive_ + " is not a readable zip archive: ", 0), 0u)
        << c.label << ": " << errors_;
    // The "Archive:" line is printed only once the archive has opened, so nothing may appear here.
    EXPECT_EQ(lines_, "") << c.label;
    EXPECT_TRUE(Files().empty()) << c.label;
  }
}

TEST_F(ExtractTest, SpoiltDataFailsItsCrcAndLeavesNoFile) {
  std::string data(5000, 'Q');
  // Stored without compression, the data appears in the archive byte for byte, so it can be found
  // and altered. One changed byte in the middle keeps the length right and leaves only the CRC to
  // tell.
  MakeArchive(archive_, {{"first.txt", "fine"}, {"spoilt.dat", data, 0, /*stored=*/true}});
  std::string bytes = ReadFile(archive_);
  size_t at = bytes.find(data);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 2500] = 'X';
  WriteFile(archive_, bytes);
  EXPECT_EQ(Extract(), kSomeNotWritten);
  EXPECT_EQ(Files(), std::vector<std::string>{"first.txt"}) << "no half file, no temporary";
  EXPECT_TRUE(Says("Failed: spoilt.dat")) << lines_;
}

TEST_F(ExtractTest, TotalSizeIsBounded) {
  MakeArchive(archive_, {{"a", std::string(1000, 'a')},
                         {"b", std::string(1000, 'b')},
                         {"c", std::string(1000, 'c')}});
  // The allowance goes from 2500 to 1500 after a and to 500 after b, so c with its 1000 bytes is
  // refused before a file is begun for it.
  EXPECT_EQ(Extract(true, 2500), kSomeNotWritten);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Says("Failed: c (it would unpack to more than the archive may hold)")) << lines_;
}

TEST_F(ExtractTest, DataLongerThanItsDeclaredSizeIsCut) {
  // A highly compressible entry whose headers claim a small size, as a zip bomb would.
  std::string data(200000, 'z');
  MakeArchive(archive_, {{"bomb.txt", data}});
  std::string bytes = ReadFile(archive_);
  // Patch the uncompressed size in the local header (offset 22) and the central one (24).
  auto patch = [&](size_t at) {
    // The size is a four-byte little-endian number: 200000 is 40 0D 03 00, so the upper bytes must
    // be cleared for it to read 100.
    bytes[at] = 100;
    bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
  };
  ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
  patch(22);
  size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  patch(central + 24);
  WriteFile(archive_, bytes);
  // Any status but success will do, since what matters is that no file appears. In the copying,
  // WriteData adds up each run before writing it and stops as soon as the total passes the
  // declared 100.
  EXPECT_NE(Extract(), kAllWritten);
  EXPECT_FALSE(fs::exists(out_dir_ + "/bomb.txt")) << lines_;
}

}  // namespace
}  // namespace unzip
