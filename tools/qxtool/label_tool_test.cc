// qxtool label: descriptions to bytes, and the make and list commands as a user runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "formats/label_record.h"
#include "host/testing/scratch_dir.h"
#include "tests/harness/terminal_session.h"
#include "tools/qxtool/label_describe.h"

namespace qxtool {
namespace {

// Builds a description and returns its first record for the formats accessors. A file shorter than
// a record fills only the front of the image, hence the min; the real file length goes out through
// size. A failed build is reported but does not stop the test.
formats::LabelRecord Build(const std::string& description, size_t* size = nullptr) {
  std::vector<unsigned char> bytes;
  std::string error;
  EXPECT_TRUE(BuildLabelFile(description, bytes, error)) << error;
  if (size) *size = bytes.size();
  formats::LabelRecord rec;
  std::copy_n(bytes.begin(), std::min(bytes.size(), rec.image.size()), rec.image.begin());
  return rec;
}

TEST(LabelDescribeTest, EveryFieldKindTheFixturesNeed) {
  // In a raw string the backslashes reach SplitWords untouched, so the doubled ones in the path
  // are halved there and \x01 becomes one byte there, not in the C++ compiler.
  formats::LabelRecord rec = Build(R"(# a label for the run and the designer
datafile "C:\\DATA\\SHIP.DAT"
field "   " text "ACME LTD" measure1 1.5 measure2 0.25
field "" text "LOT !0001!"
field C39 text "ABC123"
field UPA options "2" text "01234567890"
field E13 options "5D" text "@NAME@"
field hed options F text "@"
field NOT text "x\x01\xE1"
field HZL
field VTL length 200
repeat 45 field "   " text "ITEM {n}"
)");
  EXPECT_EQ(formats::DataFileName(rec), "C:\\DATA\\SHIP.DAT");
  // Nine single field lines plus the 45 of repeat.
  EXPECT_EQ(formats::FieldCount(rec), 54);
  struct Expect {
    int i;
    const char* code;
    const char* options;
    std::string text;
  };
  // Field 2 was described with an empty code and reads back as three spaces, the same as field 1.
  // Field 9 is left out because its length does not match its text. Fields 10 and 54 are the first
  // and last copies of repeat, which shows that {n} counts on from the fields before it.
  const Expect fields[] = {
      {1, "   ", "", "ACME LTD"},     {2, "   ", "", "LOT !0001!"}, {3, "C39", "", "ABC123"},
      {4, "UPA", "2", "01234567890"}, {5, "E13", "5D", "@NAME@"},   {6, "hed", "F", "@"},
      {7, "NOT", "", "x\x01\xE1"},    {8, "HZL", "", ""},           {10, "   ", "", "ITEM 10"},
      {54, "   ", "", "ITEM 54"},
  };
  for (const Expect& f : fields) {
    SCOPED_TRACE(f.i);
    EXPECT_EQ(formats::ObjectCode(rec, f.i), f.code);
    EXPECT_EQ(formats::Options(rec, f.i), f.options);
    EXPECT_EQ(formats::DataText(rec, f.i), f.text);
    EXPECT_EQ(formats::DataTextLength(rec, f.i), f.text.size());
  }
  // The length attribute stands on its own: this field has no text, yet its length byte says 200.
  EXPECT_EQ(formats::DataTextLength(rec, 9), 200);
  EXPECT_EQ(formats::Real48ToDouble(formats::Measure1(rec, 1)), 1.5);
  // Pins the stored bytes as well as the value: exponent byte 0x81 is a factor of 1, and 0x40 in
  // the last byte adds one half with the sign bit clear, which makes 1.5.
  EXPECT_EQ(formats::Measure1(rec, 1), (formats::Real48{0x81, 0, 0, 0, 0, 0x40}));
  // The serial number is the part of "LOT !0001!" between the exclamation marks.
  EXPECT_EQ(formats::SerialOf(formats::DataText(rec, 2)), "0001");
}

TEST(LabelDescribeTest, FillSizeAndCount) {
  size_t size = 0;
  // Three overrides at once: the record is built whole and then cut to 100 bytes, and the count
  // says 0 although a field is described.
  formats::LabelRecord rec = Build("fill 3\nsize 100\ncount 0\nfield C39 text AB\n", &size);
  EXPECT_EQ(size, 100u);
  EXPECT_EQ(formats::FieldCount(rec), 0);
  // None of the statements used here sets these bytes, so the fill must show through.
  for (size_t i = 0; i < 9; ++i) EXPECT_NE(rec.image[i], 0) << "HeaderLead byte " << i;
  // The fill never produces 0, so a 0 here shows that the empty name was written over it.
  EXPECT_EQ(rec.image[9], 0) << "no data file name";
  std::vector<unsigned char> big;
  std::string error;
  // size stands before fill here and the other way round above; the result must not depend on it.
  ASSERT_TRUE(BuildLabelFile("size 19700\nfill 1\n", big, error));
  EXPECT_EQ(big.size(), 19700u);
  // The last byte of the file, so the fill has to reach the very end.
  EXPECT_NE(big[19699], 0);
  // An empty description is valid and gives one zeroed record. It goes into the same vector, so
  // the 19700 bytes from before must be replaced.
  ASSERT_TRUE(BuildLabelFile("", big, error));
  EXPECT_EQ(big.size(), formats::kLabelRecordSize);
  EXPECT_EQ(big, std::vector<unsigned char>(formats::kLabelRecordSize, 0));
}

TEST(LabelDescribeTest, BadDescriptionsNameTheLine) {
  struct Case {
    std::string description, error;
  };
  // The length cases go one past the limit: 67 for 66, 4 for 3, 8 for 7 and 133 for 132. The first
  // case opens with an empty line, which must be counted. In the two-line repeat case each count
  // is allowed by itself, but 100 + 21 is 121, so the second line fails on its last copy.
  const Case cases[] = {
      {"\nfield C39 text \"open", "line 2: unterminated quoted text"},
      {"datafile " + std::string(67, 'a'), "line 1: datafile longer than 66 characters"},
      {"field C39X", "line 1: object code longer than 3 characters"},
      {"field C39 options 12345678", "line 1: options longer than 7 characters"},
      {"field C39 text " + std::string(133, 'a'), "line 1: text longer than 132 characters"},
      {"field C39 colour red", "line 1: unknown field attribute colour"},
      {"field C39 text", "line 1: text needs a value"},
      {"repeat 121 field C39", "line 1: repeat needs a count 1..120 and a field statement"},
      {"repeat 100 field C39\nrepeat 21 field C39", "line 2: more than 120 fields"},
      {"count 40000", "line 1: count needs a number -32768..32767"},
      {"labels 3", "line 1: unknown keyword labels"},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes;
    std::string error;
    EXPECT_FALSE(BuildLabelFile(c.description, bytes, error)) << c.description;
    // The whole message is compared, so a change of wording in label_describe.cc has to be made
    // here too.
    EXPECT_EQ(error, c.error);
  }
}

// Runs the built program twice over the same file, make and then list, so it covers the command
// line and the file on disk as well as the parser. The fill puts non-zero bytes around the values,
// and the listing must still show only what was described.
TEST(LabelToolTest, ListShowsALabelMadeByMake) {
  host::testing::ScratchDir dir;
  dir.Write("ship.txt",
            "fill 9\ndatafile SHIP.DAT\nfield C39 text ABC123 measure1 2.5\n"
            "field \"   \" options D text \"LOT !0042!\"\n");
  harness::StreamResult made =
      harness::RunStream(harness::BinPath("qxtool"),
                         {"label", "make", dir.File("ship.txt"), dir.File("SHIP.LBL")}, "");
  // The listing below needs this file, so a failed make ends the test here.
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_EQ(dir.Read("SHIP.LBL").size(), formats::kLabelRecordSize);

  harness::StreamResult listed =
      harness::RunStream(harness::BinPath("qxtool"), {"label", "list", dir.File("SHIP.LBL")}, "");
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  EXPECT_NE(listed.output.find("Data file:  \"SHIP.DAT\""), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("Fields:     2"), std::string::npos) << listed.output;
  // Column spacing is part of the check. 6 is the length of ABC123, 2.5 and 0 are the two
  // measures, and the empty quotes before the text are the serial number, which this text lacks.
  EXPECT_NE(listed.output.find(
                "   1  \"C39\"   37  \"\"           6  2.5      0         \"\"        \"ABC123\""),
            std::string::npos)
      << listed.output;
  EXPECT_NE(listed.output.find("\"0042\"    \"LOT !0042!\""), std::string::npos) << listed.output;

  harness::StreamResult json = harness::RunStream(
      harness::BinPath("qxtool"), {"label", "list", dir.File("SHIP.LBL"), "--json"}, "");
  ASSERT_EQ(json.exit_code, 0) << json.output;
  EXPECT_NE(json.output.find("\"datafile\": \"SHIP.DAT\", \"fieldCount\": 2"), std::string::npos)
      << json.output;
  // The size 10 counts the exclamation marks and the space of "LOT !0042!", while the serial
  // leaves the marks out.
  EXPECT_NE(json.output.find("{\"number\": 2, \"code\": \"   \", \"kind\": 0, \"options\": \"D\", "
                             "\"size\": 10, \"text\": \"LOT !0042!\", \"serial\": \"0042\""),
            std::string::npos)
      << json.output;
}

// The PC bytes of a label are the characters the PC shows, in JSON as Unicode escapes (the
// byte E9 is Theta, not e-acute); a host path keeps its UTF-8.
TEST(LabelToolTest, JsonShowsPcCharactersAsThePcShowsThem) {
  host::testing::ScratchDir dir;
  // The doubled backslashes leave the escapes for SplitWords, which takes exactly two digits:
  // \x80A is the byte 80 followed by the letter A.
  dir.Write("pc.txt", "datafile \"CAF\\x82.DAT\"\nfield NOT text \"\\xE9\\x01\\xA5\\x7F\\x80A\"\n");
  const std::string label = dir.File("caf\u00e9.LBL");
  ASSERT_EQ(harness::RunStream(harness::BinPath("qxtool"),
                               {"label", "make", dir.File("pc.txt"), label}, "")
                .exit_code,
            0);
  harness::StreamResult json =
      harness::RunStream(harness::BinPath("qxtool"), {"label", "list", label, "--json"}, "");
  ASSERT_EQ(json.exit_code, 0) << json.output;
  // In code page 437 the byte 82 is e-acute, A5 is N-tilde and 80 is C-cedilla, while 01 and 7F
  // stay control codes. The same e-acute thus appears as an escape in datafile and as plain UTF-8
  // in file.
  for (const std::string& expected :
       {"\"file\": \"" + label + "\"", std::string("\"datafile\": \"CAF\\u00E9.DAT\""),
        std::string("\"text\": \"\\u0398\\u0001\\u00D1\\u007F\\u00C7A\"")}) {
    EXPECT_NE(json.output.find(expected), std::string::npos) << expected << "\n" << json.output;
  }
}

// Exit status 1 is for a description that is refused, 2 for a wrong command line.
TEST(LabelToolTest, ErrorsGoToTheUserWithExitCodes) {
  host::testing::ScratchDir dir;
  dir.Write("bad.txt", "field C39 text\n");
  harness::StreamResult bad = harness::RunStream(
      harness::BinPath("qxtool"), {"label", "make", dir.File("bad.txt"), dir.File("X.LBL")}, "");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.output.find("line 1: text needs a value"), std::string::npos) << bad.output;
  // A refused description must not leave an output file behind.
  EXPECT_FALSE(dir.Exists("X.LBL"));
  harness::StreamResult usage = harness::RunStream(harness::BinPath("qxtool"), {"label"}, "");
  EXPECT_EQ(usage.exit_code, 2);
}

// A file that cannot be read or written is a message and exit status 1, never an abort: a
// missing file, a directory, a read that fails after the open, a full disk.
TEST(LabelToolTest, FilesThatCannotBeReadOrWrittenAreReported) {
  host::testing::ScratchDir dir;
  dir.Write("ok.txt", "field C39 text A\n");
  const std::string folder = dir.path(), missing = dir.File("NONE.LBL"), desc = dir.File("ok.txt");
  // Messages are searched for as parts of the output, so "Is a dir" is enough. On Linux
  // /proc/self/mem opens but fails when read from its start, and /dev/full refuses writes as a
  // full disk does. The win rows hold the other command to the same behaviour.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"label", "list", missing}, "qxtool label: cannot read " + missing + ": No such file"},
      {{"label", "list", folder}, "qxtool label: cannot read " + folder + ": Is a directory"},
      {{"label", "list", "/proc/self/mem"}, "qxtool label: cannot read /proc/self/mem: "},
      {{"label", "make", folder, dir.File("X.LBL")}, "qxtool label: cannot read " + folder},
      {{"label", "make", desc, folder}, "qxtool label: cannot write " + folder + ": Is a dir"},
      {{"label", "make", desc, "/dev/full"}, "cannot write /dev/full: No space left on device"},
      {{"win", "show", folder}, "qxtool win: cannot read " + folder + ": Is a directory"},
      {{"win", "make", folder, dir.File("X.WIN")}, "qxtool win: cannot read " + folder},
  };
  for (const auto& c : cases) {
    // Reads args[2], so each row needs at least three arguments.
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    harness::StreamResult r = harness::RunStream(harness::BinPath("qxtool"), c.args, "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  if (geteuid() != 0) {  // root reads any file
    dir.Write("locked.LBL", "x");
    // Takes away all permissions, so that the open itself fails.
    chmod(dir.File("locked.LBL").c_str(), 0);
    harness::StreamResult r = harness::RunStream(harness::BinPath("qxtool"),
                                                 {"label", "list", dir.File("locked.LBL")}, "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find(": Permission denied"), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace qxtool
