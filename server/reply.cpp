/*
 * Builds HTTP replies as single strings and makes foreign text fit for one log line. build_reply()
 * joins the status line, the header lines from common_headers() and its caller, and the body. The
 * functions share no state, and both status tables have a fallback for codes they do not list.
 */
#include "server/reply.h"

#include <cstdio>

namespace zv::server {
namespace {

// An unlisted status goes out as 500, whatever number was passed.
const char* status_line(int status) {
  switch (status) {
    case 100: return "HTTP/1.1 100 Continue\r\n";
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 400: return "HTTP/1.1 400 Bad Request\r\n";
    case 403: return "HTTP/1.1 403 Forbidden\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    case 405: return "HTTP/1.1 405 Method Not Allowed\r\n";
    case 408: return "HTTP/1.1 408 Request Timeout\r\n";
    case 411: return "HTTP/1.1 411 Length Required\r\n";
    case 413: return "HTTP/1.1 413 Payload Too Large\r\n";
    case 422: return "HTTP/1.1 422 Unprocessable Entity\r\n";
    case 429: return "HTTP/1.1 429 Too Many Requests\r\n";
    case 431: return "HTTP/1.1 431 Request Header Fields Too Large\r\n";
    case 503: return "HTTP/1.1 503 Service Unavailable\r\n";
    default: return "HTTP/1.1 500 Internal Server Error\r\n";
  }
}

}  // namespace

std::string common_headers(const std::string& allow_origin) {
  std::string h = "Content-Type: text/plain; charset=utf-8\r\n";
  if (!allow_origin.empty()) h += "Access-Control-Allow-Origin: " + allow_origin + "\r\n";
  return h;
}

// `common` and `extra` must be empty or end in CRLF, since the next header is appended right
// behind them.
std::string build_reply(int status, std::string_view body, std::string_view common, std::string_view extra,
                        bool close, bool head_only) {
  std::string out;
  out.reserve(160 + common.size() + extra.size() + body.size());
  out += status_line(status);
  out += common;
  out += extra;
  out += "Content-Length: ";
  // The body's full size is announced even when `head_only` leaves the body out, as HTTP wants for
  // HEAD.
  out += std::to_string(body.size());
  out += close ? "\r\nConnection: close\r\n\r\n" : "\r\n\r\n";
  if (!head_only) out += body;
  return out;
}

// 403 has no case here and gives "error"; its callers need a reason of their own.
std::string reason_text(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 408: return "request timeout";
    case 411: return "length required";
    case 413: return "body too large";
    case 422: return "unprocessable";
    case 429: return "too many requests";
    case 431: return "header too large";
    case 503: return "service unavailable";
    default: return "error";
  }
}

// Reads at most 200 bytes, so the result has at most 600 characters. A newline becomes "%0A"; a
// '%' already in the text stays as it is.
std::string printable(std::string_view s) {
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

std::string one_line(const char* message) {
  std::string out;
  for (const char* p = message; *p; ++p) {
    // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as spaces, where
    // char is signed.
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

}  // namespace zv::server
