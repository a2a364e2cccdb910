// Backups while the service serves: the real program under a steady submit
// load, `backup --to` taken in the middle, the copy restored into a new
// database and served by a new instance, which must hold every submit that
// was acknowledged before the backup began. SQLite (PostgreSQL's pg_dump and
// pg_restore run in scripts/test.d/52-leaderboard-scale-out.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "protocol/reply_format.h"
#include "server/store.h"
#include "server/tests/program_harness.h"
#include "server/tests/service_harness.h"

namespace zv::server::testing {
namespace {

using namespace std::chrono_literals;

struct TempDir {
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "zv-backup-test-XXXXXX").string();
    if (mkdtemp(t.data())) path = t;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// Runs the program with these arguments; its exit status and its output.
int run(const std::string& args, std::string* output = nullptr) {
  std::string out_file = std::filesystem::temp_directory_path() / ("zv-backup-out-" + std::to_string(getpid()));
  int status = std::system((std::string(ZV_LEADERBOARD_BIN) + " " + args + " >" + out_file + " 2>&1").c_str());
  if (output) {
    std::ifstream in(out_file);
    std::stringstream ss;
    ss << in.rdbuf();
    *output = ss.str();
  }
  std::filesystem::remove(out_file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Backup, UnderSteadyLoadHoldsEverySubmitAcknowledgedBeforeIt) {
  TempDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  const std::string db = "sqlite:" + tmp.path + "/live.db", copy = tmp.path + "/backup.db";
  Program live(db, tmp.path + "/live.log");
  ASSERT_NO_FATAL_FAILURE(live.start(0));

  // Clients submit for new devices without pause; each acknowledged submit
  // is written down with the moment its 200 arrived.
  std::mutex mutex;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> acked;
  std::atomic<bool> stopping{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", live.port());
      client.set_keep_alive(true);
      client.set_read_timeout(10, 0);
      for (int i = 0; !stopping; ++i) {
        std::string device = "b" + std::to_string(c) + "-" + std::to_string(i);
        Reply r = post_form(client, std::string(reply_format::kSubmitPath),
                            "id=" + device + "&value=" + std::to_string(1000 + i) + "&name=B&hash=4817");
        if (r.status != 200) {
          failures++;
          continue;
        }
        std::lock_guard lock(mutex);
        acked.emplace_back(std::chrono::steady_clock::now(), device);
      }
    });
  }
  auto acked_count = [&] {
    std::lock_guard lock(mutex);
    return acked.size();
  };
  auto wait_for = [&](std::size_t n) {
    for (auto until = std::chrono::steady_clock::now() + 60s; acked_count() < n && std::chrono::steady_clock::now() < until;)
      std::this_thread::sleep_for(5ms);
  };
  wait_for(300);
  const auto began = std::chrono::steady_clock::now();
  std::string out;
  EXPECT_EQ(run("backup --to " + copy + " --db " + db, &out), 0) << out;
  const std::size_t after_backup = acked_count();
  wait_for(after_backup + 300);  // the load went on through it, and goes on after
  stopping = true;
  for (auto& t : clients) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(live.signal_and_wait(SIGTERM), 0);
  EXPECT_NE(out.find("backed up "), std::string::npos) << out;

  // A new instance on the restored copy.
  const std::string restored = "sqlite:" + tmp.path + "/restored.db";
  ASSERT_EQ(run("restore --from " + copy + " --db " + restored, &out), 0) << out;
  Program again(restored, tmp.path + "/restored.log");
  ASSERT_NO_FATAL_FAILURE(again.start(0));
  std::set<std::string> devices;
  for (const Entry& e : open_store(restored)->all()) devices.insert(e.device);
  std::size_t before = 0, missing = 0;
  for (const auto& [at, device] : acked) {
    if (at >= began) continue;
    before++;
    if (!devices.count(device)) missing++;
  }
  EXPECT_GE(before, 300u);
  EXPECT_EQ(missing, 0u) << "of " << before << " acknowledged before the backup";
  EXPECT_LT(devices.size(), acked.size());  // a copy of one moment, not of the end
  httplib::Client client("127.0.0.1", again.port());
  Reply list = post_form(client, std::string(reply_format::kListPath), "id=x&hash=4817");
  EXPECT_EQ(list.status, 200);
  EXPECT_NE(list.body.find("___B___1000,,,"), std::string::npos) << list.body;  // the first submits rank best
  EXPECT_EQ(again.signal_and_wait(SIGTERM), 0);

  // Only into an empty database; a file that is no backup is refused.
  EXPECT_EQ(run("restore --from " + copy + " --db " + restored, &out), 1);
  EXPECT_NE(out.find("already holds entries"), std::string::npos) << out;
  std::ofstream(tmp.path + "/junk.db") << "not a database";
  EXPECT_EQ(run("restore --from " + tmp.path + "/junk.db --db sqlite:" + tmp.path + "/other.db", &out), 1);
  EXPECT_EQ(run("backup --to " + copy + " --db postgresql://nobody@127.0.0.1:1/none", &out), 2);
  EXPECT_NE(out.find("pg_dump"), std::string::npos) << out;
  EXPECT_EQ(run("backup --db " + db, &out), 2);
}

}  // namespace
}  // namespace zv::server::testing
