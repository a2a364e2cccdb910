/*
 * Serves an HTTP interface for moderating entries, daily results and bans, along with /metrics,
 * from one background thread. bind() loads the tokens and opens the port, start() queues the first
 * accept and launches the thread, and stop() ends both. Each accepted socket becomes a Session
 * that alternates between reading a request and writing its answer. A request passes through
 * handle(), which answers /metrics before the token check, then authorise(), then route(), which
 * calls the Moderation object and runs a hook after a successful change. The token set is shared
 * with reload_tokens() under a mutex.
 */
#include "server/admin_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <charconv>
#include <mutex>
#include <thread>

#include "server/admin_tokens.h"
#include "server/form.h"
#include "server/reply.h"
#include "server/request_log.h"
#include "server/settings.h"
#include "server/thread_signals.h"

namespace zv::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Set once per request before the read and not renewed for the write, so both share it. A
// kept-alive connection that sends nothing is closed after the same time.
constexpr auto kAdminTimeout = std::chrono::seconds(10);
// The refusal text in read_query spells this number out, so the two change together.
constexpr std::int64_t kMaxPage = 1000;

// text() and json() fill this by position, so the order of the fields matters.
struct Answer {
  http::status status = http::status::ok;
  std::string body;
  std::string content_type = "text/plain; charset=utf-8";
};

Answer text(int status, const std::string& t) { return {static_cast<http::status>(status), t + "\n"}; }
// The body must already be encoded JSON; only the line end is added.
Answer json(std::string body) { return {http::status::ok, std::move(body) + "\n", "application/json"}; }

// Accepts a piece only if all of it is a positive decimal number: "12" gives 12, while "", "12x",
// "+12", "0", "-3" and a number too large for 64 bits give nullopt.
std::optional<std::int64_t> to_id(std::string_view s) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v <= 0) return std::nullopt;
  return v;
}

// The path's pieces after /admin/: "entries/12/hide" -> {"entries", "12", "hide"}.
std::vector<std::string> pieces(std::string_view path) {
  // Empty pieces are dropped, so "entries//12/" gives {"entries", "12"} and an empty path gives no
  // pieces.
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    // The last piece has no slash after it; taking the end of the path instead moves at one past
    // the size, which ends the loop.
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > at) out.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return out;
}

// The page a list request asks for, or the reason it is refused.
std::optional<std::string> read_query(std::string_view query, EntryQuery& q) {
  // Parameters that are absent leave q at its defaults. After a refusal q may be half filled, so
  // callers must not use it.
  FormResult form = parse_form(query);
  if (!form.ok) return form.error;
  for (const FormField& f : form.fields) {
    if (f.key == "order") {
      if (f.value == "rank") q.order = EntryOrder::kRank;
      else if (f.value == "name") q.order = EntryOrder::kName;
      else return "order is rank or name";
    } else if (f.key == "name") {
      q.name_contains = f.value;
    } else if (f.key == "offset" || f.key == "limit") {
      std::int64_t v = 0;
      auto [end, ec] = std::from_chars(f.value.data(), f.value.data() + f.value.size(), v);
      // An empty value fails here as well, and "-1" parses but is refused by the sign test.
      if (ec != std::errc() || end != f.value.data() + f.value.size() || v < 0) return f.key + " must be a whole number";
      // An offset of 0 is the first page, but a limit of 0 is refused.
      if (f.key == "limit" && (v == 0 || v > kMaxPage)) return "limit is from 1 to 1000";
      (f.key == "offset" ? q.offset : q.limit) = v;
    } else {
      // A misspelt parameter is refused rather than ignored, so "ofset=20" does not quietly return
      // the first page.
      return "unknown parameter " + f.key;
    }
  }
  return std::nullopt;
}

// Gives bare members without braces, for the caller to place inside its own object. They repeat
// the values in force, defaults included.
std::string page_head(std::int64_t total, const EntryQuery& q) {
  return "\"total\":" + std::to_string(total) + ",\"offset\":" + std::to_string(q.offset) +
         ",\"limit\":" + std::to_string(q.limit) + ",\"order\":\"" + (q.order == EntryOrder::kRank ? "rank" : "name") +
         "\"";
}

// Checks the shape only, so "0000-99-99" passes. As nothing but digits and dashes gets through,
// route() can put the day into its JSON without escaping.
bool is_date(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

}  // namespace

struct AdminServer::Impl {
  std::string listen, token_file;
  AdminHooks hooks;
  LogSink log;
  // Only the thread from start() runs this context, so handlers never overlap and sessions need no
  // locks of their own. It is declared before the acceptor so that it outlives it.
  asio::io_context context{1};
  std::optional<tcp::acceptor> acceptor;
  std::thread thread;
  int port = 0;
  // Guards tokens, which the server thread reads while reload_tokens() may replace them from
  // another thread.
  std::mutex tokens_mutex;
  AdminTokens tokens;

