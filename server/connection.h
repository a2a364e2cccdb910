#pragma once
// One client connection, plain or TLS: reads a request (head, then body)
// within the deadlines, answers it, and reads the next, so that pipelined
// requests are answered one by one in order. Lives on one worker thread of
// the service; a submit waits for the submit queue's commit there. Made by
// service.cpp through start_connection(); its thread's sweep (a few times a
// second) closes the connections past their deadline, which costs a request
// no timer of its own.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "protocol/daily_format.h"
#include "protocol/reply_format.h"
#include "model/daily.h"
#include "server/client_address.h"
#include "server/daily_check.h"
#include "server/core.h"
#include "server/post_group.h"
#include "server/request_parser.h"
#include "server/tls_socket.h"

namespace zv::server {

class ConnectionBase {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~ConnectionBase() = default;
  // Both on the connection's thread.
  virtual void on_stop() = 0;
  virtual void on_sweep(Clock::time_point now) = 0;  // closes it when past its deadline
};

using Connections = std::unordered_set<ConnectionBase*>;

// `counted_as`: the address key the per-address cap counted it under, or "".
void start_connection(Core& core, Connections& registry, boost::asio::ip::tcp::socket socket,
                      std::string counted_as);

namespace connection_detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using error_code = boost::system::error_code;
using Clock = std::chrono::steady_clock;
using tcp = asio::ip::tcp;

constexpr auto kStopGrace = std::chrono::seconds(2);
constexpr auto kHealthDeadline = std::chrono::seconds(2);
constexpr auto kDayDeadline = std::chrono::seconds(5);  // for a day being read from the database
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr int kLingerReads = 16;

inline bool is_parse_error(const error_code& ec) {
  return ec.category() == http::make_error_code(http::error::bad_target).category() &&
         ec != http::error::end_of_stream && ec != http::error::partial_message;
}

inline tcp::socket& socket_of(tcp::socket& s) { return s; }
inline tcp::socket& socket_of(TlsSocket& s) { return s.socket(); }

template <class Stream>
class Connection final : public ConnectionBase, public std::enable_shared_from_this<Connection<Stream>> {
 public:
  static constexpr bool kTls = std::is_same_v<Stream, TlsSocket>;

  Connection(Core& core, Connections& registry, tcp::socket socket, std::shared_ptr<asio::ssl::context> tls,
             std::string counted_as)
      : core_(core),
        registry_(registry),
        stream_(make_stream(std::move(socket), tls.get())),
        tls_(std::move(tls)),
        counted_as_(std::move(counted_as)) {
    registry_.insert(this);
    error_code ec;
    auto peer = lowest().remote_endpoint(ec);
    if (!ec) remote_ = address_key(peer.address());
  }

  static Stream make_stream(tcp::socket socket, asio::ssl::context* tls) {
    if constexpr (kTls) {
      return Stream(std::move(socket), tls->native_handle());
    } else {
      return socket;
    }
  }

  ~Connection() override {
    registry_.erase(this);
    core_.open_connections--;
    if (!counted_as_.empty()) core_.connections_per_address.remove(counted_as_);
  }

  void start() {
    if constexpr (kTls) {
      phase_ = Phase::Waiting;
      expires_after(timeout());
      stream_.async_handshake([self = this->shared_from_this()](error_code ec, std::size_t) {
        if (ec) return self->close_now();
        self->read_head();
      });
    } else {
      read_head();
    }
  }

  void on_stop() override {
    switch (phase_) {
      case Phase::Waiting:
        close_now();
        break;
      case Phase::Body:
        // The request is under way: its body has a little longer.
        deadline_ = std::min(deadline_, Clock::now() + kStopGrace);
        break;
      case Phase::Busy:
      case Phase::Closing:
        break;  // answered with "Connection: close", then closed
    }
  }

  void on_sweep(Clock::time_point now) override {
    if (now < deadline_) return;
    if (parked_) {
      // The check, or the day's read, did not end in time.
      parked_ = false;
      waiting_.reset();
      return answer(503, reason_text(503));
    }
    if (phase_ == Phase::Body) {
      // Says why before it closes; the read under way is given up.
      timed_out_ = true;
      error_code ignored;
      lowest().cancel(ignored);
      return refuse(408);
    }
    close_now();
  }

 private:
  // Waiting: for a request's head (or the TLS handshake); Body: for its body;
  // Busy: answering it; Closing: after the last reply.
  enum class Phase { Waiting, Body, Busy, Closing };

  tcp::socket& lowest() { return socket_of(stream_); }
  std::chrono::seconds timeout() const { return std::chrono::seconds(core_.settings.request_timeout); }
  void expires_after(Clock::duration d) { deadline_ = Clock::now() + d; }

