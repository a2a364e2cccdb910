// The libcurl client against HTTPS servers on loopback, each with a
// certificate this test makes: replies arrive as events; an untrusted
// certificate, a plain-HTTP address or a server that never answers end as
// failed replies without a body.
#include "backends/curl/curl_http.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <curl/curl.h>
#include <httplib.h>

#include "backends/headless/sim.h"
#include "backends/headless/test_support.h"

namespace zv {
namespace {

using testing::TempDir;

// Time-outs for requests that must succeed: a busy machine may take long,
// and only a failing run waits them out.
constexpr double kPatient = 30;

// A self-signed certificate for localhost and 127.0.0.1, made with the openssl tool.
struct Certificate {
  // Paths of the PEM files, not their contents.
  std::string cert, key;
};

// The openssl tool writes both files into dir, so they last only as long as that folder. The
// certificate signs itself, and a client accepts it when given this same file as its CA.
Certificate make_certificate(const TempDir& dir, const std::string& name) {
  Certificate c{dir.file(name + ".pem"), dir.file(name + "-key.pem")};
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=localhost"
      " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " + c.key + " -out " + c.cert +
      " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make " + name);
  return c;
}

// Runs a fresh HTTPS server for each test on its own thread, with certificates shared by the whole
// suite. The handlers run on the server's threads and leave what they saw in the fixture's fields.
// exchange() takes one request the whole way, from Runtime::http_post through a new CurlHttp to a
// behaviour's on_http_reply.
class CurlHttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    served_ = new Certificate(make_certificate(*dir_, "served"));
    // Made like the first but not used by the server, so trusting it must not help a client.
    stranger_ = new Certificate(make_certificate(*dir_, "stranger"));
  }
  static void TearDownTestSuite() {
    delete served_;
    delete stranger_;
    delete dir_;
  }

  void SetUp() override {
    server_ = std::make_unique<httplib::SSLServer>(served_->cert.c_str(), served_->key.c_str());
    ASSERT_TRUE(server_->is_valid());
    server_->Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++hits_;
      content_type_ = req.get_header_value("Content-Type");
      res.set_content("got " + req.body, "text/plain");
    });
    server_->Post("/never", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex_);
      ++hits_;
      // The wait lets go of mutex_ while it sleeps, so hits() still works during the request; only
      // TearDown() sets release_.
      released_.wait(lock, [this] { return release_; });
      res.set_content("too late", "text/plain");
    });
    // A leaderboard as a form-reading service sees it.
    server_->Post("/quelmira/addHiscore.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Read after httplib has decoded the form and joined in a fixed order, so one comparison
      // checks all four fields.
      submitted_ = req.get_param_value("id") + "|" + req.get_param_value("value") + "|" +
                   req.get_param_value("name") + "|" + req.get_param_value("hash");
      res.set_content("", "text/plain");
    });
    server_->Post("/quelmira/ShowHiscore.php", [](const httplib::Request&, httplib::Response& res) {
      // Entries are split by ,,, and fields by ___; the last field is in seconds, so 305 shows as
      // 05:05 and 412 as 06:52.
      res.set_content("3___Ann___305,,,9___Bob___412\n", "text/plain");
    });
    // A busy service that asks to be tried again later.
    server_->Post("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "90");
      res.set_content("slow down", "text/plain");
    });
    // Replies of a given size, whole or chunked without an end in sight.
    server_->Post("/sized", [](const httplib::Request& req, httplib::Response& res) {
      // n comes from the query string of the URL; the body is still the default a=1.
      res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
    });
    server_->Post("/endless", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        const std::string chunk(4096, 'x');
        // write() turns false once the client has hung up, which ends the stream.
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // The system picks a free port, so parallel runs do not collide, and binding before the thread
    // starts makes port_ known to url().
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
  }

  void TearDown() override {
    {
      // The flag is set and the lock dropped before stop() and join(): a /never handler that still
      // waits would keep the server thread from ending, and it needs mutex_ to wake.
      std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_->stop();
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "https://localhost:" + std::to_string(port_) + path;
  }
  int hits() {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_;
  }

  // Sends one request and waits for its reply, handed out by the runtime's
  // next frame like every reply.
  HttpReply exchange(CurlSettings settings, const std::string& to, const std::string& body = "a=1") {
    // Declared before the runtime that is given its address, so it is destroyed after it.
    CurlHttp client(std::move(settings));
    Runtime rt(Services{nullptr, nullptr, nullptr, &client, nullptr, nullptr}, Catalogue{});
    std::vector<HttpReply> replies;
    struct Listener : Behaviour {
      std::vector<HttpReply>* out;
      explicit Listener(std::vector<HttpReply>* o) : out(o) {}
      void on_http_reply(Object&, const HttpReply& r) override { out->push_back(r); }
    };
    rt.add_kind({"listener", "", 0, true, [&] { return std::make_unique<Listener>(&replies); }});
    rt.add_screen({"listen", {{"listener", 0, 0, ""}}});
    rt.start("listen");
    const int id = rt.http_post(to, body, "application/x-www-form-urlencoded");
    // Returns only when the request has ended, by reply, failure or time-out, so the single frame
    // below is enough to hand it out.
    client.finish_all(rt);
    EXPECT_EQ(client.in_flight(), 0u);
    EXPECT_TRUE(replies.empty()) << "replies wait for the next frame";
    rt.run_frame();
    EXPECT_EQ(replies.size(), 1u);
    // EXPECT_EQ does not stop the function, so an empty list must be caught before replies[0].
    if (replies.empty()) return {};
    EXPECT_EQ(replies[0].id, id);
    return replies[0];
  }

  static TempDir* dir_;
  static Certificate* served_;
  static Certificate* stranger_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  // Held by the handlers while they touch the flag, the counter and the strings below.
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  int hits_ = 0;
  std::string content_type_;
  std::string submitted_;
};

