/*
 * Sends POST requests through one libcurl multi handle and gives each outcome to the runtime as a
 * reply. A request that starts is kept as a Transfer until libcurl reports it done. One that
 * cannot start waits in refused_, so its failure also arrives through poll() and not from inside
 * post().
 */
#include "backends/curl/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

namespace zv {

// libcurl holds raw pointers to this object and to its body, so it lives on the heap, where
// transfers_ can grow without moving it.
struct CurlHttp::Transfer {
  int id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // the reply body as it comes in
};

namespace {

CURLM* as_multi(void* p) { return static_cast<CURLM*>(p); }

// Takes the body as it comes, up to kMaxReplyBody; a longer reply stops the
// transfer, which then ends as a failed request.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* into) {
  auto* body = static_cast<std::string*>(into);
  const std::size_t n = size * count;
  // The body never passes the cap, so the subtraction cannot wrap. With 65536 bytes held, one more
  // gives 1 > 0; returning less than n makes libcurl end with CURLE_WRITE_ERROR.
  if (n > kMaxReplyBody - body->size()) return 0;
  body->append(data, n);
  return n;
}

// Whole milliseconds, at least 1, and never past what a long holds.
long milliseconds(double seconds) {
  // Put this way round, the test also catches NaN. The result must not be 0, which libcurl takes
  // as its default connect time-out or as no limit on the transfer.
  if (!(seconds > 0)) return 1;
  // 0.0004 s rounds to 0 and becomes 1; the cap of 1e6 s gives 1000000000, which fits a 32-bit
  // long.
  return std::max(1L, static_cast<long>(std::llround(std::min(seconds, 1e6) * 1000)));
}

// The easy handle must leave the multi handle before its own cleanup, and the header list may go
// only after the handle that uses it.
void release(CURLM* multi, CURL* easy, curl_slist* headers) {
  if (multi && easy) curl_multi_remove_handle(multi, easy);
  if (easy) curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
}

}  // namespace

CurlHttp::CurlHttp(CurlSettings settings) : settings_(std::move(settings)) {
  // Runs once per process; if it fails, multi_ stays null and post() refuses each request.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (ready) multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
  for (auto& t : transfers_) release(as_multi(multi_), t->easy, t->headers);
  if (multi_) curl_multi_cleanup(as_multi(multi_));
}

void CurlHttp::post(int id, const HttpRequest& request) {
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->easy = multi_ ? curl_easy_init() : nullptr;
  if (!t->easy) {
    refused_.push_back({id, CURLE_FAILED_INIT, 0, ""});
    return;
  }
  CURL* e = t->easy;
  t->headers = curl_slist_append(t->headers, ("Content-Type: " + request.content_type).c_str());
  t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  // The leaderboard speaks HTTPS only, and its certificate is always checked.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings_.ca_file.c_str());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(settings_.connect_timeout_s));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(settings_.transfer_timeout_s));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  // The size must be set first: COPYPOSTFIELDS then copies that many bytes, so a body with a zero
  // byte in it stays whole.
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (curl_multi_add_handle(as_multi(multi_), e) != CURLM_OK) {
    release(nullptr, t->easy, t->headers);
    refused_.push_back({id, CURLE_FAILED_INIT, 0, ""});
    return;
  }
  transfers_.push_back(std::move(t));
}

void CurlHttp::finish(Transfer& t, int status, Runtime& runtime) {
  long http_status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &http_status);
  // A failed transfer hands over no body, even a part that came.
  HttpReply reply{t.id, status, static_cast<int>(http_status), status == 0 ? std::move(t.body) : ""};
  // Retry-After as seconds, or as a date (libcurl turns it into seconds from now).
  curl_off_t retry_after = 0;
  // A missing header reads as 0 and leaves the reply's default; 200000 seconds would be cut to
  // 86400, one day.
  if (status == 0 && curl_easy_getinfo(t.easy, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK && retry_after > 0)
    reply.retry_after = static_cast<int>(std::min<curl_off_t>(retry_after, 86400));
  release(as_multi(multi_), t.easy, t.headers);
  // This destroys t, so the reply had to be filled before.
  transfers_.erase(std::find_if(transfers_.begin(), transfers_.end(),
                                [&](const auto& p) { return p.get() == &t; }));
  runtime.post_http_reply(std::move(reply));
}

void CurlHttp::poll(Runtime& runtime) {
  for (HttpReply& reply : refused_) runtime.post_http_reply(std::move(reply));
  refused_.clear();
  if (!multi_ || transfers_.empty()) return;
  int running = 0;
  curl_multi_perform(as_multi(multi_), &running);
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(as_multi(multi_), &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
    // Copied out before finish() removes the handle, which makes m invalid.
    const CURLcode result = m->data.result;
    if (t) finish(*t, result == CURLE_OK ? 0 : static_cast<int>(result), runtime);
  }
}

std::size_t CurlHttp::in_flight() const { return transfers_.size() + refused_.size(); }

void CurlHttp::finish_all(Runtime& runtime) {
  poll(runtime);
  while (!transfers_.empty()) {
    // Sleeps until a socket is active or 100 ms have passed, so the loop does not spin.
    curl_multi_poll(as_multi(multi_), nullptr, 0, 100, nullptr);
    poll(runtime);
  }
}

}  // namespace zv
