#include "server/service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "protocol/daily_format.h"
#include "server/daily_endpoints.h"
#include "server/list_reply.h"
#include "server/rate_limiter.h"
#include "protocol/reply_format.h"
#include "server/request_check.h"

namespace zv::server {
namespace {

constexpr std::size_t kMaxBody = 4096;
constexpr int kBacklog = 512;
constexpr const char* kText = "text/plain; charset=utf-8";

// httplib's compiled-in listen backlog is 5, which drops the connections of
// a burst of clients for a second; this reaches the socket to widen it.
template <class Base>
class WideBacklog : public Base {
 public:
  using Base::Base;
  void widen_backlog() { ::listen(this->svr_sock_, kBacklog); }
};

// Route patterns are regular expressions; the paths hold dots.
std::string exact(std::string_view path) {
  std::string out = "^";
  for (char c : path) {
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out + "$";
}

// The path as the log shows it: no control characters can forge a line.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s.substr(0, 200)) {
    if (c < 0x20 || c >= 0x7F) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A database's message on one line (libpq's span several).
std::string one_line(const char* message) {
  std::string out;
  for (const char* p = message; *p; ++p) {
    bool space = static_cast<unsigned char>(*p) < 0x20 || *p == ' ';
    if (!space) {
      out += *p;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string reason_text(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 411: return "length required";
    case 413: return "body too large";
    case 422: return "unprocessable";
    case 429: return "too many requests";
    case 503: return "service unavailable";
    default: return "error";
  }
}

// When the current request began; set by the pre-routing handler, read by the
// logger, on the same worker thread.
thread_local std::optional<std::chrono::steady_clock::time_point> request_start;

}  // namespace

void log_to_stderr(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

struct Service::Impl {
  enum class State { Idle, Starting, Done };

  Settings settings;
  Store& store;
  LogSink log;
  CheckRules rules;
  RateLimiter submit_limit;
  RateLimiter list_limit;
  // The puzzle of the day: its own tables and endpoints, the same limits.
  std::unique_ptr<DailyStore> daily_store;
  DailyEndpoints daily;
  RateLimiter daily_submit_limit;
  RateLimiter daily_list_limit;
  std::unique_ptr<httplib::Server> server;
  std::function<void()> widen_backlog;
  ListenAddress address;

  std::mutex state_mutex;
  State state = State::Idle;
  bool stop_requested = false;

  Impl(const Settings& s, Store& st, LogSink l)
      : settings(s),
        store(st),
        log(std::move(l)),
        rules{s.client_value, s.name_length},
        submit_limit(s.submit_limit),
        list_limit(s.list_limit),
        daily_store(open_daily_store(s.db)),
        daily(rules, *daily_store),
        daily_submit_limit(s.submit_limit),
        daily_list_limit(s.list_limit) {
    parse_listen(settings.listen, address);
  }

  std::string client_address(const httplib::Request& req) const {
    if (settings.trust_forwarded_for && req.has_header("X-Forwarded-For")) {
      // The proxy appends the address it saw last.
      std::string chain = req.get_header_value("X-Forwarded-For");
      auto comma = chain.rfind(',');
      std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
      auto b = last.find_first_not_of(' ');
      if (b != std::string::npos) return last.substr(b, last.find_last_not_of(' ') - b + 1);
    }
    return req.remote_addr;
  }

  static void answer(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body.empty() ? body : body + "\n", kText);
  }

  void on_submit(const httplib::Request& req, httplib::Response& res) {
    if (!submit_limit.allow(client_address(req))) return answer(res, 429, reason_text(429));
    SubmitCheck check = check_submit(req.body, rules);
    if (check.status != 200) return answer(res, check.status, check.reason);
    try {
      store.submit(check.submission);
      answer(res, 200, "ok");
    } catch (const StoreError& e) {
      log("store error: " + one_line(e.what()));
      answer(res, 503, reason_text(503));
    }
  }

  void on_list(const httplib::Request& req, httplib::Response& res) {
    if (!list_limit.allow(client_address(req))) return answer(res, 429, reason_text(429));
    ListCheck check = check_list(req.body, rules);
    if (check.status != 200) return answer(res, check.status, check.reason);
    try {
      res.status = 200;
      res.set_content(format_list_reply(store.best(reply_format::kListSize)), kText);
    } catch (const StoreError& e) {
      log("store error: " + one_line(e.what()));
      answer(res, 503, reason_text(503));
    }
  }

  void on_daily(RateLimiter& limit, DailyReply (DailyEndpoints::*endpoint)(std::string_view),
                const httplib::Request& req, httplib::Response& res) {
    if (!limit.allow(client_address(req))) return answer(res, 429, reason_text(429));
    DailyReply reply = (daily.*endpoint)(req.body);
    if (!reply.log.empty()) log("store error: " + one_line(reply.log.c_str()));
    if (reply.status == 200) {
      res.status = 200;
      res.set_content(reply.body, kText);
    } else {
      answer(res, reply.status, reply.body);
    }
  }

  void on_health(httplib::Response& res) {
    try {
      store.ping();
      answer(res, 200, "ok");
    } catch (const StoreError& e) {
      log("store error: " + one_line(e.what()));
      answer(res, 503, reason_text(503));
    }
  }

  void on_log(const httplib::Request& req, const httplib::Response& res) {
    char took[32] = "-";
    if (request_start) {
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *request_start).count();
      std::snprintf(took, sizeof took, "%.2fms", ms);
      request_start.reset();
    }
    log(printable(req.method) + " " + printable(req.path) + " " + std::to_string(res.status) + " " + took);
  }

  void build() {
    if (settings.plain_http) {
      auto s = std::make_unique<WideBacklog<httplib::Server>>();
      widen_backlog = [p = s.get()] { p->widen_backlog(); };
      server = std::move(s);
    } else {
      auto s = std::make_unique<WideBacklog<httplib::SSLServer>>(settings.cert.c_str(), settings.key.c_str());
      widen_backlog = [p = s.get()] { p->widen_backlog(); };
      server = std::move(s);
    }
    httplib::Server& svr = *server;
    unsigned threads = settings.threads;
    svr.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    svr.set_payload_max_length(kMaxBody);
    svr.set_tcp_nodelay(true);
    svr.set_keep_alive_max_count(100);
    svr.set_keep_alive_timeout(2);
    if (!settings.allow_origin.empty())
      svr.set_default_headers({{"Access-Control-Allow-Origin", settings.allow_origin}});

    svr.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      request_start = std::chrono::steady_clock::now();
      // httplib does not hold a chunked body to the size limit; the game
      // always sends Content-Length, so a chunked body is refused unread.
      if (req.has_header("Transfer-Encoding")) {
        res.set_header("Connection", "close");
        answer(res, 411, reason_text(411));
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    svr.set_logger([this](const httplib::Request& req, const httplib::Response& res) { on_log(req, res); });
    svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (res.body.empty()) answer(res, res.status, reason_text(res.status));
    });
    svr.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      log("internal error");
      answer(res, 500, "internal error");
    });