  Impl(std::string l, std::string f, AdminHooks h, LogSink lg)
      : listen(std::move(l)), token_file(std::move(f)), hooks(std::move(h)), log(std::move(lg)) {}

  void accept() {
    acceptor->async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      // Closing the acceptor completes the waiting accept with an error; returning here ends the
      // chain instead of accepting on a closed socket.
      if (!acceptor->is_open()) return;
      // A failed accept loses that one connection only; the next accept is queued either way.
      if (!ec) std::make_shared<Session>(*this, std::move(socket))->read();
      accept();
    });
  }

  // One admin connection: requests in turn, each within kAdminTimeout.
  struct Session : std::enable_shared_from_this<Session> {
    // No list of sessions is kept: the handler of the pending read or write holds the shared
    // pointer, and the session is destroyed once no handler is left.
    Session(Impl& i, tcp::socket s) : impl(i), stream(std::move(s)) {}
    Impl& impl;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> response;

    void read() {
      // A parser handles a single message, so each request gets a new one. The buffer stays,
      // because it may already hold the start of the next request.
      parser.emplace();
      parser->header_limit(8192);
      // A header or body over its limit makes the read fail, and the connection is then closed
      // without an answer.
      parser->body_limit(4096);
      stream.expires_after(kAdminTimeout);
      http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->close();
        self->answer(self->parser->get());
      });
    }

    void answer(const http::request<http::string_body>& req) {
      std::string remote;
      // The peer may already be gone; the address then stays empty and the request is still
      // handled.
      boost::system::error_code ignored;
      auto peer = stream.socket().remote_endpoint(ignored);
      if (!ignored) remote = peer.address().to_string();
      Answer a = impl.handle(req, remote);
      // Kept in the session rather than in a local, because the asynchronous write uses it after
      // this function has returned.
      response = {};
      response.version(11);
      response.result(a.status);
      response.set(http::field::content_type, a.content_type);
      if (a.status == http::status::unauthorized) response.set(http::field::www_authenticate, "Bearer");
      response.body() = std::move(a.body);
      response.keep_alive(req.keep_alive());
      // Sets the content length from the body, so it must come after the body is in place.
      response.prepare_payload();
      http::async_write(stream, response, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec || !self->response.keep_alive()) return self->close();
        self->read();
      });
    }

    void close() {
      boost::system::error_code ignored;
      stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
      stream.close();
    }
  };

  // Who holds the token of this request; nullopt (and the answer) when none.
  std::optional<std::string> authorise(const http::request<http::string_body>& req, const std::string& remote,
                                       Answer& refusal) {
    std::string_view header = req[http::field::authorization];
    constexpr std::string_view kBearer = "Bearer ";
    // Held to the end of the function, so a reload cannot swap the tokens in the middle of a
    // comparison.
    std::lock_guard lock(tokens_mutex);
    // With no tokens loaded no header could succeed, so the answer is 403 and does not ask for a
    // token.
    if (tokens.tokens.empty()) {
      refusal = text(403, "the admin API has no tokens (admin-token-file)");
      return std::nullopt;
    }
    // The scheme must match exactly, capital B and single space included, and something must
    // follow it.
    if (header.size() > kBearer.size() && header.substr(0, kBearer.size()) == kBearer) {
      if (auto label = token_label(tokens, header.substr(kBearer.size()))) return label;
    }
    // The log line leaves out the query and the header's value. A header with another scheme is
    // logged as a wrong token.
    log("admin: refused " + printable(std::string(req.method_string())) + " " +
        printable(std::string(req.target().substr(0, req.target().find('?')))) + " from " + remote + ": " +
        (header.empty() ? "no token" : "a wrong token"));
    refusal = text(401, header.empty() ? "a bearer token is needed" : "wrong token");
    return std::nullopt;
  }

  Answer handle(const http::request<http::string_body>& req, const std::string& remote) {
    std::string_view target = req.target();
    // The target is split at its first '?' before decoding, so an encoded question mark in the
    // path does not start the query. "/admin/entries?limit=5" gives the path "/admin/entries" and
    // the query "limit=5".
    std::string path = decode_path(target.substr(0, target.find('?')));
    std::string_view query = target.find('?') == std::string_view::npos ? "" : target.substr(target.find('?') + 1);
    if (path == "/metrics") {
      if (req.method() != http::verb::get) return text(405, "method not allowed");
      if (!hooks.metrics) return text(404, "not found");
      return {http::status::ok, hooks.metrics->render(hooks.gauges), "text/plain; version=0.0.4; charset=utf-8"};
    }
    // rfind with position 0 tests for a prefix only.
    if (path.rfind("/admin/", 0) != 0) return text(404, "not found");
    Answer refusal;
    std::optional<std::string> who = authorise(req, remote, refusal);
    if (!who) return refusal;
    try {
      // 7 is the length of "/admin/". That path alone gives no pieces, and route() answers 404.
      return route(req.method(), pieces(std::string_view(path).substr(7)), query, req.body(), *who);
    } catch (const StoreError& e) {
      // The details go to the log, while the client sees only a general 503.
      log("store error: " + one_line(e.what()));
      return text(503, "service unavailable");
    }
  }

  Answer route(http::verb method, const std::vector<std::string>& p, std::string_view query,
               const std::string& body, const std::string& who) {
    // hooks.moderation must be set, as it is used here without a test.
    Moderation& m = *hooks.moderation;
    auto result = [](const ModerationResult& r) { return text(r.status, r.text); };
    // The hook runs only after a 200, on the server thread and before the answer is written, so a
    // slow hook holds up every admin connection.
    auto changed = [](const ModerationResult& r, const std::function<void()>& hook) {
      if (r.status == 200 && hook) hook();
      return text(r.status, r.text);
    };
    const std::size_t n = p.size();
    if (n >= 1 && p[0] == "entries") {
      if (n == 1) {
        if (method != http::verb::get) return text(405, "method not allowed");
        EntryQuery q;
        if (auto why = read_query(query, q)) return text(400, *why);
        std::int64_t total = 0;
        auto rows = m.store().entries(q, total);
        std::string out = "{" + page_head(total, q) + ",\"entries\":[";
        // A hidden entry is listed with a null rank in place of a number.
        for (std::size_t i = 0; i < rows.size(); ++i) {
          const ModeratedEntry& e = rows[i];
          out += (i ? "," : "") + std::string("{\"id\":") + std::to_string(e.id) + ",\"rank\":" +
                 (e.hidden ? std::string("null") : std::to_string(e.rank)) + ",\"name\":" + json_string(e.name) +
                 ",\"device\":" + json_string(e.device) + ",\"seconds\":" + std::to_string(e.seconds) +
                 ",\"hidden\":" + (e.hidden ? "true" : "false") + "}";
        }
        return json(out + "]}");
      }
      auto id = to_id(p[1]);
      if (!id) return text(404, "not found");
      if (n == 2 && method == http::verb::delete_) return changed(m.remove(*id, who), hooks.entries_changed);
      if (n == 3 && p[2] == "hide" && method == http::verb::post) return changed(m.hide(*id, who), hooks.entries_changed);
      if (n == 3 && p[2] == "unhide" && method == http::verb::post)
        return changed(m.unhide(*id, who), hooks.entries_changed);
      // Up to three pieces the answer is 405, even for an unknown action such as entries/12/other;
      // longer paths get 404.
      return n <= 3 ? text(405, "method not allowed") : text(404, "not found");
    }
    if (n == 2 && p[0] == "daily") {
      if (method != http::verb::get) return text(405, "method not allowed");
      if (!is_date(p[1])) return text(400, "the day is YYYY-MM-DD");
      EntryQuery q;
      if (auto why = read_query(query, q)) return text(400, *why);
      std::int64_t total = 0;
      auto rows = m.store().daily_results(p[1], q, total);
      std::string out = "{\"day\":\"" + p[1] + "\"," + page_head(total, q) + ",\"results\":[";
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const ModeratedDailyResult& r = rows[i];
        out += (i ? "," : "") + std::string("{\"id\":") + std::to_string(r.id) + ",\"rank\":" +
               std::to_string(r.rank) + ",\"name\":" + json_string(r.name) + ",\"device\":" + json_string(r.device) +
               ",\"moves\":" + std::to_string(r.moves) + ",\"frames\":" + std::to_string(r.frames) + "}";
      }
      return json(out + "]}");
    }
    if (n == 2 && p[0] == "daily-results") {
      // The id is tested before the method, so a malformed id gives 404 whatever the method.
      auto id = to_id(p[1]);
      if (!id) return text(404, "not found");
      if (method != http::verb::delete_) return text(405, "method not allowed");
      // Goes through result rather than changed, so removing a daily result runs no hook.
      return result(m.remove_daily(*id, who));
    }
    if (n >= 1 && p[0] == "bans") {
      if (n == 1 && method == http::verb::get) {
        std::string out = "{\"bans\":[";
        auto bans = m.store().bans();
        for (std::size_t i = 0; i < bans.size(); ++i)
          out += (i ? "," : "") + std::string("{\"id\":") + std::to_string(bans[i].id) +
                 ",\"pattern\":" + json_string(bans[i].pattern) + ",\"added_by\":" + json_string(bans[i].added_by) +
                 ",\"added_at\":" + json_string(bans[i].added_at) + "}";
        return json(out + "]}");
      }
      if (n == 1 && method == http::verb::post) {
        FormResult form = parse_form(body);
        if (!form.ok) return text(400, form.error);
        // Points into form, which lives until the ban is made. If the field is repeated the last
        // one counts, and other fields are ignored, unlike in a list query.
        const std::string* pattern = nullptr;
        for (const FormField& f : form.fields)
          if (f.key == "pattern") pattern = &f.value;
        if (!pattern) return text(400, "missing field pattern");
        return changed(m.ban(*pattern, who), hooks.bans_changed);
      }
      if (n == 2 && method == http::verb::delete_) {
        auto id = to_id(p[1]);
        if (!id) return text(404, "not found");
        return changed(m.unban(*id, who), hooks.bans_changed);
      }
      return n <= 2 ? text(405, "method not allowed") : text(404, "not found");
    }
    return text(404, "not found");
  }
};

