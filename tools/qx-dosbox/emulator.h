// qx-dosbox's own calls to the system to run a DOS emulator: settings, directory listings in the
// host's own order, a private run directory, files, a log, the time and random bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dosbox {

/// The DOS emulator's command: QX_DOSBOX split at blanks, or "dosbox".
std::vector<std::string> EmulatorCommand();
/// The emulator's program file when it is there to be run (a path, or a name found on PATH).
std::string InstalledEmulator();

/// An environment variable's value; "" when unset.
std::string Setting(const char* name);
/// Our environment as NAME=value entries.
std::vector<std::string> Environment();

/// The entries of a directory in the order the file system lists them ("." and ".."
/// included), as an emulator reading it will see them.
bool ListDirectory(const std::string& dir, std::vector<std::string>& names);
bool IsDirectory(const std::string& path);
bool IsFile(const std::string& path);  // a regular file (symbolic links followed)
/// The absolute, physical form of an existing path; "" when it cannot be had.
std::string RealPath(const std::string& path);

/// A new directory that only we can enter, in TMPDIR or else /tmp, whose path holds nothing but
/// letters, digits and / . _ - (so that it can stand unquoted in an emulator's command).
bool MakeRunDirectory(std::string& dir);
/// Removes a run directory and all in it; symbolic links in it are removed, never followed.
void RemoveRunDirectory(const std::string& dir);
bool MakeDirectory(const std::string& path);
bool MakeLink(const std::string& target, const std::string& link);
/// Creates a file that must not exist yet and writes bytes to it.
bool WriteNewFile(const std::string& path, std::string_view bytes);
/// The bytes of a file from offset on, at most max; false when it cannot be read.
bool ReadFileFrom(const std::string& path, uint64_t offset, std::string& out, size_t max = 1 << 20);

/// Opens a log for appending, making its directory when missing; a log past 1 MB is started
/// afresh. -1 on failure (errno kept).
int OpenLog(const std::string& path);
void WriteLog(int fd, std::string_view text);
void CloseLog(int fd);

/// n bytes from the system's random source; empty when it has none.
std::string RandomBytes(size_t n);

/// errno's text.
std::string ErrorText(int err);
/// The local date and time in strftime's format ("%Y-%m-%d %H:%M:%S": 2024-05-01 14:03:59).
std::string LocalTime(const char* format);

}  // namespace dosbox
