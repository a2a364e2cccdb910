#pragma once
// The HTTPS client of the desktop and headless backends, on libcurl's multi
// interface: post() starts a transfer and returns at once, poll() (called
// by the runtime at the start of every frame) moves every transfer on
// without blocking and posts the finished ones as replies.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/services.h"

namespace zv {

// The longest reply body taken: a leaderboard reply is a few hundred bytes.
// A longer one is a failed request (CURLE_WRITE_ERROR) and hands over nothing.
inline constexpr std::size_t kMaxReplyBody = 64 * 1024;

struct CurlSettings {
  std::string ca_file;  // an extra CA, e.g. of a self-hosted service; "" = system CAs only
  double connect_timeout_s = 10;
  double transfer_timeout_s = 30;  // the whole request, connection included
};

class CurlHttp : public HttpClient {
 public:
  explicit CurlHttp(CurlSettings settings);
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  void post(int id, const HttpRequest& request) override;
  void poll(Runtime& runtime) override;

  // Requests whose reply has not been posted yet.
  std::size_t in_flight() const;
  // Waits until every request in flight has finished (each ends by its
  // time-outs at the latest) and posts the replies; the runtime hands them
  // out in its next frame. For drivers whose frames run without real time.
  void finish_all(Runtime& runtime);

 private:
  struct Transfer;
  void finish(Transfer& transfer, int status, Runtime& runtime);

  CurlSettings settings_;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<HttpReply> refused_;  // requests that could not even start
};

}  // namespace zv
