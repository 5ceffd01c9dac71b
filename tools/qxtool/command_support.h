// What the qxtool subcommands share: the usage report, and whole files read and written.
#pragma once

#include <string>
#include <vector>

#include "host/usage.h"

namespace qxtool {

/// What --help shows.
extern const host::ProgramUsage kUsage;

/// A usage error: "qxtool: WHAT" and where the help is, on stderr; returns 2.
int UsageError(const std::string& what);
/// Whether the subcommand's arguments ask for its help (--help, -h or help first).
bool AsksForHelp(const std::vector<std::string>& args);
/// Writes a subcommand's help to stdout and returns 0.
int ShowHelp(const char* help);

/// Reads the file into bytes; false, with "qxtool COMMAND: cannot read PATH: REASON" on
/// stderr, when it cannot be opened or read (a directory among them).
bool ReadWhole(const char* command, const std::string& path, std::string& bytes);
/// Creates or truncates the file and writes bytes; false, with "qxtool COMMAND: cannot write
/// PATH: REASON" on stderr, when any of it fails.
bool WriteWhole(const char* command, const std::string& path,
                const std::vector<unsigned char>& bytes);

}  // namespace qxtool
