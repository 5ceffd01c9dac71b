#include "qxinst/config_record.h"

#include <algorithm>
#include <string>

#include "formats/bytes.h"
#include "formats/real48.h"
#include "host/dos/fatal.h"
#include "qxinst/messages.h"
#include "qxinst/screen_output.h"

namespace qxinst {
namespace {

constexpr char kLoadPlace[] = "LoadConfig";
constexpr char kSavePlace[] = "SaveConfig";
// The run-time's error for a real that does not fit the integer it is rounded to.
constexpr int kErrInvalidFloat = 207;

constexpr size_t kPathOffset = 9;
constexpr size_t kPathCapacity = 80;
constexpr formats::Real48 kOne = {0x81, 0, 0, 0, 0, 0};

// Old layout: drive letter and directory, then six reals.
constexpr size_t kOldDrive = 0;
constexpr size_t kOldDirectory = 2;

// The code pair of the current layout for each old code 0..9.
constexpr uint8_t kFirstCode[10] = {1, 1, 2, 3, 1, 2, 3, 4, 5, 1};
constexpr uint8_t kSecondCode[10] = {1, 2, 2, 2, 3, 3, 3, 2, 2, 7};

void StartRecord(ConfigRecord& r) {
  r.fill(0);
  formats::PutText(r.data(), 0, 2, "U2");
  formats::PutReal48(r.data(), 3, kOne);
}

// An old string as long as its length byte says, even past its field: a record whose tag is
// not quite "U2" is read this way too, its tag's length byte then counting as the drive's.
std::string OldText(const ConfigRecord& old, size_t offset) {
  return std::string(reinterpret_cast<const char*>(old.data() + offset + 1), old[offset]);
}

void PutSetting(ConfigRecord& r, size_t offset, int32_t value) {
  formats::PutU16(r.data(), offset, static_cast<uint16_t>(value & 0xFFFF));
}

}  // namespace

ConfigRecord DefaultConfigRecord() {
  ConfigRecord r;
  StartRecord(r);
  PutSetting(r, 187, 0);
  PutSetting(r, 189, 0);
  r[191] = 1;
  r[192] = 1;
  PutSetting(r, 193, 1);
  PutSetting(r, 195, 1);
  PutSetting(r, 197, 1);
  return r;
}

bool IsCurrentRecord(const ConfigRecord& r) { return r[0] == 2 && r[1] == 'U' && r[2] == '2'; }

std::optional<ConfigRecord> ConvertOldRecord(const ConfigRecord& old) {
  auto round_at = [&](size_t offset) {
    return formats::RoundReal48(formats::Real48At(old.data(), offset));
  };
  const auto s29 = round_at(29), s35 = round_at(35), code = round_at(41);
  const auto s47 = round_at(47), s53 = round_at(53), s59 = round_at(59);
  if (!s29 || !s35 || !code || !s47 || !s53 || !s59) return std::nullopt;

  ConfigRecord r;
  StartRecord(r);
  const std::string drive = OldText(old, kOldDrive);
  const std::string dir = OldText(old, kOldDirectory);
  const std::string path = (drive.empty() || drive == " ") ? dir : drive + ":" + dir;
  formats::PutText(r.data(), kPathOffset, kPathCapacity, path);
  PutSetting(r, 189, *s29);
  PutSetting(r, 187, *s35);
  // An old code outside the tables keeps the pair a new record starts with.
  const bool known = *code >= 0 && *code <= 9;
  r[191] = known ? kFirstCode[*code] : 1;
  r[192] = known ? kSecondCode[*code] : 1;
  PutSetting(r, 193, *s47);
  PutSetting(r, 195, *s53);
  PutSetting(r, 197, static_cast<int32_t>(static_cast<uint32_t>(*s59) + 1u));
  return r;
}

void LoadConfig(QxinstState& st) {
  DetectDisplay(st);
  st.config.fill(0);
  host::File f;
  if (!st.host.dos.OpenBinary(f, kConfigFileName, host::Access::kRead)) {
    // Only a QXCONFIG that is not there gets the defaults: one that is there but failed to open
    // would be overwritten with them at the save.
    const int error = st.host.dos.IoResult();
    if (error != host::kErrFileNotFound && error != host::kErrPathNotFound) {
      host::FatalError(st.host.console, error, kLoadPlace);
    }
    st.config = DefaultConfigRecord();
  } else {
    st.host.dos.ReadRecord(f, st.config.data(), kConfigSize);
    host::CheckFatal(st.host.console, st.host.dos, kLoadPlace);
    st.host.dos.Close(f);
    host::CheckFatal(st.host.console, st.host.dos, kLoadPlace);
    if (IsCurrentRecord(st.config)) {
      std::copy_n(st.config.begin() + kColourTableOffset, st.InitialColours.size(),
                  st.InitialColours.begin());
      if (!st.MonoDisplay) st.SnowCheck = st.config[kSnowCheckOffset] != 0;
      return;
    }
    std::optional<ConfigRecord> converted = ConvertOldRecord(st.config);
    if (!converted) host::FatalError(st.host.console, kErrInvalidFloat, kLoadPlace);
    st.config = *converted;
  }
  st.InitialColours = st.MonoDisplay ? kMonoDisplayTable : kColourDisplayTable;
}

void SaveConfig(QxinstState& st) {
  st.config[kSnowCheckOffset] = st.SnowCheck ? 1 : 0;
  std::copy(st.WorkingColours.begin(), st.WorkingColours.end(),
            st.config.begin() + kColourTableOffset);
  // Replaced whole: a failing write never leaves the label program a truncated QXCONFIG.
  std::string_view bytes(reinterpret_cast<const char*>(st.config.data()), kConfigSize);
  switch (st.host.dos.ReplaceFile(kConfigFileName, bytes)) {
    case host::ReplaceResult::kReplaced:
      return;
    case host::ReplaceResult::kCreateFailed: {
      st.host.dos.IoResult();
      host::Console& con = st.host.console;
      con.GotoXY(1, 24);
      con.Write(Msg(st, kMsgNoConfig) + kConfigFileName + Msg(st, kMsgNoConfigEnd));
      con.GotoXY(1, 25);
      con.Write(Msg(st, kMsgConfigNotSaved));
      return;
    }
    case host::ReplaceResult::kWriteFailed:
      host::CheckFatal(st.host.console, st.host.dos, kSavePlace);
  }
}

}  // namespace qxinst
