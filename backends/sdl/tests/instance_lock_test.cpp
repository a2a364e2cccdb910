// One game per data folder: a second lock on a held folder sees the first,
// a lock let go is free again, and a folder without one is no obstacle.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "backends/headless/test_support.h"
#include "backends/sdl/instance_lock.h"

namespace zv::sdl {
namespace {

TEST(InstanceLock, OneGameAFolder) {
  testing::TempDir data, other;
  std::optional<InstanceLock> first(data.path());
  EXPECT_FALSE(first->held_elsewhere());
  EXPECT_TRUE(InstanceLock(data.path()).held_elsewhere()) << "a second game on the folder";
  EXPECT_FALSE(InstanceLock(other.path()).held_elsewhere()) << "another folder is free";
  first.reset();
  EXPECT_FALSE(InstanceLock(data.path()).held_elsewhere()) << "let go when the first game ends";
}

TEST(InstanceLock, AFolderWithoutALockFileIsNoObstacle) {
  EXPECT_FALSE(InstanceLock("").held_elsewhere());
  EXPECT_FALSE(InstanceLock("/nonexistent/zorvanta").held_elsewhere());
  testing::TempDir data;
  data.write(kLockFile, "");
  ASSERT_EQ(chmod(data.path().c_str(), 0555), 0);
  std::optional<InstanceLock> first(data.path());  // a read-only folder with its lock file: still one game
  if (geteuid() != 0) EXPECT_TRUE(InstanceLock(data.path()).held_elsewhere());
  first.reset();
  chmod(data.path().c_str(), 0755);
}

}  // namespace
}  // namespace zv::sdl