TempDir* CurlHttpTest::dir_ = nullptr;
Certificate* CurlHttpTest::served_ = nullptr;
Certificate* CurlHttpTest::stranger_ = nullptr;

TEST_F(CurlHttpTest, AReplyArrivesAsAnEvent) {
  const HttpReply reply = exchange({served_->cert, kPatient, kPatient}, url("/echo"), "id=_7&hash=4817");
  // status is libcurl's result and http_status the server's answer, so the 404 below still has
  // status 0.
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.http_status, 200);
  EXPECT_EQ(reply.body, "got id=_7&hash=4817");
  EXPECT_EQ(content_type_, "application/x-www-form-urlencoded");
  const HttpReply missing = exchange({served_->cert, kPatient, kPatient}, url("/nothing-here"));
  EXPECT_EQ(missing.status, 0) << "the transfer itself completed";
  EXPECT_EQ(missing.http_status, 404);
  // The value a reply keeps when the server sent no Retry-After.
  EXPECT_EQ(missing.retry_after, -1);
  const HttpReply busy = exchange({served_->cert, 5, 5}, url("/busy"));
  EXPECT_EQ(busy.http_status, 429);
  EXPECT_EQ(busy.retry_after, 90);
}

TEST_F(CurlHttpTest, AnUntrustedServerGivesAFailedReplyAndNoBody) {
  struct Case {
    const char* what;
    std::string ca_file;
    std::string address;
    // The exact libcurl code expected, or 0 to ask only for some failure.
    int status;
  } cases[] = {
      {"a CA that did not sign it", stranger_->cert, url("/echo"), CURLE_PEER_FAILED_VERIFICATION},
      {"the system CAs only", "", url("/echo"), CURLE_PEER_FAILED_VERIFICATION},
      {"a name the certificate lacks", served_->cert,
       "https://127.0.0.2:" + std::to_string(port_) + "/echo", 0},
      {"plain HTTP", served_->cert, "http://127.0.0.1:" + std::to_string(port_) + "/echo",
       CURLE_UNSUPPORTED_PROTOCOL},
  };
  for (const Case& c : cases) {
    const HttpReply reply = exchange({c.ca_file, kPatient, kPatient}, c.address);
    EXPECT_NE(reply.status, 0) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(reply.status, c.status) << c.what;
    }
    EXPECT_EQ(reply.body, "") << c.what;
  }
  // An untrusted certificate is turned down during the TLS handshake, before the request is sent,
  // and the https-only setting refuses the plain address before connecting.
  EXPECT_EQ(hits(), 0) << "no request reached the server";
}

