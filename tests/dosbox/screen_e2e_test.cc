// QX.EXE's screen in the operator's terminal, with the real DOSBox headless in a pseudo-terminal
// read through libvterm: scrtest, a DOS program of ours, draws by B800h writes and int 10h in
// all 256 attributes, reads keys by int 16h and int 21h, switches to graphics and ends at once;
// the terminal's cells must be the DOS screen's, and every key must reach it as a PC keyboard
// gives it. Then the stop key, a stranger on the listener, and runqx's road at 80 x 24.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal/cp437.h"
#include "host/terminal/utf8.h"
#include "tests/dosbox/dos_road.h"
#include "tests/harness/screen_colours.h"
#include "tools/qx-dosbox/screen_link.h"

namespace screen_e2e {
namespace {

namespace fs = std::filesystem;
using harness::TerminalSession;
namespace key = harness::key;

constexpr auto kLong = std::chrono::milliseconds(30000);

class TerminalScreen : public dosbox_e2e::DosRoad {
 protected:
  void SetUp() override {
    DosRoad::SetUp();
    if (HasFatalFailure()) return;
    fs::create_directories(dir_.File("c"));
    fs::create_directories(dir_.File("tmp"));
    fs::copy_file(harness::BinPath("scrtest.exe"), dir_.File("c/SCRTEST.EXE"));
  }

  /// What every run of the road gets, and the run directories (TMPDIR) in the scratch directory.
  std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) {
    more.emplace("TMPDIR", dir_.File("tmp"));
    return DosRoad::Env(std::move(more));
  }

  /// qx-dosbox on scrtest with the tail, in a terminal of those options.
  void Run(const std::string& tail, harness::SessionOptions o = {}) {
    o.args = {"SCRTEST.EXE"};
    o.cwd = dir_.File("c");
    o.env = Env(o.env);
    o.env["QX_DOS_TAIL"] = " " + tail;
    s_ = std::make_unique<TerminalSession>(harness::BinPath("qx-dosbox"), o);
  }

  /// Waits for SCREEN.OUT of that round: 3 bytes (round, cursor column and row) and the page.
  std::string Dump(int round) {
    std::string dump;
    const bool ok = s_->WaitUntil(
        [&] {
          dump = dir_.Read("c/SCREEN.OUT");
          return dump.size() == 4003 && static_cast<uint8_t>(dump[0]) == round;
        },
        kLong);
    return ok ? dump : std::string();
  }

  void Type(const std::string& sequence) { s_->Type(sequence); }

  /// program in drive C: on SHIP.JOB, a one-field job whose QX.EXE is scrtest told what to do by
  /// those options, answered up to runqx's last question.
  void RunqxToAnotherBatch(const std::string& scrtest_options, harness::SessionOptions o,
                           const std::string& program = harness::BinPath("runqx")) {
    fs::copy_file(harness::BinPath("scrtest.exe"), dir_.File("c/QX.EXE"));
    MakeLabel("c/SHIP.LBL", "datafile \"C:\\\\RUN.DAT\"\nfield .10 text \"ACME\"\n");
    dir_.Write("c/SHIP.JOB", runqx_e2e::JobBytes("SHIP.LBL", {scrtest_options, "Name:"}));
    o.env = Env();
    o.cwd = dir_.File("c");
    s_ = std::make_unique<TerminalSession>(program, o);
    Answer("Name: ACME", "");
    Answer("Number of a field to change, or Enter to go on:", "");
    Answer("Number of labels (Enter for 1):", "");
    AtPrompt("Another batch (Y/N)?");
  }
};

std::string Glyph(uint8_t ch) {
  std::string out;
  host::AppendUtf8(out, host::Cp437ToUnicode(ch));
  return out;
}

using harness::PcColours;

// Whether a cell shows the PC's character and attribute as that kind of terminal does.
bool Shows(const harness::ScreenCell& c, uint8_t ch, uint8_t attr, PcColours colours) {
  const std::string text = c.text.empty() ? " " : c.text;
  if (text != Glyph(ch) || c.blink != ((attr & 0x80) != 0)) return false;
  const bool blank = ch == 0 || ch == ' ' || ch == 255;
  return static_cast<bool>(harness::ShowsPcColours(c, attr & 15, (attr >> 4) & 7, colours, blank));
}

// The first cell of terminal rows 1..rows that is not the page's (rows top..), or "".
std::string Mismatch(const TerminalSession& s, const std::string& page, int top, int rows,
                     PcColours colours) {
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const size_t at = (static_cast<size_t>(top + row - 2) * 80 + col - 1) * 2;
      const auto ch = static_cast<uint8_t>(page[at]);
      const auto attr = static_cast<uint8_t>(page[at + 1]);
      const harness::ScreenCell c = s.Cell(col, row);
      if (!Shows(c, ch, attr, colours)) {
        return "cell " + std::to_string(col) + "," + std::to_string(row) + ": [" + c.text + "] " +
               std::to_string(c.fg) + "/" + std::to_string(c.bg) + (c.bold ? " bold" : "") +
               (c.blink ? " blink" : "") + ", the page has [" + Glyph(ch) + "] attribute " +
               std::to_string(attr);
      }
    }
  }
  return "";
}

