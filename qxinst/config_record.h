// QXCONFIG, the label program's configuration record: qxinst creates it with defaults, converts
// a record of the older layout, keeps a current one as it is, and stores the snow-check flag and
// the screen colours into it.
#pragma once

#include <optional>

#include "console/suite_files.h"
#include "host/host.h"
#include "qxinst/state.h"

namespace qxinst {

using console::kConfigFileName;
constexpr size_t kSnowCheckOffset = 293;
constexpr size_t kColourTableOffset = 294;

/// The record written when there is no QXCONFIG yet.
ConfigRecord DefaultConfigRecord();
/// Whether a record is of the current layout (tag "U2").
bool IsCurrentRecord(const ConfigRecord& r);
/// A record of the current layout computed from one of the old layout; nullopt when an old
/// number does not fit a 32-bit integer once rounded.
std::optional<ConfigRecord> ConvertOldRecord(const ConfigRecord& old);

/// Runs DetectDisplay, then reads QXCONFIG (defaults when it cannot be opened, conversion of an
/// old record) and sets InitialColours and SnowCheck from it. A short or unreadable QXCONFIG
/// ends the program with the fatal report.
void LoadConfig(QxinstState& st);
/// Stores SnowCheck and WorkingColours into the record and replaces QXCONFIG with it. When
/// QXCONFIG cannot be created, reports it on lines 24 and 25 and saves nothing.
void SaveConfig(QxinstState& st);

}  // namespace qxinst
