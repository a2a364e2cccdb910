// A data file the player made a symbolic link (to keep it elsewhere, say
// in a synced folder) stays a link: writes and the reset go through it, and
// a loop of links is left alone.
#include "backends/common/dir_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "driver/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

TEST(DirStore, WritesThroughASymbolicLinkAndKeepsIt) {
  TempDir data, elsewhere;
  DirStore store(data.path());
  elsewhere.write("kept.ini", "old");
  fs::create_symlink(elsewhere.file("kept.ini"), data.file("save.ini"));
  fs::create_symlink("save.ini", data.file("chain.ini"));  // a link to the link, relative
  fs::create_symlink(elsewhere.file("not_yet.ini"), data.file("records.ini"));

  ASSERT_TRUE(store.write_atomic("chain.ini", "new"));
  EXPECT_EQ(elsewhere.read("kept.ini"), "new");
  ASSERT_TRUE(store.write_atomic("records.ini", "made"));
  EXPECT_EQ(elsewhere.read("not_yet.ini"), "made");
  EXPECT_TRUE(store.remove("save.ini"));
  EXPECT_FALSE(elsewhere.exists("kept.ini"));
  ASSERT_TRUE(store.write_atomic("save.ini", "again"));
  EXPECT_EQ(store.read("save.ini"), "again");
  for (const char* name : {"save.ini", "chain.ini", "records.ini"})
    EXPECT_TRUE(fs::is_symlink(data.file(name))) << name;
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), {}), 2) << "no temporary left";

  fs::create_symlink("loop_b.ini", data.file("loop_a.ini"));
  fs::create_symlink("loop_a.ini", data.file("loop_b.ini"));
  EXPECT_FALSE(store.write_atomic("loop_a.ini", "x"));
  EXPECT_FALSE(store.remove("loop_a.ini"));
  EXPECT_TRUE(fs::is_symlink(data.file("loop_a.ini")));
}

}  // namespace
}  // namespace zv