TEST_F(TerminalScreen, TheTerminalsCellsAreTheDosScreensAfterRandomChanges) {
  struct Case {
    const char* name;
    int rows;
    harness::Theme theme;
    std::string term;
    std::map<std::string, std::string> env;
    PcColours colours;
    int seed;
  };
  const Case cases[] = {
      {"80x25, dark, 256 colours",
       25,
       harness::Theme::kDark,
       "xterm-256color",
       {},
       PcColours::k256,
       1},
      {"80x24, light, 24-bit colour",
       24,
       harness::Theme::kLight,
       "xterm-256color",
       {{"COLORTERM", "truecolor"}},
       PcColours::kRgb,
       2},
      {"80x25, the Linux console", 25, harness::Theme::kDark, "linux", {}, PcColours::kPalette, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::SessionOptions o;
    o.rows = c.rows;
    o.theme = c.theme;
    o.term = c.term;
    o.env = c.env;
    fs::remove(dir_.File("c/SCREEN.OUT"));
    Run("R " + std::to_string(c.seed) + " 400", o);
    // The stop key's notice, over row 24 until the first key.
    ASSERT_TRUE(s_->WaitUntil([&] {
      return s_->RowText(24) == "Ctrl-] stops SCRTEST.EXE and DOSBox.";
    })) << s_->ScreenText();
    Type(" ");
    for (int round = 1; round <= 4; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      const std::string dump = Dump(round);
      ASSERT_FALSE(dump.empty()) << s_->ScreenText() << Log();
      const int col = static_cast<uint8_t>(dump[1]) + 1, row = static_cast<uint8_t>(dump[2]) + 1;
      const std::string page = dump.substr(3);
      // A terminal of 24 rows shows the cursor's row and the rows above it.
      const int top = c.rows < 25 && row == 25 ? 2 : 1;
      std::string why;
      const bool same = s_->WaitUntil(
          [&] {
            why = Mismatch(*s_, page, top, c.rows, c.colours);
            return why.empty() && s_->CursorCol() == col && s_->CursorRow() == row - top + 1;
          },
          kLong);
      ASSERT_TRUE(same) << why << "; cursor " << s_->CursorCol() << "," << s_->CursorRow()
                        << " for " << col << "," << row << "\n"
                        << s_->ScreenText();
      Type(round < 4 ? "r" : "q");
    }
    EXPECT_EQ(s_->WaitForExit(kLong), 0) << Log();
  }
}

TEST_F(TerminalScreen, EveryKeyArrivesAsThePcKeyboardGivesIt) {
  struct Key {
    std::string sequence;
    uint16_t word;
  };
  const std::vector<Key> keys = {
      {"a", 0x1E61},
      {"Z", 0x2C5A},
      {"5", 0x0635},
      {"%", 0x0625},
      {"/", 0x352F},
      {" ", 0x3920},
      {"\r", 0x1C0D},
      {"\x1b", 0x011B},
      {"\x7f", 0x0E08},
      {"\t", 0x0F09},
      {"\x1b[Z", 0x0F00},
      {"\x01", 0x1E01},
      {"\x03", 0x2E03},
      {"\x1a", 0x2C1A},
      {"\x1c", 0x2B1C},
      {"\x1b[A", 0x4800},
      {"\x1b[B", 0x5000},
      {"\x1b[D", 0x4B00},
      {"\x1b[C", 0x4D00},
      {"\x1b[H", 0x4700},
      {"\x1b[F", 0x4F00},
      {"\x1b[5~", 0x4900},
      {"\x1b[6~", 0x5100},
      {"\x1b[2~", 0x5200},
      {"\x1b[3~", 0x5300},
      {"\x1bOP", 0x3B00},
      {"\x1bOQ", 0x3C00},
      {"\x1bOR", 0x3D00},
      {"\x1bOS", 0x3E00},
      {"\x1b[15~", 0x3F00},
      {"\x1b[17~", 0x4000},
      {"\x1b[18~", 0x4100},
      {"\x1b[19~", 0x4200},
      {"\x1b[20~", 0x4300},
      {"\x1b[21~", 0x4400},
      {"\x1b[23~", 0x8500},
      {"\x1b[24~", 0x8600},
      {"\x1b[1;2P", 0x5400},
      {"\x1b[1;5P", 0x5E00},
      {"\x1b[1;3P", 0x6800},
      {"\x1b[24;5~", 0x8A00},
      {"\x1b[1;5D", 0x7300},
      {"\x1b[1;5C", 0x7400},
      {"\x1b[1;5H", 0x7700},
      {"\x1b[1;5F", 0x7500},
      {"\x1b[5;5~", 0x8400},
      {"\x1b[6;5~", 0x7600},
      {"\x1bx", 0x2D00},
      {"\x1b"
       "1",
       0x7800},
      {"\xc3\xa9", 0x0082},
      {"\xc3\xbc", 0x0081},
      {"\xc2\xa3", 0x009C},
  };
  Run("K1 " + std::to_string(keys.size()));
  ASSERT_TRUE(s_->WaitForText("Ctrl-] stops SCRTEST.EXE and DOSBox.")) << s_->ScreenText();
  std::string expected;
  for (const Key& k : keys) {
    Type(k.sequence);
    expected += std::string{static_cast<char>(k.word & 0xFF), static_cast<char>(k.word >> 8)};
  }
  EXPECT_EQ(s_->WaitForExit(kLong), 0) << s_->ScreenText() << Log();
  const std::string got = dir_.Read("c/KEYS.OUT");
  ASSERT_EQ(got.size(), expected.size()) << s_->ScreenText();
  for (size_t i = 0; i < keys.size(); ++i) {
    const int word = static_cast<uint8_t>(got[2 * i]) | static_cast<uint8_t>(got[2 * i + 1]) << 8;
    EXPECT_EQ(word, keys[i].word) << "key " << i << " ("
                                  << (keys[i].sequence[0] == '\x1b' ? keys[i].sequence.substr(1)
                                                                    : keys[i].sequence)
                                  << ")";
  }
}

TEST_F(TerminalScreen, TheOtherKeyRoutesGetTheirOwnShare) {
  // int 16h 00h never gives the keys only the enhanced keyboard has (F11); DOS's 07h and 08h give
  // an extended key as 0 and its scan code.
  const struct {
    const char* tail;
    std::string expected;  // KEYS.OUT
  } cases[] = {
      {"K0 3", std::string("\x61\x1e\x00\x48\x62\x30", 6)},
      {"K7 4", std::string("\x61\x00\x00\x48\x00\x85\x62\x00", 8)},
      {"K8 4", std::string("\x61\x00\x00\x48\x00\x85\x62\x00", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    fs::remove(dir_.File("c/KEYS.OUT"));
    Run(c.tail);
    ASSERT_TRUE(s_->WaitForText("Ctrl-] stops SCRTEST.EXE and DOSBox.")) << s_->ScreenText();
    for (const std::string& k :
         {std::string("a"), key::kUp, std::string("\x1b[23~"), std::string("b")}) {
      Type(k);
    }
    EXPECT_EQ(s_->WaitForExit(kLong), 0) << s_->ScreenText();
    EXPECT_EQ(dir_.Read("c/KEYS.OUT"), c.expected);
  }
}

TEST_F(TerminalScreen, CtrlCEndsAProgramThatLetsDosEndIt) {
  // int 21h 08h looks for Ctrl-C: DOS ends the program through int 23h, as on a PC.
  Run("K8 10");
  ASSERT_TRUE(s_->WaitForText("Ctrl-] stops SCRTEST.EXE and DOSBox.")) << s_->ScreenText();
  Type("a");
  ASSERT_TRUE(s_->WaitForText("0061")) << s_->ScreenText();
  Type(key::kCtrlC);
  EXPECT_EQ(s_->WaitForExit(kLong), 0) << s_->ScreenText() << Log();
  EXPECT_NE(s_->ScreenText().find("0061 ^C"), std::string::npos) << s_->ScreenText();
  EXPECT_NE(Log().find("Note: SCRTEST.EXE was stopped (Ctrl-C)"), std::string::npos) << Log();
  EXPECT_FALSE(dir_.Exists("c/KEYS.OUT"));
}

TEST_F(TerminalScreen, TheLastScreenArrivesAndStays) {
  Run("L");
  EXPECT_EQ(s_->WaitForExit(kLong), 0) << Log();
  // Every row the program wrote just before it ended, the bottom one too; the terminal's cursor
  // below them for whoever writes next, the top row gone into the scrollback to make room.
  const std::string screen = s_->ScreenText();
  EXPECT_EQ(s_->RowText(s_->CursorRow()), "") << screen;
  EXPECT_EQ(s_->RowText(s_->CursorRow() - 1), "The last words." + std::string(65, 'Y')) << screen;
  EXPECT_EQ(s_->RowText(s_->CursorRow() - 2), std::string(80, 'X')) << screen;
  EXPECT_EQ(s_->RowText(1), std::string(80, 'B')) << screen;
  ASSERT_FALSE(s_->Scrollback().empty());
  EXPECT_EQ(s_->Scrollback().back(), std::string(80, 'A'));
}

TEST_F(TerminalScreen, GraphicsShowANoticeUntilTextComesBack) {
  Run("G");
  ASSERT_TRUE(s_->WaitForText("Text before graphics.")) << s_->ScreenText();
  Type(" ");
  ASSERT_TRUE(s_->WaitForText("has switched to graphics (video mode 12h)")) << s_->ScreenText();
  EXPECT_TRUE(s_->WaitForText("QX_DOSBOX_WINDOW=yes shows it in DOSBox's window."));
  EXPECT_EQ(s_->ScreenText().find("Text before graphics."), std::string::npos);
  Type(" ");
  ASSERT_TRUE(s_->WaitForText("Text after graphics.")) << s_->ScreenText();
  EXPECT_EQ(s_->ScreenText().find("graphics (video mode"), std::string::npos);
  Type(" ");
  EXPECT_EQ(s_->WaitForExit(kLong), 0);
}

TEST_F(TerminalScreen, TheStopKeyEndsDosboxAndItsRunDirectory) {
  Run("E");
  ASSERT_TRUE(s_->WaitForText("Ctrl-] stops SCRTEST.EXE and DOSBox.")) << s_->ScreenText();
  Type("k");
  ASSERT_TRUE(s_->WaitUntil([&] { return s_->Cell(1, 1).text == "k"; })) << s_->ScreenText();
  EXPECT_EQ(s_->ScreenText().find("Ctrl-] stops"), std::string::npos) << "gone at the first key";
  Type("\x1d");
  EXPECT_EQ(s_->WaitForExit(kLong), 255);
  EXPECT_TRUE(s_->WaitForText("qx-dosbox: SCRTEST.EXE was stopped with Ctrl-]; DOSBox has ended."));
  EXPECT_EQ(s_->Cell(1, 1).text, "k") << "its last screen stays";
  EXPECT_TRUE(host::testing::NamesIn(dir_.File("tmp")).empty());
  EXPECT_NE(Log().find("Note: SCRTEST.EXE was stopped with Ctrl-]"), std::string::npos) << Log();
  EXPECT_EQ(s_->TerminalModes(), s_->InitialTerminalModes());
}

TEST_F(TerminalScreen, AnEndingSignalEndsDosboxFirst) {
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signo));
    Run("E");
    ASSERT_TRUE(s_->WaitForText("Ctrl-] stops SCRTEST.EXE and DOSBox.")) << s_->ScreenText();
    s_->Signal(signo);
    EXPECT_EQ(s_->WaitForExit(kLong), 128 + signo);
    EXPECT_TRUE(host::testing::NamesIn(dir_.File("tmp")).empty());
    EXPECT_EQ(s_->TerminalModes(), s_->InitialTerminalModes());
    EXPECT_NE(Log().find("---- Ended with exit code"), std::string::npos) << Log();
  }
}