    const std::string submit = exact(reply_format::kSubmitPath);
    const std::string list = exact(reply_format::kListPath);
    const std::string health = exact("/healthz");
    svr.Post(submit, [this](const httplib::Request& q, httplib::Response& r) { on_submit(q, r); });
    svr.Post(list, [this](const httplib::Request& q, httplib::Response& r) { on_list(q, r); });
    svr.Get(health, [this](const httplib::Request&, httplib::Response& r) { on_health(r); });
    const std::string daily_submit = exact(daily_format::kSubmitPath);
    const std::string daily_list = exact(daily_format::kListPath);
    svr.Post(daily_submit, [this](const httplib::Request& q, httplib::Response& r) {
      on_daily(daily_submit_limit, &DailyEndpoints::submit, q, r);
    });
    svr.Post(daily_list, [this](const httplib::Request& q, httplib::Response& r) {
      on_daily(daily_list_limit, &DailyEndpoints::list, q, r);
    });

    auto post_only = [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Allow", "POST");
      answer(res, 405, reason_text(405));
    };
    auto get_only = [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Allow", "GET");
      answer(res, 405, reason_text(405));
    };
    for (const std::string& p : {submit, list, daily_submit, daily_list}) {
      svr.Get(p, post_only).Put(p, post_only).Patch(p, post_only).Delete(p, post_only).Options(p, post_only);
    }
    svr.Post(health, get_only).Put(health, get_only).Patch(health, get_only).Delete(health, get_only);
  }
};

Service::Service(const Settings& settings, Store& store, LogSink log)
    : impl_(std::make_unique<Impl>(settings, store, std::move(log))) {
  impl_->build();
}

Service::~Service() = default;

std::string Service::bind() {
  Impl& m = *impl_;
  if (!m.server->is_valid()) return "cannot load the certificate " + m.settings.cert + " and key " + m.settings.key;
  ListenAddress& a = m.address;
  if (a.host.empty()) return "bad listen address " + m.settings.listen;
  if (a.port == 0) {
    int port = m.server->bind_to_any_port(a.host);
    if (port <= 0) return "cannot listen on " + m.settings.listen;
    a.port = port;
  } else if (!m.server->bind_to_port(a.host, a.port)) {
    return "cannot listen on " + m.settings.listen;
  }
  m.widen_backlog();
  return "";
}

int Service::port() const { return impl_->address.port; }

std::string Service::url() const {
  const ListenAddress& a = impl_->address;
  std::string host = a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host;
  return (impl_->settings.plain_http ? "http://" : "https://") + host + ":" + std::to_string(a.port);
}

void Service::run() {
  {
    std::lock_guard lock(impl_->state_mutex);
    if (impl_->stop_requested) return;
    impl_->state = Impl::State::Starting;
  }
  impl_->server->listen_after_bind();
  std::lock_guard lock(impl_->state_mutex);
  impl_->state = Impl::State::Done;
}

void Service::stop() {
  std::unique_lock lock(impl_->state_mutex);
  impl_->stop_requested = true;
  // run() may be between its check and httplib's loop: wait until the loop
  // runs (stop() then ends it) or has already ended.
  while (impl_->state == Impl::State::Starting && !impl_->server->is_running()) {
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.lock();
  }
  if (impl_->state == Impl::State::Starting) impl_->server->stop();
}

}  // namespace zv::server