// With the cap at 65536, a reply of 65536 bytes passes and one of 65537 fails. The endless reply
// announces no length, so it shows that bytes are counted as they come: 16 chunks of 4096 fill the
// cap and the next byte ends the transfer with a write error, not a time-out.
TEST_F(CurlHttpTest, AReplyLongerThanTheCapIsAFailedRequest) {
  struct Case {
    const char* what;
    std::string path;
    bool taken;
  } cases[] = {
      {"exactly the cap", "/sized?n=" + std::to_string(kMaxReplyBody), true},
      {"one byte more", "/sized?n=" + std::to_string(kMaxReplyBody + 1), false},
      {"10 MB", "/sized?n=10000000", false},
      {"an endless chunked reply", "/endless", false},
  };
  for (const Case& c : cases) {
    const HttpReply reply = exchange({served_->cert, kPatient, kPatient}, url(c.path));
    EXPECT_EQ(reply.status, c.taken ? 0 : CURLE_WRITE_ERROR) << c.what;
    EXPECT_EQ(reply.body.size(), c.taken ? kMaxReplyBody : 0u) << c.what;
  }
}

TEST_F(CurlHttpTest, AServerThatNeverAnswersEndsAfterTheTimeOut) {
  // Only the limit on the whole request is short, 1 s. The hit counted below shows that the server
  // had the request, so it was the wait for its reply that ran out.
  const HttpReply reply = exchange({served_->cert, kPatient, 1}, url("/never"));
  EXPECT_EQ(reply.status, CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(reply.body, "");
  EXPECT_EQ(hits(), 1);
}

// Plays the whole path: the game's objects post their requests, Sim passes them through its
// recorder to this client, and the replies reach the objects in the frame after finish_all().
TEST_F(CurlHttpTest, TheLeaderboardObjectsTalkToARealService) {
  TempDir data;
  SimOptions options;
  options.data_dir = data.path();
  options.asset_dir = ZV_ASSET_DIR;
  options.seed = 3;
  options.udid = "0123456789abcdef0123456789abcdef";
  options.settings.service_url = "https://localhost:" + std::to_string(port_);
  options.settings.ca_file = served_->cert;
  auto client = std::make_unique<CurlHttp>(CurlSettings{served_->cert, kPatient, kPatient});
  // Sim takes over the client, so a plain pointer is kept for finish_all(); it is valid while sim
  // lives.
  CurlHttp* http = client.get();
  options.http = std::move(client);
  Sim sim(std::move(options));
  ASSERT_TRUE(sim.ok()) << sim.error();
  // Space, &, =, % and + each have a meaning in a form body, so the name arrives intact only if it
  // was escaped.
  sim.game().state().namelocal = "Tom & Jerry=1%+";
  sim.game().state().fintimer = 754;
  Runtime& rt = sim.runtime();
  testing::open_test_screen(rt, {{"object119sendhighscore", 0, 0, ""}, {"object119drawhighscore1", 25, 180, ""}});
  sim.step(3);  // the list request as the screen starts, the submit request 2 frames later
  http->finish_all(rt);
  sim.step(1);
  nlohmann::json list;
  const nlohmann::json state = nlohmann::json::parse(sim.state_json());
  for (const auto& o : state["instances"])
    if (o["kind"] == "object119drawhighscore1") list = o;
  EXPECT_EQ(list["loading"], 0);
  EXPECT_EQ(list["name_0"], "Ann");
  EXPECT_EQ(list["value_0"], "05:05");
  EXPECT_EQ(list["name_1"], "Bob");
  EXPECT_EQ(list["value_1"], "06:52");
  // The handler wrote submitted_ on a server thread.
  std::lock_guard<std::mutex> lock(mutex_);
  EXPECT_EQ(submitted_, "0123456789abcdef0123456789abcdef|754|Tom & Jerry=1%+|4817");
}

}  // namespace
}  // namespace zv