AdminServer::AdminServer(std::string listen, std::string token_file, AdminHooks hooks, LogSink log)
    : impl_(std::make_unique<Impl>(std::move(listen), std::move(token_file), std::move(hooks), std::move(log))) {}

// The thread works on Impl by reference, so it must be joined before Impl is destroyed.
AdminServer::~AdminServer() { stop(); }

// Returns an empty string on success and otherwise the reason. Without a token file the set stays
// empty and each /admin/ request is answered with 403.
std::string AdminServer::bind() {
  Impl& m = *impl_;
  if (!m.token_file.empty()) {
    AdminTokens t = load_admin_tokens(m.token_file);
    if (!t.error.empty()) return t.error;
    // No lock is taken, since the thread that reads the tokens starts only after this.
    m.tokens = std::move(t);
  }
  ListenAddress a;
  if (!parse_listen(m.listen, a)) return "bad admin-listen address " + m.listen;
  boost::system::error_code ec;
  tcp::resolver resolver(m.context);
  auto found = resolver.resolve(a.host, std::to_string(a.port), tcp::resolver::passive | tcp::resolver::numeric_service,
                                ec);
  if (ec || found.empty()) return "cannot listen on " + m.listen + " (admin-listen)";
  // Only the first address found is tried, even if the host name has several.
  tcp::endpoint endpoint = found.begin()->endpoint();
  // Built as a local and stored only when every step has succeeded, so after a failure start()
  // finds no acceptor and does nothing.
  tcp::acceptor acceptor(m.context);
  acceptor.open(endpoint.protocol(), ec);
  // Lets a restarted server take the port while old connections are still in their closing wait.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(64, ec);
  if (ec) return "cannot listen on " + m.listen + " (admin-listen)";
  // Read back from the socket, so it is the real port even when the system chose it.
  m.port = acceptor.local_endpoint().port();
  if (!endpoint.address().is_loopback())
    m.log("warning: the admin listener " + m.listen + " is not on loopback; it speaks plain HTTP");
  m.acceptor.emplace(std::move(acceptor));
  return "";
}

