#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include "host/terminal/keys.h"

namespace host {
namespace {

std::vector<int> Decode(KeyDecoder& d, std::string_view bytes) {
  std::vector<int> out;
  FeedKeys(d, bytes, 0, out);
  FinishKeys(d, out);
  return out;
}

std::vector<int> Ext(int scan) { return {kExtendedKey, scan}; }

struct SequenceCase {
  const char* bytes;
  std::vector<int> keys;
};

TEST(KeyDecoder, CommonSequencesInBothCursorModes) {
  const SequenceCase cases[] = {
      {"\x1b[A", Ext(kScanUp)},     {"\x1bOA", Ext(kScanUp)},     {"\x1b[B", Ext(kScanDown)},
      {"\x1bOD", Ext(kScanLeft)},   {"\x1b[C", Ext(kScanRight)},  {"\x1b[H", Ext(kScanHome)},
      {"\x1bOH", Ext(kScanHome)},   {"\x1b[F", Ext(kScanEnd)},    {"\x1bOF", Ext(kScanEnd)},
      {"\x1b[1~", Ext(kScanHome)},  {"\x1b[4~", Ext(kScanEnd)},   {"\x1b[7~", Ext(kScanHome)},
      {"\x1b[8~", Ext(kScanEnd)},   {"\x1b[2~", Ext(kScanIns)},   {"\x1b[3~", Ext(kScanDel)},
      {"\x1b[5~", Ext(kScanPgUp)},  {"\x1b[6~", Ext(kScanPgDn)},  {"\x1b[E", Ext(kScanCentre)},
      {"\x1bOE", Ext(kScanCentre)}, {"\x1b[G", Ext(kScanCentre)}, {"\x1bOP", Ext(kScanF1)},
      {"\x1b[[A", Ext(kScanF1)},    {"\x1b[[E", Ext(0x3F)},       {"\x1b[11~", Ext(kScanF1)},
      {"\x1b[21~", Ext(kScanF10)},  {"\x1b[23~", Ext(kScanF11)},  {"\x1b[24~", Ext(kScanF12)},
  };
  KeyDecoder d = MakeKeyDecoder(false, true);
  for (const auto& c : cases) EXPECT_EQ(Decode(d, c.bytes), c.keys) << c.bytes + 1;
}

TEST(KeyDecoder, ModifierForms) {
  const SequenceCase cases[] = {
      {"\x1b[1;5D", Ext(kScanCtrlLeft)},
      {"\x1b[1;5C", Ext(kScanCtrlRight)},
      {"\x1b[1;5H", Ext(kScanCtrlHome)},
      {"\x1b[1;5F", Ext(kScanCtrlEnd)},
      {"\x1b[5;5~", Ext(kScanCtrlPgUp)},
      {"\x1b[6;5~", Ext(kScanCtrlPgDn)},
      {"\x1b[1;2D", Ext(kScanLeft)},
      {"\x1b[1;3D", Ext(0x9B)},
      {"\x1b[1;6D", Ext(kScanCtrlLeft)},
      {"\x1b[7^", Ext(kScanCtrlHome)},
      {"\x1b[8^", Ext(kScanCtrlEnd)},
      {"\x1bOd", Ext(kScanCtrlLeft)},
      {"\x1b[1;5P", Ext(0x5E)},
      {"\x1b[15;2~", Ext(0x58)},
      {"\x1b[Z", Ext(0x0F)},
  };
  KeyDecoder d = MakeKeyDecoder(false, true);
  for (const auto& c : cases) EXPECT_EQ(Decode(d, c.bytes), c.keys) << c.bytes + 1;
}

TEST(KeyDecoder, TerminfoStringsAcceptedInBothCursorModes) {
  KeyDecoder d = MakeKeyDecoder(false, true);
  AddKeySequence(d, "\x1bOw", kScanHome);  // an entry's own string, unknown to the table
  AddKeySequence(d, "\x1b[200z", kScanCtrlLeft);
  EXPECT_EQ(Decode(d, "\x1bOw"), Ext(kScanHome));
  EXPECT_EQ(Decode(d, "\x1b[w"), Ext(kScanHome));
  EXPECT_EQ(Decode(d, "\x1b[200z"), Ext(kScanCtrlLeft));
  // An entry's string wins over the common form, also when added after keys came.
  AddKeySequence(d, "\x1b[1;5D", kScanHome);
  EXPECT_EQ(Decode(d, "\x1b[1;5D"), Ext(kScanHome));
  KeyDecoder first = MakeKeyDecoder(false, true);
  AddKeySequence(first, "\x1b[1;5D", kScanHome);
  EXPECT_EQ(Decode(first, "\x1b[1;5D"), Ext(kScanHome));
  EXPECT_EQ(ScanCodeOfCapability("kLFT5"), kScanCtrlLeft);
  EXPECT_EQ(ScanCodeOfCapability("kf10"), kScanF10);
  EXPECT_EQ(ScanCodeOfCapability("bogus"), 0);
}

TEST(KeyDecoder, ExtendedKeyIsOneEventAmongTypedKeys) {
  KeyDecoder d = MakeKeyDecoder(false, true);
  EXPECT_EQ(Decode(d, "a\x1b[Db"), (std::vector<int>{'a', 0, kScanLeft, 'b'}));
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  KeyDecoder d = MakeKeyDecoder(false, true);
  EXPECT_EQ(Decode(d, "\x1b[99~x"), std::vector<int>{'x'});
  EXPECT_EQ(Decode(d, "\x1b[1;9Xy"), std::vector<int>{'y'});
  EXPECT_EQ(Decode(d, "\x1bOzq"), std::vector<int>{'q'});
  EXPECT_EQ(Decode(d, "\x1b[[Zq"), std::vector<int>{'q'});
  EXPECT_EQ(Decode(d, "\x1b[12;"), std::vector<int>{});  // cut short by the end of input
}

TEST(KeyDecoder, LoneEscWaitsForTheFollowingBytes) {
  KeyDecoder d = MakeKeyDecoder(false, true);
  std::vector<int> out;
  FeedKeys(d, "\x1b", 1000, out);
  PollKeys(d, 1024, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(KeyWaitMs(d, 1024), 1);
  PollKeys(d, 1025, out);
  EXPECT_EQ(out, std::vector<int>{kKeyEsc});
  EXPECT_EQ(KeyWaitMs(d, 1025), -1);

  // A sequence split over two reads within the wait is still one key.
  out.clear();
  FeedKeys(d, "\x1b[", 2000, out);
  PollKeys(d, 2010, out);
  FeedKeys(d, "A", 2010, out);
  EXPECT_EQ(out, Ext(kScanUp));

  // A stale part of a sequence is dropped, never given out as Esc and letters.
  out.clear();
  FeedKeys(d, "\x1b[1;", 3000, out);
  PollKeys(d, 3030, out);
  FeedKeys(d, "5D", 3030, out);
  EXPECT_EQ(out, (std::vector<int>{'5', 'D'}));
}

TEST(KeyDecoder, EscFollowedByOrdinaryKeys) {
  KeyDecoder d = MakeKeyDecoder(false, true);
  EXPECT_EQ(Decode(d, "\x1b"), std::vector<int>{kKeyEsc});  // input ends
  EXPECT_EQ(Decode(d, "\x1bx"), (std::vector<int>{kKeyEsc, 'x'}));
  EXPECT_EQ(Decode(d, "\x1b\x1b"), (std::vector<int>{kKeyEsc, kKeyEsc}));
  EXPECT_EQ(Decode(d, "\x1b\x1b[A"), (std::vector<int>{kKeyEsc, 0, kScanUp}));
}

TEST(KeyDecoder, AltKeysWhenAsked) {
  const SequenceCase cases[] = {
      {"\x1b"
       "a",
       Ext(0x1E)},
      {"\x1b"
       "A",
       Ext(0x1E)},
      {"\x1b"
       "1",
       Ext(0x78)},
      {"\x1b"
       "0",
       Ext(0x81)},
      {"\x1b"
       "=",
       Ext(0x83)},
      {"\x1b"
       "/",
       Ext(0x35)},
      {"\x1b\x7f", Ext(0x0E)},
      {"\x1b\r", Ext(0x1C)},
      {"\x1b\x1b[A", {kKeyEsc, 0, kScanUp}},
      {"\x1bO", Ext(0x18)},
      {"\x1b[", Ext(0x1A)},
      {"\x1bOA", Ext(kScanUp)},
      {"\x1b\x01", {kKeyEsc, 1}},
      {"\x1b ", {kKeyEsc, ' '}},
  };
  KeyDecoder alt = MakeKeyDecoder(false, true);
  alt.alt_keys = true;
  for (const auto& c : cases) EXPECT_EQ(Decode(alt, c.bytes), c.keys) << c.bytes + 1;
  // Without, Esc stays a key of its own.
  KeyDecoder plain = MakeKeyDecoder(false, true);
  EXPECT_EQ(Decode(plain,
                   "\x1b"
                   "a"),
            (std::vector<int>{kKeyEsc, 'a'}));
  EXPECT_EQ(Decode(plain, "\x1bO"), std::vector<int>{});
}

TEST(KeyDecoder, ControlBytes) {
  KeyDecoder term = MakeKeyDecoder(false, true);
  EXPECT_EQ(Decode(term, "\x7f\b\t\x03"), (std::vector<int>{kKeyBackspace, kKeyBackspace, 9, 3}));
  EXPECT_EQ(Decode(term, std::string_view("\0z", 2)), std::vector<int>{'z'});
  KeyDecoder stream = MakeKeyDecoder(true, true);
  EXPECT_EQ(Decode(stream, "x\x03"), (std::vector<int>{'x', kBreakCode}));
}

// Type-ahead from before raw mode had CR turned into LF by the line discipline, and scripts
// write LF or CR LF: every form is one Enter, at a terminal as in a stream.
TEST(KeyDecoder, LineEndsAreOneEnterInBothModes) {
  for (bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "stream" : "terminal");
    KeyDecoder d = MakeKeyDecoder(stream, true);
    EXPECT_EQ(Decode(d, "a\rb\nc\r\nd\n\n\r\r"),
              (std::vector<int>{'a', 13, 'b', 13, 'c', 13, 'd', 13, 13, 13, 13}));
    // A CR LF split between two reads is still one line end.
    std::vector<int> out;
    FeedKeys(d, "e\r", 0, out);
    FeedKeys(d, "\n", 50, out);
    EXPECT_EQ(out, (std::vector<int>{'e', 13}));
  }
}

TEST(KeyDecoder, ByteThatBreaksASequenceIsKeptAsAKey) {
  KeyDecoder d = MakeKeyDecoder(false, true);
  // Never Esc and letters: the broken part goes, the byte that broke it stays.
  EXPECT_EQ(Decode(d, "\x1b[\x1b[A"), Ext(kScanUp));
  EXPECT_EQ(Decode(d, "\x1b[1;\r"), std::vector<int>{13});
  EXPECT_EQ(Decode(d, "\x1bO\x7f"), std::vector<int>{kKeyBackspace});
  EXPECT_EQ(Decode(d, "\x1b[[\x03"), std::vector<int>{3});
  EXPECT_EQ(Decode(d, "\x1b[2\xc3\xa9"), std::vector<int>{0x82});
}

TEST(KeyDecoder, LateCursorReportIsDroppedOnce) {
  KeyDecoder d = MakeKeyDecoder(false, true);
  d.cursor_report_due = true;
  // Keys that start as an answer would are keys all the same.
  EXPECT_EQ(Decode(d, "\x1b[A\x1b[1;5D\x1b[24~"),
            (std::vector<int>{0, kScanUp, 0, kScanCtrlLeft, 0, kScanF12}));
  EXPECT_EQ(Decode(d, "a\x1b[1;2Rb"), (std::vector<int>{'a', 'b'}));
  // Split over reads.
  d.cursor_report_due = true;
  std::vector<int> out;
  FeedKeys(d, "\x1b[24;", 0, out);
  FeedKeys(d, "80Rc", 5, out);
  EXPECT_EQ(out, std::vector<int>{'c'});
  // Once the answer came, the same bytes are Shift-F3 again.
  EXPECT_EQ(Decode(d, "\x1b[1;2R"), Ext(0x56));
}

TEST(KeyDecoder, Utf8BecomesThePcCharacter) {
  KeyDecoder d = MakeKeyDecoder(false, true);
  EXPECT_EQ(Decode(d, "\xc3\xa9"), std::vector<int>{0x82});          // é
  EXPECT_EQ(Decode(d, "\xc3\x9c"), std::vector<int>{0x9A});          // Ü
  EXPECT_EQ(Decode(d, "\xe2\x95\x94"), std::vector<int>{0xC9});      // ╔
  EXPECT_EQ(Decode(d, "\xe2\x82\xac!"), std::vector<int>{'!'});      // € has no PC code
  EXPECT_EQ(Decode(d, "\xf0\x9f\x98\x80!"), std::vector<int>{'!'});  // emoji
  EXPECT_EQ(Decode(d, "\xa9z"), std::vector<int>{'z'});              // stray continuation
  EXPECT_EQ(Decode(d, "\xc3z"), std::vector<int>{'z'});              // broken character
  // The glyphs of control codes stand for nothing typed.
  EXPECT_EQ(Decode(d, "\xe2\x96\xba"), std::vector<int>{});

  KeyDecoder raw = MakeKeyDecoder(true, false);
  EXPECT_EQ(Decode(raw, "\x82\xc9"), (std::vector<int>{0x82, 0xC9}));
}

}  // namespace
}  // namespace host
