#pragma once
// The line each answered request leaves in the log, as text (the default:
// `POST /quelmira/addHiscore.php 200 0.31ms`) or, with `log-format = json`,
// one JSON object per line (time, method, path, status, bytes, duration in
// milliseconds, client address as trust-forwarded-for decides); never a body,
// a name or the client value. It also counts the request for /metrics when
// the service keeps metrics. Used by the connections (connection.h); main.cpp
// and the service wrap their other lines with json_log().

#include <string>
#include <string_view>

#include "server/metrics.h"
#include "server/service.h"

namespace zv::server {

enum class LogFormat { kText, kJson };

struct RequestRecord {
  std::string_view method, path, address;
  int status = 0;
  std::size_t bytes = 0;   // of the reply, head and body
  double seconds = 0;      // from the request's head to the reply's last byte
};

class RequestLog {
 public:
  // `metrics` may be null: no metrics are kept.
  RequestLog(LogFormat format, LogSink sink, Metrics* metrics)
      : format_(format), sink_(std::move(sink)), metrics_(metrics) {}

  void operator()(const RequestRecord& r) const;

 private:
  LogFormat format_;
  LogSink sink_;
  Metrics* metrics_;
};

// The text line, or the JSON object, of one request.
std::string format_request(const RequestRecord& r, LogFormat format);

// A sink for the JSON format: each message becomes {"time":...,"message":...};
// lines that already are JSON objects (the requests') pass as they are.
LogSink json_log(LogSink sink);

// A JSON string literal of `text`, quotes included.
std::string json_string(std::string_view text);

// The time now as 2026-12-24T18:03:07.123Z.
std::string utc_timestamp();

}  // namespace zv::server
