// The DOS machine's file services and drives, on the host file system.
//
// Every operation leaves a pending I/O result (a DOS error number, 0 for success) that the
// program takes with IoResult(); a failed operation does nothing further until the result is
// taken (as under {$I-}). Operations the programs treat as fatal are followed by CheckFatal.
//
// Names: a name typed by a user or stored in a file may be a DOS path (C:\LABELS\SHIP1.LBL,
// ..\JOB1, SHIP1, A:QXFONTS) or a host path (labels/ship1.lbl); both separators work, and where
// the exact name does not exist, one that differs only in letter case is used, component by
// component (the first in sorted order when several do). A name to be created keeps its last
// component as typed. A name starting with "/" is a host path from the host's root; one starting
// with "\" starts at the root of the current drive. ".." never climbs above a drive's root.
// Trailing blanks and dots are no part of a file or directory name (SER.DAT followed by blanks
// is SER.DAT, and so is SER.DAT.).
// Only regular files are files: a directory, FIFO or device is never opened (error 5).
//
// Drives: QX_DRIVE_A .. QX_DRIVE_Z map drive letters to host directories; with no mapping for
// it, drive C: is the host's root directory "/" (so C:\tmp\x is /tmp/x). A drive mapped to a
// directory that does not exist is a drive that is not ready (152).
// At start, the current drive is the drive whose directory holds the process's working
// directory (the deepest mapping wins, ties go to the earlier letter), and its current directory
// is the working directory: with nothing mapped that is C: and the working directory, so plain
// host paths simply work. When no drive holds the working directory (C: mapped elsewhere), C: is
// current; with QX_DIR_C naming an existing directory on it, that directory is entered and is
// C:'s current directory, else names without a drive still resolve against the working
// directory, and GetDir reports C:'s root. The current directory of the current drive is always
// the process's working directory. Every other drive starts at its root, or at QX_DIR_x
// (QX_DIR_A=\FONTS) when that names an existing directory; a child started by StartProgram
// (start_program.h) gets QX_DIR_x for every drive (and QX_DRIVE_x as an absolute directory, since
// it starts elsewhere), so that a child of ours sees the same machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos/errors.h"
#include "host/dos/fault_plan.h"
#include "host/dos/file.h"

namespace host {

/// How long another station's save of a file is waited for before its lock counts as a failure.
constexpr int kSaveLockWaitMs = 5000;

/// How far a replacement got when it failed.
enum class ReplaceResult { kReplaced, kCreateFailed, kWriteFailed };

/// The DOS machine. Its operations are implemented by kind, each group in the source named
/// beside it.
class Dos {
 public:
  Dos();  // reads QX_DRIVE_x and QX_DIR_x from the environment
  /// The same from a given environment (NAME=value entries, null-terminated), for tests.
  explicit Dos(const char* const* envp);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // The pending result, opening and closing, binary files and the fault seam: dos.cc.
  /// Takes the pending I/O result (taking it clears it).
  int IoResult();
  int PeekIoResult() const { return io_result_; }
  /// Sets the pending result by hand (for the run-time's own errors, such as 106).
  void SetIoResult(int error) { io_result_ = error; }

  bool OpenText(File& f, std::string_view name);    // existing file, reading
  bool CreateText(File& f, std::string_view name);  // create or empty, writing
  bool OpenBinary(File& f, std::string_view name, Access access = Access::kReadWrite);
  bool CreateBinary(File& f, std::string_view name);  // create or empty, read/write
  /// CreateText for a file that one program at a time may write: the file is opened without
  /// emptying it, locked, and only then emptied, so that one another program holds is left
  /// untouched and the open fails with error 32. The lock is kept in `lock`, past Close.
  bool CreateTextLocked(File& f, std::string_view name, FileLock& lock);
  bool Close(File& f);

  // Locks (locks.cc). A file system that has none leaves a file unlocked and the program goes on.
  /// Takes the exclusive lock on an existing file (error 32 when another program holds it, at
  /// once or, for LockWait::kSave, once it has held it for kSaveLockWaitMs).
  bool Lock(std::string_view name, FileLock& lock, LockWait wait = LockWait::kRefuse);
  void Unlock(FileLock& lock);

