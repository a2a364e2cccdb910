// A process killed at random moments while it rewrites the progress file
// leaves the old content or the new one, never a mix and never an empty file;
// the temporary files of killed writers go at the next start.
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

// A child that rewrites save.ini in `folder` without end. Returns once it has
// finished its first write, however long the machine takes to get it there,
// so that the kill that follows always meets a writer in its loop.
pid_t start_writer(const std::string& folder) {
  int done[2];
  if (pipe(done) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(done[0]);
    DirStore writer(folder);
    for (int i = 1;; ++i) {
      writer.write_atomic("save.ini", progress(i));
      if (i == 1 && write(done[1], "w", 1) != 1) _exit(1);
    }
  }
  close(done[1]);
  char c;
  if (child > 0 && read(done[0], &c, 1) != 1) {  // it died before its first write
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = -1;
  }
  close(done[0]);
  return child;
}

TEST(AtomicWrite, KilledWritersNeverLeaveATornFile) {
  testing::TempDir dir;
  DirStore store(dir.path());
  ASSERT_TRUE(store.write_atomic("save.ini", progress(0)));
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    pid_t child = start_writer(dir.path());
    ASSERT_GT(child, 0);
    // The moment of the kill is what varies, not whether the writer runs.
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

TEST(AtomicWrite, StaleTemporariesOfKilledWritersGoAtStart) {
  testing::TempDir dir;
  // A writer that still runs keeps its temporary file.
  pid_t alive = fork();
  ASSERT_GE(alive, 0);
  if (alive == 0) {
    pause();
    _exit(0);
  }
  // Killed right after a finished write: mostly in the middle of the next.
  for (int round = 0; round < 20; ++round) {
    pid_t child = start_writer(dir.path());
    ASSERT_GT(child, 0);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  // A few more that certainly died mid-write (no system has pids this high),
  // and unrelated files.
  for (pid_t gone : {99999999, 99999998}) dir.write("save.ini.tmp" + std::to_string(gone), "[SAVE]\n1=");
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