void AdminServer::start() {
  Impl& m = *impl_;
  // Does nothing before a successful bind() or while the thread is already running.
  if (!m.acceptor || m.thread.joinable()) return;
  // Queued before the thread starts, because run() returns at once when there is no work.
  m.accept();
  m.thread = helper_thread([&m] {
    m.context.run();
  });
}

void AdminServer::stop() {
  Impl& m = *impl_;
  // Posted so that the acceptor is closed on the thread that uses it. Stopping the context also
  // drops the sessions' unfinished reads and writes.
  asio::post(m.context, [&m] {
    boost::system::error_code ignored;
    if (m.acceptor) m.acceptor->close(ignored);
    m.context.stop();
  });
  // Must not be reached from a hook, since the server thread cannot join itself. A second call
  // finds nothing to join.
  if (m.thread.joinable()) m.thread.join();
}

int AdminServer::port() const { return impl_->port; }

std::string AdminServer::reload_tokens() {
  Impl& m = *impl_;
  if (m.token_file.empty()) return "";
  // The file is read before the lock is taken, so requests wait only for the swap. On an error the
  // old tokens stay in force.
  AdminTokens t = load_admin_tokens(m.token_file);
  if (!t.error.empty()) return "kept the admin tokens in use: " + t.error;
  std::lock_guard lock(m.tokens_mutex);
  // Counted before the move, which leaves t without a reliable content.
  std::size_t count = t.tokens.size();
  m.tokens = std::move(t);
  return "reloaded " + std::to_string(count) + " admin token(s) from " + m.token_file;
}

}  // namespace zv::server