  // Replacing a file whole: replace.cc.
  /// Replaces a file whole with `bytes` (complete before anything is touched). The new file is
  /// written beside the old one and renamed over it, keeping the old one's mode, owner and
  /// links to it; where no file can be made beside it (a directory the user may not write) or
  /// the file has other names (hard links), the file is rewritten in place and flushed. The
  /// existing file must be one the user may write, and is locked meanwhile, unless `held` is
  /// the caller's lock on it (another station's save is waited for, as LockWait::kSave). A
  /// failure leaves the old file (a failed rewrite in place puts the old bytes back where it
  /// can). A rewrite in place that is cut short reads as whole old or whole new to the suite:
  /// a shorter file ends with a Ctrl-Z until its old tail is cut, and only the bytes it
  /// overwrites are kept in memory. The signals that end a program wait until the file is
  /// whole; a temporary of ours that a killed run left beside the file is removed, one that
  /// another run is writing (locked until renamed) never.
  ReplaceResult ReplaceFile(std::string_view name, std::string_view bytes,
                            const FileLock* held = nullptr);

  // Text files (text.cc). Reading follows the DOS rules: a line ends at CR (an LF right after it
  // belongs to it; a lone LF is an ordinary character); Ctrl-Z or the physical end ends the file;
  // past the end texts read empty, characters as 26 and numbers as 0, without error.
  /// Reads at most max_len characters of the current line (stops before the line end).
  std::string ReadText(File& f, size_t max_len);
  /// Skips the rest of the current line and its line end.
  void SkipLine(File& f);
  /// ReadText then SkipLine.
  std::string ReadLine(File& f, size_t max_len);
  /// One character (26 at the end).
  int ReadChar(File& f);
  /// A number: skips every code up to 32 (line ends too), then an optional sign and decimal
  /// digits up to the next code up to 32. Error 106 when the word is not such a number; 0 at
  /// the end.
  long ReadInteger(File& f);
  bool AtEof(File& f);
  bool WriteText(File& f, std::string_view text);
  bool WriteLine(File& f, std::string_view text);  // the text, then CR LF
  /// Each line followed by CR LF, all in one write (a block a reader sees whole or not).
  bool WriteLines(File& f, const std::vector<std::string>& lines);
  /// Pushes written data to the disk (fsync), so that a crash keeps it.
  bool Sync(File& f);

  // Binary files.
  /// Reads up to count bytes; returns the number read (a short read is no error).
  size_t BlockRead(File& f, void* data, size_t count);
  /// Reads exactly count bytes (a record); error 100 when the file ends first.
  bool ReadRecord(File& f, void* data, size_t count);
  bool BlockWrite(File& f, const void* data, size_t count);
  bool Seek(File& f, long offset);
  long FileSize(File& f);

  // Names, directories and drives: drives.cc.
  bool Erase(std::string_view name);
  bool MkDir(std::string_view name);
  bool ChDir(std::string_view name);  // may name a drive: changes the current drive too
  /// Makes a drive current (letter A..Z, either case); error 15 for a drive that does not exist.
  bool SetCurrentDrive(char letter);
  char CurrentDrive() const;
  /// The current directory of a drive as a full DOS path ("C:\APPS"); drive 0 means current.
  bool GetDir(char letter, std::string& out);
  /// A drive's host directory, where its mapping leads now ("" for a drive that does not
  /// exist), and the host directory of its current directory (the working directory for the
  /// current drive), both with links followed, so that an emulator can be shown the same drives.
  std::string DriveRoot(char letter) const;
  std::string DriveDirectory(char letter) const;
  /// The host path a DOS or host name stands for (case-blind where the exact name is absent).
  /// False when its drive does not exist or is not ready, or a directory part is missing; the
  /// pending result is left alone.
  bool Resolve(std::string_view name, std::string& host_path);
  /// Resolve, also telling whether the name exists and, on failure, the DOS error (3, 15, 152);
  /// `mode`: an existing name's st_mode as lstat gives it, 0 for one that does not exist.
  bool Resolve(std::string_view name, std::string& host_path, bool* exists, int* error,
               unsigned* mode = nullptr);
  /// Whether two names (DOS or host) stand for one file: an existing one through links, letter
  /// case and other names of it (the same device and inode), or one that is not there yet by
  /// where it would be made (the same directory, the last parts alike but for letter case).
  /// The pending result is left alone.
  bool SameFile(std::string_view a, std::string_view b);

