// The colour scheme list, qxinst's second screen: six schemes as sample bars with their names
// (the starting colours, the colours being edited, and four user slots kept in QXINST.DAT).
//
// Keys: Down and Up choose a scheme (its colours become the working colours); C copies the
// colours being edited into a user slot; N renames a slot; I goes back to the colour editor;
// Esc finishes.
#pragma once

#include <array>

#include "console/suite_files.h"
#include "host/host.h"
#include "qxinst/state.h"

namespace qxinst {

using console::kSchemeFileName;
constexpr int kSchemeSlots = 6;
constexpr int kStoredSchemes = 4;  // slots 3 to 6
constexpr size_t kSchemeSize = 73;
constexpr size_t kSchemeNameCapacity = 40;
constexpr size_t kSchemeFileBytes = kStoredSchemes * kSchemeSize;

/// A scheme as stored: a name of up to 40 characters (length byte first), then a ColourTable.
using ColourScheme = std::array<uint8_t, kSchemeSize>;

ColourScheme MakeScheme(std::string_view name, const ColourTable& colours);
ColourTable SchemeColours(const ColourScheme& s);

void SchemeList(QxinstState& st);

}  // namespace qxinst
