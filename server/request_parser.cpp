/*
 * Collects what Beast's parser reports through its callbacks into plain strings and flags. The
 * request line comes first, then each header line, then the body in one or more pieces. Everything
 * is copied, because the views point into the caller's buffer. Nothing is reset, so a parser
 * serves one request.
 */
#include "server/request_parser.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include "server/form.h"

namespace zv::server {

std::string_view origin_path(std::string_view target) {
  // Absolute form: "http://host:port/path?query", which a server must take
  // as well as the usual "/path?query".
  std::size_t scheme = target.find("://");
  if (scheme != std::string_view::npos && scheme > 0 && target.substr(0, scheme).find('/') == std::string_view::npos) {
    std::size_t slash = target.find('/', scheme + 3);
    target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
  }
  return target.substr(0, target.find('?'));
}

RequestParser::RequestParser() {
  header_limit(kMaxHeadBytes);
  body_limit(kMaxBody);  // a longer Content-Length fails the head with error::body_limit
}

void RequestParser::on_request_impl(boost::beast::http::verb, string_view m, string_view target, int,
                                    error_code&) {
  method.assign(m.data(), m.size());
  std::string_view t(target.data(), target.size());
  // The query is cut before decoding, so an encoded "%3F" in the path does not start one.
  path = decode_path(origin_path(t));
}

void RequestParser::on_field_impl(boost::beast::http::field, string_view name, string_view value,
                                  error_code& ec) {
  // The 65th line fails the request; repeated lines count too.
  if (++lines_ > kMaxHeaderLines) {
    ec = boost::beast::http::error::header_limit;
    return;
  }
  if (boost::beast::iequals(name, "Transfer-Encoding")) {
    has_transfer_encoding = true;
  } else if (boost::beast::iequals(name, "X-Forwarded-For")) {
    forwarded_for.assign(value.data(), value.size());
  } else if (boost::beast::iequals(name, "Expect")) {
    expects_continue = boost::beast::iequals(value, "100-continue");
  }
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) {
  if (length) body.reserve(static_cast<std::size_t>(*length));
}

// Must return the bytes consumed. Chunked data goes to on_chunk_body_impl() instead, which drops
// it, leaving `body` empty.
std::size_t RequestParser::on_body_impl(string_view data, error_code&) {
  body.append(data.data(), data.size());
  return data.size();
}

}  // namespace zv::server
