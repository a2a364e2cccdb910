// A process killed at random moments while it rewrites the progress file
// leaves the old content or the new one, never a mix and never an empty file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "backends/common/dir_store.h"
#include "driver/temp_dir.h"
#include "platform/ini.h"

namespace zv {
namespace {

std::string progress(int n) {
  // Two contents of clearly different sizes, so a torn write would show.
  return format_ini({{"SAVE", {{"1", std::to_string(n)}, {"2", std::string(n % 2 ? 3000 : 10, '7')}, {"3", "Ann"}}}});
}

TEST(AtomicWrite, KilledWritersNeverLeaveATornFile) {
  TempDir dir;
  DirStore store(dir.path());
  ASSERT_TRUE(store.write_atomic("save.ini", progress(0)));
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DirStore writer(dir.path());
      for (int i = 1;; ++i) writer.write_atomic("save.ini", progress(i));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    auto text = store.read("save.ini");
    ASSERT_TRUE(text.has_value());
    IniData d = parse_ini(*text);
    ASSERT_TRUE(d.count("SAVE")) << "round " << round;
    ASSERT_EQ(*text, progress(std::stoi(d["SAVE"]["1"]))) << "round " << round;
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(AtomicWrite, StaleTemporariesOfKilledWritersGoAtStart) {
  testing::TempDir dir;
  // A writer that still runs keeps its temporary file.
  pid_t alive = fork();
  ASSERT_GE(alive, 0);
  if (alive == 0) {
    pause();
    _exit(0);
  }
  for (int round = 0; round < 20; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DirStore writer(dir.path());
      for (int i = 1;; ++i) writer.write_atomic("save.ini", progress(i));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + round * 100));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  // A few more that certainly died mid-write, and unrelated files.
  for (pid_t gone : {999999, 999998}) dir.write("save.ini.tmp" + std::to_string(gone), "[SAVE]\n1=");
  dir.write("save.ini.tmp" + std::to_string(alive), "[SAVE]\n1=");
  dir.write("notes.tmp", "mine");
  dir.write("save.ini.tmpx", "mine");
  const std::string saved = dir.read("save.ini");
  DirStore store(dir.path());
  store.remove_stale_temporaries();
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  const std::vector<std::string> expected = {"notes.tmp", "save.ini", "save.ini.tmp" + std::to_string(alive),
                                             "save.ini.tmpx"};
  EXPECT_EQ(left, expected);
  EXPECT_EQ(dir.read("save.ini"), saved);
  kill(alive, SIGKILL);
  waitpid(alive, nullptr, 0);
}

}  // namespace
}  // namespace zv