  // Fault injection for tests.
  /// Replaces the plan; counting goes on from where it is (see FileOperationCount).
  void SetFaultPlan(const FaultPlan& plan) {
    fault_ = plan;
    fault_fired_ = false;
  }
  /// File operations so far (of one kind, or all).
  long FileOperationCount(FileOp kind = FileOp::kAny) const {
    return op_counts_[static_cast<int>(kind)];
  }

  /// Per-drive mapping and current directory.
  struct DriveState {
    bool exists = false;           // mapped, or C:
    std::string root;              // absolute host directory as mapped (links followed on each use)
    std::vector<std::string> cwd;  // the current directory below the root; current drive: getcwd
  };

  /// The environment for a child: ours with QX_DRIVE_x set to every drive's absolute directory
  /// and QX_DIR_x to its current directory.
  std::vector<std::string> ChildEnvironment() const;

 private:
  bool Fail(int error);  // sets the pending result; returns false
  bool FailErrno(int err, bool writing = false);
  bool InjectFault(FileOp kind);  // counts one file operation; true when it must fail
  void HoldForTest();             // the fault plan's hold: waits for the test's byte
  bool Busy() const { return io_result_ != 0; }
  bool OpenFile(File& f, std::string_view name, int flags, bool text, bool writable);
  /// Resolve for a file operation: a drive or directory that is not there fails it (3, 152).
  bool ResolveForFile(std::string_view name, std::string& path, bool& exists,
                      unsigned* mode = nullptr);
  /// A descriptor, or -1 with errno. `seen_regular`: the caller has just seen a regular file
  /// there, so it is not looked at once more before the open.
  int OpenRegular(const std::string& path, int flags, bool seen_regular = false);
  /// False (error 32) when another program holds the file (for kSave, still after the wait).
  bool TakeLock(int fd, LockWait wait, std::string* stays_here = nullptr);
  /// Opens path and locks it (unless lock is false), again when the file was replaced in
  /// between; a descriptor, or -1 with the result pending.
  int OpenLocked(const std::string& path, int flags, bool lock, LockWait wait,
                 std::string* stays_here = nullptr);
  ReplaceResult RewriteInPlace(int fd, std::string_view bytes);
  bool WriteBeside(const std::string& target, int temp_fd, const std::string& temp,
                   std::string_view bytes);
  bool FillText(File& f);  // refills a text file's buffer; false at the end
  int PeekText(File& f);   // the next character, or -1 at the end
  bool CheckReadable(File& f, bool text);
  bool CheckWritable(File& f, bool text);
  bool WriteAll(File& f, const char* data, size_t count);
  bool WriteFd(int fd, const char* data, size_t count);
  std::string DriveCwd(char letter) const;  // a drive's current directory (host path)
  bool ReadyDrive(DriveState& d) const;
  /// Where a drive's mapping leads now (links followed).
  static std::string DriveRoot(const DriveState& d);
  /// The working directory's parts below a drive's root, for when the drive stops being current.
  void LeaveDrive(char letter, const std::string& working_dir);
  int io_result_ = 0;
  std::array<long, 8> op_counts_{};  // by FileOp; [kAny] counts all
  bool fault_fired_ = false;
  FaultPlan fault_;
  std::array<DriveState, 26> drives_;
  char current_drive_ = 'C';
  long replace_serial_ = 0;
};

}  // namespace host
