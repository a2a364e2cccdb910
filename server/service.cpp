#include "server/service.h"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

#include "protocol/reply_format.h"
#include "server/admin_server.h"
#include "server/client_address.h"
#include "server/connection.h"
#include "server/cores.h"
#include "server/memory_trim.h"
#include "server/reply.h"
#include "server/thread_signals.h"
#include "server/tls_setup.h"

namespace zv::server {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr int kBacklog = 4096;

constexpr unsigned kSpareFiles = 64;  // the database, the log, the listening socket, ...

// Every connection is a file descriptor: takes the hard limit and returns
// how many connections fit in it.
unsigned raise_open_files_limit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0) return ~0u;
  if (r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
    getrlimit(RLIMIT_NOFILE, &r);
  }
  if (r.rlim_cur == RLIM_INFINITY || r.rlim_cur > ~0u) return ~0u;
  return r.rlim_cur > kSpareFiles ? static_cast<unsigned>(r.rlim_cur) - kSpareFiles : 1;
}

constexpr auto kLogPause = std::chrono::milliseconds(2);

// Lines wait in memory for the writer thread, which writes them out in as few
// writes as it can; so logging costs a request no system call.
class StderrLog {
 public:
  StderrLog() : thread_(helper_thread([this] { loop(); })) {}
  ~StderrLog() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void add(const std::string& line) {
    std::lock_guard lock(mutex_);
    bool was_empty = pending_.empty();
    pending_ += line;
    pending_ += '\n';
    if (was_empty) wake_.notify_all();
  }

  void flush() {
    std::unique_lock lock(mutex_);
    flushed_.wait(lock, [this] { return pending_.empty() && !writing_; });
  }

