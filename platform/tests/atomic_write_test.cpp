// A process killed at random moments while it rewrites the progress file
// leaves the old content or the new one, never a mix and never an empty file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/dir_store.h"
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
