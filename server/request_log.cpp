/*
 * Turns each answered request into one log line and hands it to the sink, after counting it when
 * metrics are kept. Method, path and address pass through printable() first, so a control
 * character cannot break the line in either format; JSON then adds its own quoting. json_log()
 * wraps a sink so that other messages come out as objects too.
 */
#include "server/request_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "server/reply.h"

namespace zv::server {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

std::string utc_timestamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Taken from the same `now` as the seconds, so the two parts cannot disagree.
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
  return buf;
}

std::string format_request(const RequestRecord& r, LogFormat format) {
  std::string method = r.method.empty() ? std::string("-") : printable(r.method);
  std::string path = r.path.empty() ? std::string("-") : printable(r.path);
  char took[64];
  if (format == LogFormat::kText) {
    // 0.00031 seconds with status 200 gives " 200 0.31ms".
    std::snprintf(took, sizeof took, " %d %.2fms", r.status, r.seconds * 1000);
    return method + " " + path + took;
  }
  std::string out = "{\"time\":\"" + utc_timestamp() + "\",\"method\":" + json_string(method) +
                    ",\"path\":" + json_string(path);
  std::snprintf(took, sizeof took, ",\"status\":%d,\"bytes\":%zu,\"duration_ms\":%.3f,\"address\":", r.status, r.bytes,
                r.seconds * 1000);
  return out + took + json_string(printable(r.address)) + "}";
}

void RequestLog::operator()(const RequestRecord& r) const {
  if (metrics_) metrics_->request(endpoint_of(r.path), r.status, r.seconds);
  sink_(format_request(r, format_));
}

LogSink json_log(LogSink sink) {
  return [sink = std::move(sink)](const std::string& line) {
    // Only the first character is tested, nothing is parsed; an empty line is wrapped with an
    // empty message.
    if (!line.empty() && line.front() == '{') return sink(line);
    sink("{\"time\":\"" + utc_timestamp() + "\",\"message\":" + json_string(line) + "}");
  };
}

}  // namespace zv::server