TEST_F(TerminalScreen, AScreenThatDoesNotComeIsSaid) {
  // An emulator that never runs the program: the stop key still stops it.
  dir_.Write("emulator", "#!/bin/sh\nexec sleep 60\n");
  fs::permissions(dir_.File("emulator"), fs::perms::owner_all);
  harness::SessionOptions o;
  o.env = {{"QX_DOSBOX", dir_.File("emulator")}};
  Run("E", o);
  ASSERT_TRUE(s_->WaitForText("SCRTEST.EXE's screen has not come; Ctrl-] stops it and DOSBox",
                              std::chrono::milliseconds(20000)))
      << s_->ScreenText();
  Type("\x1d");
  EXPECT_EQ(s_->WaitForExit(kLong), 127);
  EXPECT_TRUE(s_->WaitForText("qx-dosbox: stopped with Ctrl-] before DOSBox started SCRTEST.EXE"))
      << s_->ScreenText();
  EXPECT_NE(Log().find("Note: SCRTEST.EXE's screen never came"), std::string::npos) << Log();
  EXPECT_TRUE(host::testing::NamesIn(dir_.File("tmp")).empty());
}

TEST_F(TerminalScreen, TheBridgeTakesAComPortNoSettingTakes) {
  const struct {
    const char* name;
    std::map<std::string, std::string> env;
    const char* logged;
  } cases[] = {
      {"COM4 printing",
       {{"QX_COM4", "file:" + dir_.File("com4.out")}},
       "Screen: in the terminal, through COM3 (IRQ 10)"},
      {"every COM port printing",
       {{"QX_COM1", "file:" + dir_.File("com1.out")},
        {"QX_COM2", "file:" + dir_.File("com2.out")},
        {"QX_COM3", "file:" + dir_.File("com3.out")},
        {"QX_COM4", "file:" + dir_.File("com4.out")}},
       "Screen: not shown: QX_COM1 to QX_COM4 (or QX_DOSBOX_CONF) take every COM port"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_.File("dosbox.log"));
    harness::SessionOptions o;
    o.env = c.env;
    Run("L", o);
    EXPECT_EQ(s_->WaitForExit(kLong), 0) << s_->ScreenText();
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
  }
}

