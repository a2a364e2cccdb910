// The program finds its assets installed, in its build tree, and in a build
// tree moved elsewhere; and the data folder comes from the environment or,
// without HOME, from the user database.
#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "backends/headless/test_support.h"
#include "backends/sdl/asset_folder.h"
#include "backends/sdl/desktop_services.h"

namespace zv::sdl {
namespace {

namespace fs = std::filesystem;

void make_assets(const fs::path& folder) {
  fs::create_directories(folder);
  std::ofstream((folder / "sprites.txt").string()) << "";
}

TEST(AssetFolder, TheFirstFolderThatHoldsTheSpriteListWins) {
  testing::TempDir root;
  const fs::path r = root.path();
  struct Case {
    const char* name;
    std::vector<fs::path> present;
    fs::path program;
    fs::path expected;
  };
  const Case cases[] = {
      {"installed under games/", {r / "usr/share/zorvanta"}, r / "usr/games", r / "usr/share/zorvanta"},
      {"installed under bin/", {r / "opt/share/zorvanta"}, r / "opt/bin", r / "opt/share/zorvanta"},
      {"a moved build tree", {r / "moved/assets"}, r / "moved/build/default/platform/sdl", r / "moved/assets"},
      {"installed wins over the build tree", {r / "p/share/zorvanta", r / "p/assets"}, r / "p/bin",
       r / "p/share/zorvanta"},
      {"nothing beside the program: the build's own folder", {r / "built/assets"}, r / "elsewhere/bin",
       r / "built/assets"},
  };
  for (const Case& c : cases) {
    for (const fs::path& p : c.present) make_assets(p);
    const auto candidates = asset_folder_candidates(c.program.string(), "../../../../assets", (r / "built/assets").string());
    EXPECT_EQ(fs::path(find_asset_folder(candidates)), c.expected) << c.name;
    for (const fs::path& p : c.present) fs::remove_all(p);
  }
}

// Sets an environment variable for one scope and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, ComesFromTheEnvironmentOrTheUserDatabase) {
  testing::TempDir root;
  {
    EnvVar xdg("XDG_DATA_HOME", root.path().c_str());
    EXPECT_EQ(default_data_folder(), root.path() + "/zorvanta");
    EXPECT_TRUE(fs::is_directory(root.path() + "/zorvanta"));
  }
  {
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EnvVar home("HOME", root.path().c_str());
    EXPECT_EQ(default_data_folder(), root.path() + "/.local/share/zorvanta");
  }
  {
    // Without HOME the user's home comes from the user database, never the current folder.
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EnvVar home("HOME", nullptr);
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(data_folder_path(), std::string(pw->pw_dir) + "/.local/share/zorvanta");
  }
}

TEST(DataFolder, OnlyAFolderThatTakesFilesIsWritable) {
  testing::TempDir root;
  EXPECT_TRUE(folder_writable(root.path()));
  EXPECT_FALSE(folder_writable(""));
  EXPECT_FALSE(folder_writable(root.path() + "/missing"));
  root.write("plain", "x");
  EXPECT_FALSE(folder_writable(root.file("plain")));
}

}  // namespace
}  // namespace zv::sdl
