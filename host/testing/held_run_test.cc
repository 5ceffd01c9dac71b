#include "host/testing/held_run.h"

#include <gtest/gtest.h>

#include <atomic>

#include "host/dos/dos.h"
#include "host/dos/file_locks.h"
#include "host/testing/scratch_dir.h"

namespace host::testing {
namespace {

// A run that takes one lock, held at its first: let go by Release, or by the hold's end when the
// test returns early (an assertion that failed); a hold at a step the run never takes lets it end.
TEST(HeldRun, TheRunGoesOnWhenReleasedOrWhenTheHoldEnds) {
  ScratchDir dir({.working_directory = true});
  dir.Write("F", "file");
  const struct {
    const char* what;
    long step;
    bool reached;
    bool released;
  } cases[] = {
      {"released", 1, true, true},
      {"left to the end of the hold", 1, true, false},
      {"a step the run never takes", 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> locked = false;
    {
      HeldRun held(c.step, FileOp::kLock);
      held.Start([&] {
        Dos dos;
        dos.SetFaultPlan(held.plan());
        FileLock lock;
        locked = dos.Lock("F", lock);
      });
      EXPECT_EQ(held.Reached(c.reached ? 10000 : 300), c.reached);
      if (c.reached) {
        EXPECT_FALSE(locked) << "held before the lock is taken";
      }
      if (c.released) {
        EXPECT_TRUE(held.Release());
      }
    }
    EXPECT_TRUE(locked);
  }
}

}  // namespace
}  // namespace host::testing