// A connection to the port, its bytes, and what it got back before it was closed.
struct Stranger {
  int fd = -1;
  explicit Stranger(int port) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~Stranger() {
    if (fd >= 0) close(fd);
  }
  void Send(const std::string& bytes) {
    if (fd >= 0) (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  /// What came within ms; stops at the connection's end.
  std::string Received(int ms) {
    std::string got;
    while (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, ms) <= 0) break;
      char buf[256];
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
};

TEST_F(TerminalScreen, AConnectionWithoutTheSecretGetsNothing) {
  Run("E");
  std::smatch m;
  std::string log;
  ASSERT_TRUE(s_->WaitUntil([&] {
    log = Log();
    return std::regex_search(log, m, std::regex("and 127\\.0\\.0\\.1:([0-9]+)\n"));
  }));
  const int port = std::stoi(m[1]);
  // One with a hello of its own and a screen to draw, one that only listens; both may come
  // before DOSBox or after it.
  Stranger forger(port), listener(port);
  std::string frames = dosbox::HelloBytes(std::string(dosbox::kSecretSize, 'x')) +
                       dosbox::FrameBytes('G', std::string("\x03\x50\x19\x01", 4));
  std::string cells("\x00\x00", 2);
  for (char ch : std::string("FORGED")) cells += std::string{ch, '\x4f'};
  forger.Send(frames + dosbox::FrameBytes('S', cells));
  ASSERT_TRUE(s_->WaitForText("Ctrl-] stops SCRTEST.EXE")) << s_->ScreenText();
  Type("z");
  ASSERT_TRUE(s_->WaitUntil([&] { return s_->Cell(1, 1).text == "z"; })) << s_->ScreenText();
  EXPECT_EQ(s_->ScreenText().find("FORGED"), std::string::npos);
  EXPECT_EQ(forger.Received(200), "");
  EXPECT_EQ(listener.Received(200), "");
  Stranger late(port);  // the listener has gone once DOSBox was trusted
  EXPECT_EQ(late.fd, -1);
  Type("\x1b");
  EXPECT_EQ(s_->WaitForExit(kLong), 0);
}

TEST_F(TerminalScreen, ATerminalTooSmallShowsANoticeUntilItIsLargeEnough) {
  Run("E");
  ASSERT_TRUE(s_->WaitForText("Ctrl-] stops SCRTEST.EXE")) << s_->ScreenText();
  s_->Resize(60, 20);
  ASSERT_TRUE(s_->WaitForText("SCRTEST.EXE needs a terminal of at least 80x24"))
      << s_->ScreenText();
  Type("n");  // on the notice: for nobody
  s_->Resize(80, 24);
  Type("y");
  ASSERT_TRUE(s_->WaitUntil([&] { return s_->Cell(1, 1).text == "y"; })) << s_->ScreenText();
  EXPECT_EQ(s_->ScreenText().find("needs a terminal"), std::string::npos);
  Type("\x1b");
  EXPECT_EQ(s_->WaitForExit(kLong), 0);
}

TEST_F(TerminalScreen, RunqxsTypeAheadReachesQxExeInOrderOnResizedTerminals) {
  // runqx's road at 80 x 24, QX.EXE being scrtest reading six keys; three are typed with the
  // last answer, three once its screen is there, and the terminal grows to 80 x 25 meanwhile.
  harness::SessionOptions o;
  o.rows = 24;
  o.args = {"SHIP.JOB"};
  RunqxToAnotherBatch("K1 6", o);
  s_->Type("nabc");
  ASSERT_TRUE(s_->WaitForText("Ctrl-] stops QX.EXE and DOSBox.", kLong)) << s_->ScreenText();
  s_->Resize(80, 25);
  s_->TypeText("def");
  ASSERT_EQ(s_->WaitForExit(kLong), 0) << s_->ScreenText() << Log();
  EXPECT_EQ(dir_.Read("c/KEYS.OUT"), std::string("a\x1e"
                                                 "b\x30"
                                                 "c\x2e"
                                                 "d\x20"
                                                 "e\x12"
                                                 "f\x21",
                                                 12));
  // QX.EXE's last screen stays, and the shell's line comes below it.
  EXPECT_TRUE(s_->WaitForText("1E61 3062 2E63 2064 1265 2166")) << s_->ScreenText();
  EXPECT_EQ(s_->TerminalModes(), s_->InitialTerminalModes());
}

TEST_F(TerminalScreen, KeysTypedOnceQxExeHasEndedAreTheShells) {
  // The shell after runqx: what it reads next is what was typed after QX.EXE had ended.
  harness::SessionOptions o;
  o.args = {"-c", harness::BinPath("runqx") + " SHIP.JOB && head -c 3 > REST.OUT"};
  RunqxToAnotherBatch("K1 1", o, "/bin/sh");
  s_->Type("n");
  ASSERT_TRUE(s_->WaitForText("Ctrl-] stops QX.EXE and DOSBox.", kLong)) << s_->ScreenText();
  s_->Type("a");
  ASSERT_TRUE(s_->WaitUntil(
      [&] { return Log().find("---- Ended with exit code 0") != std::string::npos; }, kLong))
      << Log();
  // With Enter: should runqx have given the terminal back already, the shell's line needs it.
  s_->TypeText("xyz\r");
  ASSERT_EQ(s_->WaitForExit(kLong), 0) << s_->ScreenText();
  EXPECT_EQ(dir_.Read("c/KEYS.OUT"), "a\x1e");
  EXPECT_EQ(dir_.Read("c/REST.OUT"), "xyz");
}

TEST_F(TerminalScreen, TheStopKeyIsToldOnRunqxsScreen) {
  harness::SessionOptions o;
  o.args = {"SHIP.JOB"};
  RunqxToAnotherBatch("E", o);
  s_->Type("n");
  ASSERT_TRUE(s_->WaitForText("Ctrl-] stops QX.EXE and DOSBox.", kLong)) << s_->ScreenText();
  s_->Type("q");
  ASSERT_TRUE(s_->WaitUntil([&] { return s_->Cell(1, 1).text == "q"; })) << s_->ScreenText();
  s_->Type("\x1d");
  EXPECT_EQ(s_->WaitForExit(kLong), 0) << s_->ScreenText();
  EXPECT_TRUE(s_->WaitForText("qx-dosbox: QX.EXE was stopped with Ctrl-]; DOSBox has ended."))
      << s_->ScreenText();
  EXPECT_EQ(s_->Cell(1, 1).text, "q") << "QX.EXE's last screen stays above";
  EXPECT_TRUE(host::testing::NamesIn(dir_.File("tmp")).empty());
  EXPECT_EQ(s_->TerminalModes(), s_->InitialTerminalModes());
}

}  // namespace
}  // namespace screen_e2e
