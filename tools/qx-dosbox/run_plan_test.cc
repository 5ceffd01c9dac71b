/*
 * Pins down the byte and text formats that run_plan hands to the start program and to DOSBox, and
 * how it reads the report back. The cases pass literal listings, texts and bytes and compare
 * results, so they need neither DOSBox nor a directory on disk. The ""s literals matter: they keep
 * the NULs inside the expected strings, which a plain literal would end at.
 */
#include "tools/qx-dosbox/run_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dosbox {
namespace {

using namespace std::string_literals;

TEST(DosPath, EachPartAsDosboxShowsItInItsDirectory) {
  DosPath p = DosPathOf({{".", "..", "jobs", "data"}, {"..", ".", "Shipping A", "Pallets"}},
                        {"jobs", "Shipping A"});
  // The blank is dropped and the name cut to six characters before "~1".
  EXPECT_EQ(p.path, "JOBS\\SHIPPI~1");
  EXPECT_EQ(p.why, "");
  EXPECT_EQ(DosPathOf({}, {}).path, "");
  // A part that is gone, and one without a DOS name: which one, and why.
  p = DosPathOf({{"jobs"}}, {"gone"});
  EXPECT_EQ(p.why, "\"gone\" is not in its directory");
  EXPECT_EQ(p.unnamed, std::string::npos);
  // The third listing is in order, yet the walk stops at index 1, the first part without a name.
  p = DosPathOf({{"jobs"}, {"Shipping A", "Shipping B"}, {"x"}}, {"jobs", "Shipping A", "x"});
  EXPECT_EQ(p.unnamed, 1u);
  // The expected text is 39 characters long; what follows it in why is left open.
  EXPECT_EQ(p.why.substr(0, 39), "\"Shipping A\" and \"Shipping B\" beside it");
}

TEST(StartRequest, BytesAsTheStartProgramReadsThem) {
  StartRequest r;
  r.drive = 'C';
  r.directories = {"C:\\JOBS", "A:\\FONTS"};
  r.program = "C:\\JOBS\\QX.EXE";
  r.tail = " SHIP1 /K ";
  // The tail has ten characters with both its blanks, hence 0x0a. The lone NUL after the CR is the
  // empty resident list, 0xff the empty handle list, and the last byte the ports to drain.
  EXPECT_EQ(RequestBytes(r), "CC:\\JOBS\0A:\\FONTS\0\0C:\\JOBS\\QX.EXE\0\x0a SHIP1 /K \r\0\xff\0"s);
  // The residents with their tails, the device handles, the ports to drain.
  r.residents = {{"Y:\\QXPRINT.COM", " Y 13"}, {"Y:\\OTHER.COM", ""}};
  r.handles = {{4, "PRN"}, {3, "AUX"}};
  r.drain_ports = 0x9;
  const std::string with = RequestBytes(r);
  // Starts behind the program's own tail, whose CR is the first in the request. "AUX" stands in a
  // literal of its own because its A would otherwise be read as another hex digit of \x03.
  EXPECT_EQ(with.substr(with.find('\r') + 1),
            "Y:\\QXPRINT.COM\0\x05 Y 13\rY:\\OTHER.COM\0\0\r\0\x04PRN\0\x03"
            "AUX\0\xff\x09"s);
  r.residents.clear();
  r.handles.clear();
  r.drain_ports = 0;
  // At most 126 characters of the tail, and its length byte says so.
  r.directories.clear();
  r.tail = std::string(130, 'x');
  const std::string bytes = RequestBytes(r);
  // 131 is the length byte, 126 characters, CR, the NUL of the residents, 0xff and the ports byte.
  EXPECT_EQ(bytes.substr(bytes.size() - 131), "\x7e" + std::string(126, 'x') + "\r\0\xff\0"s);
}

TEST(UserConfig, SectionsKeptAndAutoexecLinesTakenOut) {
  const UserConfig user = SplitUserConfig(
      "# mine\r\n[parallel]\r\nparallel1=file\r\n[AutoExec]\r\nkeyb gr\r\nmount d /cdrom\r\n"
      "[cpu]\ncycles=20000");
  // CR LF becomes LF, and the last line gains the line end it lacked.
  EXPECT_EQ(user.sections, "# mine\n[parallel]\nparallel1=file\n[cpu]\ncycles=20000\n");
  EXPECT_EQ(user.autoexec, (std::vector<std::string>{"keyb gr", "mount d /cdrom"}));
  EXPECT_EQ(SplitUserConfig("").sections, "");
}

TEST(UserConfig, TheComPortsItSaysSomethingOf) {
  // Serial4 and serial2 set bits 3 and 1, which makes 0xA. The third text has a port number too
  // high, no number, no '=' and a comment, so it sets nothing.
  const std::pair<const char*, unsigned> cases[] = {
      {"[serial]\nserial1=directserial realport:ttyS0\n", 0x1},
      {"[SERIAL]\r\n  Serial4 = disabled\r\nserial2=modem\r\n", 0xA},
      {"[serial]\nserial5=modem\nserial=x\nserial3\n# serial1=modem\n", 0x0},
      {"[autoexec]\nserial1=modem\n", 0x0},  // a command there, not a setting
  };
  for (const auto& [text, ports] : cases) {
    EXPECT_EQ(ComPortsOfConfig(SplitUserConfig(text)), ports) << text;
  }
}

TEST(Config, OursFirstThenTheUsersThenTheAutoexec) {
  UserConfig user;
  user.sections = "[cpu]\ncycles=20000\n";
  user.autoexec = {"keyb gr"};
  const std::string text =
      ConfigText({{'C', "/tmp/qx-dosbox.x/C"}, {'Y', "/tmp/qx-dosbox.x/Y"}}, 'Y', user,
                 "[serial]\nserial1=nullmodem server:127.0.0.1 port:4000\n");
  EXPECT_NE(text.find("[cpu]\ncycles=max\n"), std::string::npos);
  EXPECT_NE(text.find("[mixer]\nnosound=true\n"), std::string::npos);
  // Later settings win in DOSBox: the user's come after ours.
  EXPECT_LT(text.find("cycles=max"), text.find("cycles=20000"));
  EXPECT_NE(text.find("priority=normal,normal\n"), std::string::npos);
  EXPECT_LT(text.find("serial1=nullmodem"), text.find("cycles=20000"));
  const std::string autoexec = text.substr(text.find("[autoexec]\n"));
  // Compared whole, so a changed order or an added command fails here: the user's line has to
  // stand between the mounts and the change to our drive.
  EXPECT_EQ(autoexec,
            "[autoexec]\n@echo off\nmount C /tmp/qx-dosbox.x/C\nmount Y /tmp/qx-dosbox.x/Y\n"
            "keyb gr\nY:\ncls\nQXSTART\nexit\n");
  // Sections of qx-dosbox's own (a serial port) come before the user's, which still win.
  const std::string with_own = ConfigText({{'Y', "/tmp/y"}}, 'Y', user, "[serial]\nserial4=x\n");
  EXPECT_LT(with_own.find("cycles=max"), with_own.find("[serial]\nserial4=x\n"));
  EXPECT_LT(with_own.find("serial4=x"), with_own.find("cycles=20000"));
}

TEST(Outcome, WhatTheStartProgramReported) {
  EXPECT_EQ(ReadOutcome("").kind, Outcome::Kind::kNotRun);
  EXPECT_EQ(ReadOutcome("S").kind, Outcome::Kind::kNotRun);  // cut short
  EXPECT_EQ(ReadOutcome(std::string("S\0\0", 3)).kind, Outcome::Kind::kStarted);
  // An exit code above 127 shows that the byte is read as unsigned.
  const Outcome ended = ReadOutcome(std::string("E\xc8\x01", 3));
  EXPECT_EQ(ended.kind, Outcome::Kind::kEnded);
  EXPECT_EQ(ended.code, 200);
  EXPECT_EQ(ended.how, 1);
  const Outcome failed = ReadOutcome(std::string("X\x08\0", 3));
  EXPECT_EQ(failed.kind, Outcome::Kind::kFailed);
  EXPECT_EQ(failed.stage, 'X');
  EXPECT_EQ(failed.code, 8);
  EXPECT_EQ(ReadOutcome(std::string("T\x1f\0", 3)).stage, 'T');
  // A full-length report with an unknown letter counts as none.
  EXPECT_EQ(ReadOutcome(std::string("?\0\0", 3)).kind, Outcome::Kind::kNotRun);
}

}  // namespace
}  // namespace dosbox