  void read_head() {
    if (core_.stopping) return close_now();
    phase_ = Phase::Waiting;
    parser_.emplace();
    close_after_ = false;
    head_only_ = false;
    expires_after(timeout());
    if (buffer_.size() == 0) {
      // An idle connection holds no buffer and no read under way, only a
      // wait for its socket: the read, and its buffer, start with the bytes.
      buffer_.shrink_to_fit();
      auto next = [self = this->shared_from_this()](error_code ec) {
        if (ec) return self->close_now();  // closed by the sweep or the stop
        self->read_head_now();
      };
      if constexpr (kTls) {
        stream_.async_wait_readable(std::move(next));
      } else {
        lowest().async_wait(tcp::socket::wait_read, std::move(next));
      }
      return;
    }
    read_head_now();
  }

  void read_head_now() {
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](error_code ec, std::size_t) { self->on_head(ec); });
  }

  void on_head(error_code ec) {
    started_ = Clock::now();
    // Closed by the stop while the head came in: the request is not taken,
    // so nothing of it is stored without an answer.
    if (!lowest().is_open()) return close_now();
    if (ec) {
      if (ec == http::error::header_limit) return refuse(431);
      if (ec == http::error::body_limit) return refuse(413);
      if (is_parse_error(ec)) return refuse(400);
      return close_now();  // hung up, too slow, or stopped
    }
    // Chunked bodies are refused unread: the game always sends Content-Length.
    if (parser_->has_transfer_encoding) return refuse(411);
    if (parser_->is_done()) return dispatch();
    phase_ = Phase::Body;
    expires_after(timeout());
    if (parser_->expects_continue) {
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(stream_, asio::buffer(kContinue),
                        [self = this->shared_from_this()](error_code e, std::size_t) {
                          if (e) return self->close_now();
                          self->read_body();
                        });
      return;
    }
    read_body();
  }

  void read_body() {
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](error_code ec, std::size_t) {
      if (self->timed_out_) return;  // answered 408 already
      if (!self->lowest().is_open()) return self->close_now();
      if (ec) {
        if (is_parse_error(ec)) return self->refuse(400);
        return self->close_now();
      }
      self->dispatch();
    });
  }

  void dispatch() {
    phase_ = Phase::Busy;
    const std::string& path = parser_->path;
    const std::string& method = parser_->method;
    if (path == reply_format::kSubmitPath || path == reply_format::kListPath) {
      if (method != "POST") return answer(405, reason_text(405), "Allow: POST\r\n");
      return path == reply_format::kSubmitPath ? submit() : list();
    }
    if (path == daily_format::kSubmitPath || path == daily_format::kListPath || path == daily_format::kRunPath) {
      if (method != "POST") return answer(405, reason_text(405), "Allow: POST\r\n");
      return daily(path);
    }
    if (path == "/healthz") {
      if (method != "GET" && method != "HEAD") return answer(405, reason_text(405), "Allow: GET\r\n");
      head_only_ = method == "HEAD";
      return health();
    }
    answer(404, reason_text(404));
  }

  // The proxy appends the address it saw last; anything but a well-formed
  // address there counts as the proxy itself.
  std::string client_address() const {
    if (core_.settings.trust_forwarded_for && !parser_->forwarded_for.empty()) {
      if (auto a = forwarded_address(parser_->forwarded_for)) return address_key(*a);
    }
    return remote_;
  }

  void submit() {
    if (!core_.submit_limit.allow(client_address())) return answer(429, reason_text(429));
    SubmitCheck check = check_submit(parser_->body, core_.rules);
    if (check.status != 200) return answer(check.status, check.reason);
    if (auto refused = core_.gate.refuse(check.submission)) return answer(refused->status, refused->reason);
    // Keeps the thread's loop running until the commit's answer is sent; the
    // wait for the database is not the client's to be timed.
    waiting_.emplace(lowest().get_executor());
    deadline_ = Clock::time_point::max();
    core_.submit_queue.push(std::move(check.submission),
                            [self = this->shared_from_this(), ex = lowest().get_executor()](bool stored) mutable {
                              PostGroup::post_to(ex, [self = std::move(self), stored] {
                                self->waiting_.reset();
                                if (stored) return self->answer(200, "ok");
                                self->answer(503, reason_text(503));
                              });
                            });
  }

  void list() {
    if (!core_.list_limit.allow(client_address())) return answer(429, reason_text(429));
    ListCheck check = check_list(parser_->body, core_.rules);
    if (check.status != 200) return answer(check.status, check.reason);
    std::shared_ptr<const ListReply> reply = core_.list_cache.current();
    if (!reply) {
      try {
        reply = core_.list_cache.refresh(core_.store);
      } catch (const StoreError& e) {
        core_.log("store error: " + one_line(e.what()));
        return answer(503, reason_text(503));
      }
    }
    if (closing()) {
      owned_ = build_reply(200, reply->body, core_.common_headers, "", true);
      return send(owned_, 200);
    }
    list_reply_ = std::move(reply);  // sent from the cache itself
    send(list_reply_->response, 200);
  }

  // A daily list is answered here from the ranking in memory. A daily
  // submit is checked and its run replayed on the daily threads (in a
  // bounded queue: 503 when it is full or waited too long), stored through
  // the submit queue's group commit, and answered with the ranking here.
  void daily(const std::string& path) {
    const bool submit = path == daily_format::kSubmitPath, run = path == daily_format::kRunPath;
    RateLimiter& limit = submit ? core_.daily_submit_limit : run ? core_.daily_run_limit : core_.daily_list_limit;
    if (!limit.allow(client_address())) return answer(429, reason_text(429));
    if (run) return daily_run();
    if (!submit) {
      DailyListCheck check = check_daily_list(parser_->body, core_.rules);
      if (check.status != 200) return answer(check.status, check.reason);
      return daily_ranking(daily::format_date(check.date), check.device[0] == '_' ? std::string() : check.device);
    }
    auto ex = lowest().get_executor();
    waiting_.emplace(ex);
    deadline_ = Clock::time_point::max();  // the wait for the commit is not the client's to be timed
    auto answer_later = [self = this->shared_from_this(), ex](int status, std::string text) {
      PostGroup::post_to(ex, [self, status, text = std::move(text)] {
        self->waiting_.reset();
        self->answer(status, text);
      });
    };
    bool queued = core_.daily_work.post(
        [self = this->shared_from_this(), ex, answer_later, body = parser_->body] {
          DailyEndpoints::Verdict v = self->core_.daily.check(body);
          if (v.status != 200) return answer_later(v.status, v.reason);
          // The date is taken before the result moves into the queue: the order
          // in which a call's arguments are made is the compiler's to choose.
          std::string date = v.result.date;
          self->core_.submit_queue.push(std::move(v.result), [self, ex, answer_later, date = std::move(date),
                                                               asker = std::move(v.asker)](bool stored) {
            if (!stored) return answer_later(503, reason_text(503));
            PostGroup::post_to(ex, [self, date, asker] {
              self->waiting_.reset();
              self->daily_ranking(date, asker);
            });
          });
        },
        [answer_later] { answer_later(503, reason_text(503)); });
    if (!queued) {
      waiting_.reset();
      answer(503, reason_text(503));
    }
  }

  // A ranked result's run: found at its rank in the ranking in memory and
  // read by its key, on the daily threads (the same bounded queue).
  void daily_run() {
    auto ex = lowest().get_executor();
    waiting_.emplace(ex);
    deadline_ = Clock::time_point::max();
    auto self = this->shared_from_this();
    bool queued = core_.daily_work.post(
        [self, ex, body = parser_->body] {
          DailyReply reply = self->core_.daily_runs->reply(body, self->core_.rules);
          PostGroup::post_to(ex, [self, reply = std::move(reply)] {
            self->waiting_.reset();
            if (!reply.log.empty()) self->core_.log("store error: " + one_line(reply.log.c_str()));
            if (reply.status != 200) return self->answer(reply.status, reply.body);
            self->send_daily(reply.body);
          });
        },
        [self, ex] {
          PostGroup::post_to(ex, [self] {
            self->waiting_.reset();
            self->answer(503, reason_text(503));
          });
        });
    if (!queued) {
      waiting_.reset();
      answer(503, reason_text(503));
    }
  }

  // The day's ranking for the asker; when the day is still being read, the
  // request waits for it (kDayDeadline at most).
  void daily_ranking(const std::string& date, const std::string& asker) {
    if (std::optional<std::string> body = core_.rankings.reply(date, asker)) return send_daily(*body);
    auto ex = lowest().get_executor();
    waiting_.emplace(ex);
    parked_ = true;
    expires_after(kDayDeadline);
    bool waits = core_.rankings.when_ready(
        date, [self = this->shared_from_this(), ex, guard = asio::make_work_guard(ex), date, asker](bool read) {
          PostGroup::post_to(ex, [self, read, date, asker] {
            if (!self->parked_) return;
            self->parked_ = false;
            self->waiting_.reset();
            std::optional<std::string> body;
            if (read) body = self->core_.rankings.reply(date, asker);
            if (!body) return self->answer(503, reason_text(503));
            self->send_daily(*body);
          });
        });
    if (!waits) {
      parked_ = false;
      waiting_.reset();
      answer(503, reason_text(503));
    }
  }

  void send_daily(const std::string& body) {
    owned_ = build_reply(200, body, core_.common_headers, "", closing());
    send(owned_, 200);
  }

  // The check runs on a thread of its own; while one is under way the last
  // one's outcome answers, and the one that started it waits at most
  // kHealthDeadline.
  void health() {
    // The guard keeps this thread's loop, and so the connection's executor,
    // alive until the check has ended, even when the deadline answered first.
    auto ex = lowest().get_executor();
    bool started = core_.health.start([self = this->shared_from_this(), ex, guard = asio::make_work_guard(ex)](
                                          bool healthy) {
      PostGroup::post_to(ex, [self, healthy] {
        if (!self->parked_) return;
        self->parked_ = false;
        self->waiting_.reset();
        self->answer_health(healthy);
      });
    });
    if (!started) return answer_health(core_.health.last_healthy());
    waiting_.emplace(ex);
    parked_ = true;
    expires_after(kHealthDeadline);
  }

  void answer_health(bool healthy) { healthy ? answer(200, "ok") : answer(503, reason_text(503)); }

  bool closing() const { return close_after_ || core_.stopping || !parser_->keep_alive(); }

  // A reply with a text body: the text and a line feed, or nothing.
  void answer(int status, const std::string& text, std::string_view extra = "") {
    owned_ = build_reply(status, text.empty() ? text : text + "\n", core_.common_headers, extra, closing(),
                         head_only_);
    send(owned_, status);
  }

  // A request that cannot be read on: answered, then the connection closes.
  void refuse(int status) {
    phase_ = Phase::Busy;
    close_after_ = true;
    if (!parser_->got_some() && status == 400) return close_now();
    answer(status, reason_text(status));
  }

  void send(const std::string& bytes, int status) {
    bool close = closing();
    phase_ = close ? Phase::Closing : Phase::Busy;
    expires_after(timeout());  // a client that never reads
    // Logged before the reply goes out: a client that has its reply finds its
    // line in the log, after the lines of everything answered before it.
    log_request(status, bytes.size());
    asio::async_write(stream_, asio::buffer(bytes),
                      [self = this->shared_from_this(), close](error_code ec, std::size_t) {
                        self->list_reply_.reset();
                        if (ec) return self->close_now();
                        if (close) return self->linger();
                        self->read_head();
                      });
  }

  void log_request(int status, std::size_t bytes) {
    core_.request_log({parser_->method, parser_->path, client_address(), status, bytes,
                       std::chrono::duration<double>(Clock::now() - started_).count()});
  }

  // Closes after the last reply without cutting it off: TLS says goodbye;
  // plain TCP stops sending and reads what the client still sends, so that
  // its unread bytes do not turn the close into a reset that loses the reply.
  void linger() {
    phase_ = Phase::Closing;
    expires_after(kLingerTime);
    if constexpr (kTls) {
      // close_notify, then the same as plain TCP.
      stream_.async_shutdown([self = this->shared_from_this()](error_code, std::size_t) { self->stop_sending(); });
    } else {
      stop_sending();
    }
  }

  void stop_sending() {
    error_code ignored;
    lowest().shutdown(tcp::socket::shutdown_send, ignored);
    drain(0);
  }

  void drain(int reads) {
    static thread_local char scratch[4096];
    lowest().async_read_some(asio::buffer(scratch),
                             [self = this->shared_from_this(), reads](error_code ec, std::size_t) {
                               if (ec || reads >= kLingerReads) return self->close_now();
                               self->drain(reads + 1);
                             });
  }

  void close_now() {
    phase_ = Phase::Closing;
    deadline_ = Clock::time_point::max();
    error_code ignored;
    lowest().shutdown(tcp::socket::shutdown_both, ignored);
    lowest().close(ignored);
  }

  Core& core_;
  Connections& registry_;
  Stream stream_;
  std::shared_ptr<asio::ssl::context> tls_;  // kept alive for this connection
  const std::string counted_as_;
  std::string remote_;  // the peer's address key
  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  Phase phase_ = Phase::Waiting;
  bool close_after_ = false;
  bool head_only_ = false;
  bool parked_ = false;  // waiting for a callback that the sweep answers 503 past the deadline
  bool timed_out_ = false;  // the body's deadline passed: 408
  Clock::time_point started_{};
  std::string owned_;                              // the reply being sent, unless...
  std::shared_ptr<const ListReply> list_reply_;    // ...it is the cached list reply
  std::optional<asio::executor_work_guard<asio::any_io_executor>> waiting_;
  Clock::time_point deadline_ = Clock::time_point::max();
};

}  // namespace connection_detail

inline void start_connection(Core& core, Connections& registry, boost::asio::ip::tcp::socket socket,
                             std::string counted_as) {
  using namespace connection_detail;
  error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  if (core.settings.plain_http) {
    std::make_shared<Connection<tcp::socket>>(core, registry, std::move(socket), nullptr, std::move(counted_as))
        ->start();
  } else {
    std::make_shared<Connection<TlsSocket>>(core, registry, std::move(socket), core.tls.load(), std::move(counted_as))
        ->start();
  }
}

}  // namespace zv::server
