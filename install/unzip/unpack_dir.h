// Files unpacked into one directory, each replacing whole whatever stood under its name in any
// letter case, as on DOS. A file is written unnamed (O_TMPFILE) and linked in once complete;
// where the file system cannot do that, it is written under a hidden temporary named
// ".qxunzip-", the process id, "-" and 24 random letters and digits, locked while it is
// written, and renamed into place. SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE remove that
// temporary before the program ends; one left by a harder end (SIGKILL, a power cut) is removed
// by the next unpacking into the same directory, once its process is gone and nothing holds
// its lock. No other file is ever removed as a temporary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace unzip {

/// The files of one directory that share a name but for the case of its ASCII letters.
struct NameGroup {
  std::vector<std::string> names;
  bool ours = false;  // written by this unpacking
};

struct UnpackDir {
  int fd = -1;
  std::unordered_map<std::string, NameGroup> groups;  // by the name in small letters
  bool unnamed = false;                               // files can be written unnamed and linked in
  std::string temp;                                   // this unpacking's temporary name
};

struct UnpackFile {
  int fd = -1;
  bool named = false;  // written under the temporary name
};

/// Opens the directory at path for unpacking: lists its names, removes temporaries left by an
/// unpacking that has ended and sets up the removal of this one's on the signals that end a
/// program.
/// false with why when the directory cannot be read.
bool OpenUnpackDir(const std::string& path, UnpackDir& dir, std::string& why);
/// Closes the directory; the signals' handlers are left in place, with nothing to remove.
void CloseUnpackDir(UnpackDir& dir);

/// The files that stand under name in any letter case, or nullptr.
const NameGroup* FilesNamedLike(const UnpackDir& dir, const std::string& name);

/// Starts a file; false with why when it cannot be made.
bool BeginFile(UnpackDir& dir, UnpackFile& file, std::string& why);
bool WriteToFile(UnpackFile& file, const char* data, size_t size, std::string& why);
/// Puts the complete file in place under name, replacing whole the file of that name, and then
/// removes the others named like it in another case. On failure the file is dropped and
/// everything that stood in the directory stays.
bool CommitFile(UnpackDir& dir, UnpackFile& file, const std::string& name, std::string& why);
/// Drops an unfinished file.
void AbandonFile(UnpackDir& dir, UnpackFile& file);

}  // namespace unzip
