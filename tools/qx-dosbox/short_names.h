// The names DOSBox 0.74 shows for host files: a name that is not 8.3 (too long, blanks, a long
// extension, or a clash with an earlier name) becomes a short name such as LONGNA~1, numbered in
// the order the host lists the directory. This follows DOSBox's own directory cache step by step,
// so that qx-dosbox names a directory the way DOSBox will.
#pragma once

#include <string>
#include <vector>

namespace dosbox {

/// The name DOSBox gives each entry of a directory listed in the host's order (as readdir gives
/// them, "." and ".." included), index for index.
std::vector<std::string> ShortNames(const std::vector<std::string>& listing);

/// Whether DOS calls inside DOSBox can reach a name of a path: 8.3 with at most one dot, and
/// only characters DOS takes in a file name.
bool ReachableInDos(const std::string& short_name);

}  // namespace dosbox
