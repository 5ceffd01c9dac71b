// The DOS name of a host file in DOSBox, where it can be known before DOSBox starts. DOSBox shows
// a name that is already 8.3 upper-cased as it is. Another name (too long, blanks, a long or a
// second extension, leading dots) it shortens to its first six characters upper-cased, without
// the blanks, "~1" and the first three characters of its last extension: LONGNA~1.TXT. That
// holds only while no other name in the directory looks alike; when one does, DOSBox numbers
// them in an order of its own and the name cannot be told beforehand.
#pragma once

#include <string>
#include <vector>

namespace dosbox {

/// What DOSBox shows for one entry of a directory.
struct ShownName {
  std::string name;  // its DOS name; empty when there is none to be known
  std::string why;   // when there is none: why
};

/// The DOS name of entry, one of listing (the directory's entries, in any order; "." and ".."
/// may be among them).
ShownName ShownNameOf(const std::vector<std::string>& listing, const std::string& entry);

}  // namespace dosbox
