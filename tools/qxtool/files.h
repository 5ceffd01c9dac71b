// Whole files read and written by the qxtool subcommands.
#pragma once

#include <string>
#include <vector>

namespace qxtool {

/// Reads the file into bytes; false, with "qxtool COMMAND: cannot read PATH" on stderr, when it
/// cannot be opened or read.
bool ReadWhole(const char* command, const std::string& path, std::string& bytes);
/// Creates or truncates the file and writes bytes; false, with "qxtool COMMAND: cannot write
/// PATH" on stderr, when any of it fails.
bool WriteWhole(const char* command, const std::string& path,
                const std::vector<unsigned char>& bytes);

}  // namespace qxtool
