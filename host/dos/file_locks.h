// Locks on open files shared by stations: open-file-description record locks, which hold across
// the machines of a network file system that supports them (NFSv4, SMB), and how to tell the
// file systems whose locks stay on the machine that takes them.
#pragma once

#include <string>
#include <string_view>

namespace host {

enum class LockOutcome { kLocked, kHeldElsewhere, kNoLocks };

/// Takes the suite's exclusive lock on an open file (fd open for writing), without waiting. The
/// lock belongs to the open file: it lasts while any descriptor of it stays open.
LockOutcome LockOpenFile(int fd);

/// A mount as /proc/self/mountinfo describes it.
struct MountInfo {
  std::string fs_type;  // "nfs4", "cifs", "fuse.sshfs"
  std::string options;  // the mount's options and its file system's, comma-separated
};
/// The mount of device major:minor in the text of /proc/self/mountinfo; false when none is.
bool FindMount(std::string_view mountinfo, unsigned major, unsigned minor, MountInfo& mount);
/// Whether locks on a file system stay on this machine, unseen by another machine mounting the
/// same share: FUSE (statfs_type is statfs's f_type), NFS mounted with nolock or with
/// local_lock=posix or all, CIFS with nobrl.
bool LocksStayHere(long statfs_type, const MountInfo& mount);
/// The kind of the file system an open file is on, when its locks stay on this machine; empty
/// when they reach other machines or it cannot be told.
std::string LocksStayHereOn(int fd);

}  // namespace host
