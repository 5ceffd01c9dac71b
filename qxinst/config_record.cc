#include "qxinst/config_record.h"

#include <algorithm>
#include <string>

#include "formats/bytes.h"
#include "formats/real48.h"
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

void LoadConfig(host::Host& h, Qxinst& q) {
  DetectDisplay(h, q);
  q.config.fill(0);
  host::File f;
  if (!h.dos.OpenBinary(f, kConfigFileName, host::Access::kRead)) {
    // Only a QXCONFIG that is not there gets the defaults: one that is there but failed to open
    // would be overwritten with them at the save.
    const int error = h.dos.IoResult();
    if (error != host::kErrFileNotFound && error != host::kErrPathNotFound) {
      host::FatalError(h.console, error, kLoadPlace);
    }
    q.config = DefaultConfigRecord();
  } else {
    h.dos.ReadRecord(f, q.config.data(), kConfigSize);
    host::CheckFatal(h.console, h.dos, kLoadPlace);
    h.dos.Close(f);
    host::CheckFatal(h.console, h.dos, kLoadPlace);
    if (IsCurrentRecord(q.config)) {
      std::copy_n(q.config.begin() + kColourTableOffset, q.InitialColours.size(),
                  q.InitialColours.begin());
      if (!q.MonoDisplay) q.SnowCheck = q.config[kSnowCheckOffset] != 0;
      return;
    }
    std::optional<ConfigRecord> converted = ConvertOldRecord(q.config);
    if (!converted) host::FatalError(h.console, kErrInvalidFloat, kLoadPlace);
    q.config = *converted;
  }
  q.InitialColours = q.MonoDisplay ? kMonoDisplayTable : kColourDisplayTable;
}

void SaveConfig(host::Host& h, Qxinst& q) {
  q.config[kSnowCheckOffset] = q.SnowCheck ? 1 : 0;
  std::copy(q.WorkingColours.begin(), q.WorkingColours.end(),
            q.config.begin() + kColourTableOffset);
  // Replaced whole: a failing write never leaves the label program a truncated QXCONFIG.
  std::string_view bytes(reinterpret_cast<const char*>(q.config.data()), kConfigSize);
  switch (h.dos.ReplaceFile(kConfigFileName, bytes)) {
    case host::ReplaceResult::kReplaced:
      return;
    case host::ReplaceResult::kCreateFailed: {
      h.dos.IoResult();
      const console::MessageCatalogue& m = q.messages;
      h.console.GotoXY(1, 24);
      h.console.Write(console::Msg(m, 4) + kConfigFileName + console::Msg(m, 5));
      h.console.GotoXY(1, 25);
      h.console.Write(console::Msg(m, 6));
      return;
    }
    case host::ReplaceResult::kWriteFailed:
      host::CheckFatal(h.console, h.dos, kSavePlace);
  }
}

}  // namespace qxinst
