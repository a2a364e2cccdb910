// The real program and the signals an operator sends it: SIGHUP (reload)
// and SIGUSR1 (status) leave the request under way alone, SIGQUIT and
// SIGTERM stop it after answering it, promptly even beside a client that
// trickles header bytes; and a certificate that is a FIFO or an encrypted
// key ends the start with a message instead of hanging it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include "protocol/reply_format.h"
#include "server/tests/backends.h"
#include "server/tests/program_harness.h"
#include "server/store.h"
#include "server/tests/service_harness.h"

namespace zv::server::testing {
namespace {

using namespace std::chrono_literals;

const std::string kBody = "id=sig&value=42&name=Sig&hash=4817";

// Sends a submit's head, waits until the service asks for the body (the
// request is then surely under way), and sends the first half of it.
bool begin_submit(RawClient& c) {
  c.send_all("POST " + std::string(reply_format::kSubmitPath) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
             "Expect: 100-continue\r\nContent-Length: " + std::to_string(kBody.size()) + "\r\n\r\n");
  const bool asked = c.read_until("100 Continue\r\n\r\n", 1, kPatience).find("100 Continue") != std::string::npos;
  c.send_all(kBody.substr(0, kBody.size() / 2));
  return asked;
}
std::string end_submit(RawClient& c) {
  c.send_all(kBody.substr(kBody.size() / 2));
  return c.read_all();
}

// Once the listening socket is closed, the stop is under way.
bool stopped_listening(int port) {
  return eventually([port] { return !RawClient(port).connected(); });
}

// A certificate and key made with the openssl tool; the key encrypted on request.
void make_cert(const std::string& dir, bool encrypted_key = false) {
  std::string cmd = "cd '" + dir + "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -days 2 " +
                    "-subj /CN=localhost -keyout key.pem -out cert.pem " +
                    (encrypted_key ? "-passout pass:secret" : "-noenc") + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  chmod((dir + "/key.pem").c_str(), 0600);
}

class SignalsTest : public BackendTest {};

TEST_P(SignalsTest, HupAndUsr1LeaveTheRequestUnderWayAndQuitFinishesIt) {
  Program program(db_url, dir + "/service.log");
  ASSERT_NO_FATAL_FAILURE(program.start(0));
  RawClient first(program.port());
  ASSERT_TRUE(begin_submit(first));
  program.signal(SIGHUP);
  program.signal(SIGUSR1);
  EXPECT_TRUE(program.wait_for_log("no certificate to reload"));
  EXPECT_TRUE(program.wait_for_log("connections open: "));
  EXPECT_FALSE(program.wait_exit(0ms)) << "a signal ended the program";
  EXPECT_EQ(end_submit(first).rfind("HTTP/1.1 200", 0), 0u);

  RawClient second(program.port());
  ASSERT_TRUE(begin_submit(second));
  program.signal(SIGQUIT);
  EXPECT_TRUE(stopped_listening(program.port()));
  EXPECT_EQ(end_submit(second).rfind("HTTP/1.1 200", 0), 0u) << "the request under way was dropped";
  auto status = program.wait_exit(kPatience);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  std::string log = program.log_text();
  EXPECT_NE(log.find("no certificate to reload"), std::string::npos) << log;
  EXPECT_NE(log.find("connections open: "), std::string::npos) << log;
  EXPECT_NE(log.find("\nstopped\n"), std::string::npos) << log;
}

TEST_P(SignalsTest, SigtermAndSigintStopPromptlyBesideATricklingClient) {
  for (int sig : {SIGTERM, SIGINT}) {
    Program program(db_url, dir + "/service.log");
    // A stop that waited for the trickle would take its whole deadline.
    ASSERT_NO_FATAL_FAILURE(program.start(0, {"--request-timeout", std::to_string(4 * kPatience.count())}));
    RawClient trickle(program.port());
    trickle.send_all("POST " + std::string(reply_format::kSubmitPath) + " HTTP/1.1\r\n");
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::thread feeder([&] {
      while (!done && trickle.send_all("X")) {
        sent++;
        std::this_thread::sleep_for(50ms);
      }
    });
    ASSERT_TRUE(eventually([&] { return sent >= 3; }));
    program.signal(sig);
    auto status = program.wait_exit(kPatience);
    done = true;
    feeder.join();
    ASSERT_TRUE(status) << "still running " << kPatience.count() << " s after signal " << sig;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  }
}

TEST_P(SignalsTest, HupReloadsTheCertificate) {
  ASSERT_NO_FATAL_FAILURE(make_cert(dir));
  Program program(db_url, dir + "/service.log");
  ASSERT_NO_FATAL_FAILURE(program.start(0, {"--cert", dir + "/cert.pem", "--key", dir + "/key.pem"}));
  ASSERT_NO_FATAL_FAILURE(make_cert(dir));
  program.signal(SIGHUP);
  EXPECT_TRUE(program.wait_for_log("reloaded the certificate " + dir + "/cert.pem")) << program.log_text();
  EXPECT_FALSE(program.wait_exit(0ms));
}

TEST_P(SignalsTest, AFifoCertificateOrAnEncryptedKeyEndsTheStartWithAMessage) {
  ASSERT_NO_FATAL_FAILURE(make_cert(dir, true));
  const std::string fifo = dir + "/fifo.pem";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string cert, key, message;
  } cases[] = {
      {fifo, dir + "/key.pem", "the certificate " + fifo + " is not a regular file"},
      {dir + "/cert.pem", dir + "/key.pem", "the key " + dir + "/key.pem is encrypted"},
  };
  for (const Case& c : cases) {
    Program program(db_url, dir + "/service.log");
    ASSERT_NO_FATAL_FAILURE(program.spawn(0, {"--cert", c.cert, "--key", c.key}));
    auto status = program.wait_exit(kPatience);
    ASSERT_TRUE(status) << "hung at start: " << c.message;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
    EXPECT_NE(program.log_text().find(c.message), std::string::npos) << program.log_text();
  }
}

// A database that takes the connection and never answers holds the start
// up; SIGTERM still ends the program at once.
TEST_P(SignalsTest, SigtermEndsAStartThatWaitsForTheDatabase) {
  int mute = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(bind(mute, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(mute, 8), 0);  // never accepts, never answers
  ASSERT_EQ(getsockname(mute, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const std::string url = "postgresql://zv@127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/none?connect_timeout=60";
  Program program(url, dir + "/service.log");
  ASSERT_NO_FATAL_FAILURE(program.spawn(0, {}));
  pollfd knocked{mute, POLLIN, 0};  // the program's connection waits to be accepted
  EXPECT_EQ(poll(&knocked, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())), 1);
  EXPECT_FALSE(program.wait_exit(0ms)) << "the start did not wait";
  program.signal(SIGTERM);
  auto status = program.wait_exit(kPatience);
  close(mute);
  ASSERT_TRUE(status) << "SIGTERM did not end the start";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
}

// SIGTERM while submits keep arriving: each one is either answered 200 and
// stored, or not stored at all. Rounds of 16 clients on connections of
// their own, each sending one submit after another, the signal at a
// different moment in each.
TEST_P(SignalsTest, UnderSigtermASubmitIsAnsweredOrNotStored) {
  for (int round = 0; round < 8; ++round) {
    Program program(db_url, dir + "/service.log");
    ASSERT_NO_FATAL_FAILURE(program.start(0));
    const int port = program.port();
    std::atomic<int> sent{0};
    std::vector<std::vector<std::string>> answered(16);
    std::vector<std::thread> clients;
    for (int t = 0; t < 16; ++t) {
      clients.emplace_back([&, t] {
        RawClient c(port);
        for (int i = 0; c.connected(); ++i) {
          const std::string id = "r" + std::to_string(round) + "-" + std::to_string(t) + "-" + std::to_string(i);
          const std::string body = "id=" + id + "&value=5&name=T&hash=4817";
          if (!c.send_all("POST " + std::string(reply_format::kSubmitPath) + " HTTP/1.1\r\nHost: x\r\n" +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body))
            return;
          sent++;
          const std::string ok = "\r\n\r\nok\n";
          const std::string all = c.read_until(ok, i + 1, 5s);
          int oks = 0;
          for (std::size_t at = all.find(ok); at != std::string::npos; at = all.find(ok, at + 1)) oks++;
          if (oks < i + 1) return;  // closed unanswered: the service stops
          answered[t].push_back(id);
        }
      });
    }
    while (sent < 50 + 40 * round) std::this_thread::sleep_for(1ms);
    program.signal(SIGTERM);
    auto status = program.wait_exit(10s);
    for (auto& c : clients) c.join();
    ASSERT_TRUE(status);
    std::set<std::string> want;
    for (const auto& a : answered) want.insert(a.begin(), a.end());
    std::set<std::string> stored;
    for (const Entry& e : open_store(db_url)->all())
      if (e.device.rfind("r" + std::to_string(round) + "-", 0) == 0) stored.insert(e.device);
    EXPECT_EQ(stored, want) << "round " << round << ": stored and answered differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SignalsTest, ::testing::Values(Backend::Sqlite), backend_name);

}  // namespace
}  // namespace zv::server::testing