 private:
  void loop() {
    std::string out;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !pending_.empty() || stopping_; });
      if (pending_.empty()) return;
      out.swap(pending_);
      writing_ = true;
      lock.unlock();
      for (std::size_t done = 0; done < out.size();) {
        ssize_t n = ::write(2, out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      out.clear();
      // A pause gathers the next lines into one write: under load the
      // thread wakes a few hundred times a second, not once per request.
      std::this_thread::sleep_for(kLogPause);
      lock.lock();
      writing_ = false;
      flushed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, flushed_;
  std::string pending_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

StderrLog& stderr_log() {
  static StderrLog log;
  return log;
}

constexpr auto kSweepInterval = std::chrono::milliseconds(200);

// One thread's share of the connections.
struct Worker {
  std::unordered_set<ConnectionBase*> connections;  // only touched on this worker's thread
  asio::io_context context{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keep_running;
  asio::steady_timer sweep_timer{context};

  // Closes the connections past their deadline, a few times a second, until
  // the service stops and the last connection has gone.
  void sweep(const std::atomic<bool>& stopping) {
    sweep_timer.expires_after(kSweepInterval);
    sweep_timer.async_wait([this, &stopping](boost::system::error_code ec) {
      if (ec) return;
      auto now = std::chrono::steady_clock::now();
      std::vector<ConnectionBase*> open(connections.begin(), connections.end());
      for (ConnectionBase* c : open) {
        if (connections.count(c)) c->on_sweep(now);
      }
      if (!stopping || !connections.empty()) sweep(stopping);
    });
  }
};

}  // namespace

void log_to_stderr(const std::string& line) { stderr_log().add(line); }
void flush_log() { stderr_log().flush(); }

struct Service::Impl {
  Core core;
  std::vector<std::unique_ptr<Worker>> workers;
  std::optional<tcp::acceptor> acceptor;
  std::optional<asio::steady_timer> accept_retry;
  std::size_t next_worker = 0;
  ListenAddress address;
  unsigned max_connections;  // the setting, or less when the open files limit is lower
  std::chrono::steady_clock::time_point last_refusal_log{}, last_address_refusal_log{};

  std::mutex state_mutex;
  bool stop_requested = false;
  MemoryTrim trim{[this] { return core.open_connections.load(); }};

  std::unique_ptr<AdminServer> admin;  // when admin-listen is set

  Impl(const Settings& s, Store& st, LogSink l)
      : core(s, st, s.log_format == "json" ? json_log(std::move(l)) : std::move(l)),
        max_connections(s.max_connections) {
    parse_listen(s.listen, address);
    unsigned threads = s.threads ? s.threads : usable_cores();
    // The first worker only accepts. Each new socket's reactor state is
    // made on the accepting thread and kept by Asio for reuse once the
    // socket closes; were that thread serving connections too, those few
    // hundred bytes a socket would lie between its connections' memory, and
    // no page of it could be given back after a flood.
    for (unsigned i = 0; i <= threads; ++i) workers.push_back(std::make_unique<Worker>());
  }

  void accept() {
    Worker& target = *workers[1 + next_worker];
    next_worker = (next_worker + 1) % (workers.size() - 1);
    acceptor->async_accept(target.context, [this, &target](boost::system::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
      if (ec) {
        // Out of file descriptors, most likely: breathe, then go on.
        core.log("accept failed: " + ec.message());
        accept_retry->expires_after(std::chrono::milliseconds(50));
        accept_retry->async_wait([this](boost::system::error_code e) {
          if (!e && acceptor->is_open()) accept();
        });
        return;
      }
      std::string counted_as = per_address_key(socket);
      if (core.open_connections.load() >= static_cast<int>(max_connections)) {
        refuse(socket, "refusing connections: max-connections (" + std::to_string(max_connections) + ") are open",
               last_refusal_log);
      } else if (!counted_as.empty() &&
                 !core.connections_per_address.try_add(counted_as, core.settings.max_connections_per_address)) {
        refuse(socket,
               "refusing connections from " + counted_as + ": max-connections-per-address (" +
                   std::to_string(core.settings.max_connections_per_address) + ") are open from it",
               last_address_refusal_log);
      } else {
        core.open_connections++;
        asio::post(target.context, [this, &target, socket = std::move(socket), counted_as]() mutable {
          start_connection(core, target.connections, std::move(socket), std::move(counted_as));
        });
      }
      accept();
    });
  }

  // The key the per-address cap counts a new connection under; "" when it
  // is not counted (no cap, or every connection comes from a trusted proxy).
  std::string per_address_key(tcp::socket& socket) {
    if (core.settings.max_connections_per_address == 0 || core.settings.trust_forwarded_for) return "";
    boost::system::error_code ec;
    tcp::endpoint peer = socket.remote_endpoint(ec);
    return ec ? "" : address_key(peer.address());
  }

  // Past a cap: plain HTTP gets a reply that says so; TLS cannot without a
  // handshake, so it is closed. Logged at most once a second, before the
  // reply, as the requests are.
  void refuse(tcp::socket& socket, const std::string& why, std::chrono::steady_clock::time_point& last_log) {
    if (core.metrics) core.metrics->connection_refused();
    auto now = std::chrono::steady_clock::now();
    if (now - last_log >= std::chrono::seconds(1)) {
      last_log = now;
      core.log(why);
    }
    if (core.settings.plain_http) {
      static const std::string reply =
          build_reply(503, "too many connections\n", core.common_headers, "", true);
      boost::system::error_code ignored;
      socket.non_blocking(true, ignored);
      socket.write_some(asio::buffer(reply), ignored);
      socket.shutdown(tcp::socket::shutdown_send, ignored);
    }
  }

  void stop_all() {
    if (acceptor) {
      boost::system::error_code ignored;
      acceptor->close(ignored);
    }
    if (accept_retry) accept_retry->cancel();
  }
};

Service::Service(const Settings& settings, Store& store, LogSink log)
    : impl_(std::make_unique<Impl>(settings, store, std::move(log))) {}

Service::~Service() = default;

std::string Service::bind() {
  Impl& m = *impl_;
  if (!m.core.settings.plain_http) {
    TlsSetup tls = load_tls(m.core.settings.cert, m.core.settings.key);
    if (!tls.context) return tls.error;
    // OpenSSL writes to the sockets itself: a client gone away must not
    // raise SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    for (const std::string& w : tls.warnings) m.core.log(w);
    m.core.tls.store(std::move(tls.context));
  }
  ListenAddress& a = m.address;
  if (a.host.empty()) return "bad listen address " + m.core.settings.listen;
  unsigned fit = raise_open_files_limit();
  if (fit < m.max_connections) {
    m.max_connections = fit;
    m.core.log("warning: max-connections lowered to " + std::to_string(fit) + ", what the open files limit allows");
  }
  asio::io_context& ctx = m.workers[0]->context;
  boost::system::error_code ec;
  tcp::resolver resolver(ctx);
  auto found = resolver.resolve(a.host, std::to_string(a.port), tcp::resolver::passive | tcp::resolver::numeric_service,
                                ec);
  if (ec || found.empty()) return "cannot listen on " + m.core.settings.listen;
  tcp::endpoint endpoint = found.begin()->endpoint();
  tcp::acceptor acceptor(ctx);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(kBacklog, ec);
  if (ec) return "cannot listen on " + m.core.settings.listen;
  a.port = acceptor.local_endpoint().port();
  m.acceptor.emplace(std::move(acceptor));
  m.accept_retry.emplace(ctx);
  return bind_admin(m);
}

// The admin listener beside the game's: /metrics from the counts the
// service keeps, moderation through the same code as the commands.
std::string Service::bind_admin(Impl& m) {
  if (m.core.settings.admin_listen.empty()) return "";
  Core& core = m.core;
  AdminHooks hooks;
  hooks.metrics = core.metrics.get();
  hooks.gauges.open_connections = [&core] { return core.open_connections.load(); };
  hooks.gauges.max_connections = [&m] { return static_cast<std::int64_t>(m.max_connections); };
  hooks.gauges.list_cache_builds = [&core] { return core.list_cache.builds(); };
  hooks.moderation = &core.moderation;
  hooks.entries_changed = [&core] { core.list_cache.invalidate(); };
  hooks.bans_changed = [&core] { core.gate.reload(); };
  m.admin = std::make_unique<AdminServer>(core.settings.admin_listen, core.settings.admin_token_file,
                                          std::move(hooks), core.log);
  return m.admin->bind();
}

int Service::admin_port() const { return impl_->admin ? impl_->admin->port() : 0; }

std::string Service::reload_admin() { return impl_->admin ? impl_->admin->reload_tokens() : ""; }

int Service::port() const { return impl_->address.port; }

std::string Service::url() const {
  const ListenAddress& a = impl_->address;
  std::string host = a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host;
  return (impl_->core.settings.plain_http ? "http://" : "https://") + host + ":" + std::to_string(a.port);
}

void Service::run() {
  Impl& m = *impl_;
  {
    std::lock_guard lock(m.state_mutex);
    if (m.stop_requested || !m.acceptor) return;
    for (auto& w : m.workers) w->keep_running.emplace(w->context.get_executor());
  }
  // Builds the list reply before the first request wants it; a database
  // that fails here is asked again by the first list request.
  try {
    m.core.list_cache.refresh(m.core.store);
  } catch (const StoreError&) {
  }
  if (m.admin) m.admin->start();
  asio::post(m.workers[0]->context, [&m] { m.accept(); });
  for (auto& w : m.workers) asio::post(w->context, [&m, w = w.get()] { w->sweep(m.core.stopping); });
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < m.workers.size(); ++i) {
    threads.push_back(helper_thread([w = m.workers[i].get()] { w->context.run(); }));
  }
  m.workers[0]->context.run();
  for (auto& t : threads) t.join();
  if (m.admin) m.admin->stop();
  m.core.submit_queue.stop();
}

void Service::stop() {
  Impl& m = *impl_;
  std::lock_guard lock(m.state_mutex);
  if (m.stop_requested) return;
  m.stop_requested = true;
  m.core.stopping = true;
  asio::post(m.workers[0]->context, [&m] { m.stop_all(); });
  for (auto& w : m.workers) {
    asio::post(w->context, [w = w.get()] {
      // Copied: a connection may end, and leave the set, while it is told.
      std::vector<ConnectionBase*> open(w->connections.begin(), w->connections.end());
      for (ConnectionBase* c : open) {
        if (w->connections.count(c)) c->on_stop();
      }
      w->keep_running.reset();
    });
  }
}

std::string Service::reload_tls() {
  Core& core = impl_->core;
  if (core.settings.plain_http) return "plain HTTP: no certificate to reload";
  TlsSetup tls = load_tls(core.settings.cert, core.settings.key);
  if (!tls.context) return "kept the certificate in use: " + tls.error;
  for (const std::string& w : tls.warnings) core.log(w);
  core.tls.store(std::move(tls.context));
  return "reloaded the certificate " + core.settings.cert + " and key " + core.settings.key;
}

std::string Service::status_line() const {
  return "connections open: " + std::to_string(impl_->core.open_connections.load()) + " of at most " +
         std::to_string(impl_->max_connections);
}

}  // namespace zv::server
