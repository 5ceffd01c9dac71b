// Telling the shares whose locks stay on this machine from those whose locks reach the others,
// by the mount table's lines as the kernel writes them.
#include "host/dos/file_locks.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

constexpr long kFuse = 0x65735546;
constexpr long kNfs = 0x6969;
constexpr long kCifs = static_cast<long>(0xFF534D42);
constexpr long kExt4 = 0xEF53;

// One line of /proc/self/mountinfo for device 0:55 of the given type and options.
std::string Line(const std::string& type, const std::string& source,
                 const std::string& super_options) {
  return "412 29 0:55 / /mnt/share rw,relatime shared:201 - " + type + " " + source + " " +
         super_options;
}

TEST(MountOptions, TheMountOfADeviceIsFoundWithItsOptions) {
  const std::string table = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw,errors=remount-ro\n" +
                            Line("nfs", "server:/labels", "rw,vers=3,nolock,addr=10.0.0.2") + "\n";
  MountInfo m;
  ASSERT_TRUE(FindMount(table, 0, 55, m));
  EXPECT_EQ(m.fs_type, "nfs");
  EXPECT_EQ(m.options, "rw,relatime,rw,vers=3,nolock,addr=10.0.0.2");
  ASSERT_TRUE(FindMount(table, 8, 1, m));
  EXPECT_EQ(m.fs_type, "ext4");
  EXPECT_FALSE(FindMount(table, 0, 5, m)) << "0:5 is no 0:55";
  EXPECT_FALSE(FindMount("garbage\n\n412 29 0:55 / /x rw\n", 0, 55, m));
}

TEST(MountOptions, LocksStayHereOnFuseNfsWithoutLockingAndCifsWithoutByteRangeLocks) {
  struct Case {
    long magic;
    std::string type;
    std::string options;
    bool stay;
  };
  const Case cases[] = {
      {kFuse, "fuse.sshfs", "rw,user_id=0,group_id=0", true},
      {kFuse, "fuseblk", "rw", true},
      {kNfs, "nfs", "rw,vers=3,nolock,proto=tcp", true},
      {kNfs, "nfs4", "rw,vers=4.2,local_lock=posix,addr=10.0.0.2", true},
      {kNfs, "nfs4", "rw,vers=4.2,local_lock=all", true},
      // Only flock() locks stay here; the record locks the suite takes reach the server.
      {kNfs, "nfs4", "rw,vers=4.2,local_lock=flock", false},
      {kNfs, "nfs4", "rw,vers=4.2,local_lock=none,addr=10.0.0.2", false},
      {kNfs, "nfs", "rw,vers=3,lock", false},
      {kNfs, "nfs", "rw,vers=3,nolockd", false},
      {kCifs, "cifs", "rw,vers=3.1.1,nobrl,uid=0", true},
      {kCifs, "cifs", "rw,vers=3.1.1,uid=0,nobrl", true},
      {kCifs, "smb3", "rw,vers=3.1.1,uid=0", false},
      {kExt4, "ext4", "rw,nolock", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.options);
    MountInfo m;
    ASSERT_TRUE(FindMount(Line(c.type, "server:/share", c.options), 0, 55, m));
    EXPECT_EQ(LocksStayHere(c.magic, m), c.stay);
  }
}

}  // namespace
}  // namespace host
