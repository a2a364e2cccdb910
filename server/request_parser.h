#pragma once
// Reads one HTTP request off a connection into what the service needs: the
// method, the path, the few headers it looks at, and the body. Beast's parser
// with the service's caps: the head's total size, its number of header
// lines and the body's size. A fresh parser per request. Used by the
// connections in service.cpp.

#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace zv::server {

inline constexpr std::size_t kMaxHeadBytes = 8192;  // request line and header lines together
inline constexpr unsigned kMaxHeaderLines = 64;
inline constexpr std::size_t kMaxBody = 4096;

// The path of a request target, in origin form ("/a/b?q") or absolute form
// ("http://host/a/b?q"), without its query.
std::string_view origin_path(std::string_view target);

class RequestParser final : public boost::beast::http::basic_parser<true> {
 public:
  RequestParser();

  std::string method;  // as sent, e.g. "POST"
  std::string path;    // the target without its query, percent-decoded where it decodes
  std::string forwarded_for;      // the last X-Forwarded-For header line
  bool has_transfer_encoding = false;
  bool expects_continue = false;  // Expect: 100-continue
  std::string body;

 private:
  using error_code = boost::beast::error_code;
  using string_view = boost::beast::string_view;

  void on_request_impl(boost::beast::http::verb, string_view method, string_view target, int, error_code&) override;
  void on_response_impl(int, string_view, int, error_code&) override {}
  void on_field_impl(boost::beast::http::field, string_view name, string_view value, error_code& ec) override;
  void on_header_impl(error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) override;
  std::size_t on_body_impl(string_view data, error_code&) override;
  void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, string_view data, error_code&) override { return data.size(); }
  void on_finish_impl(error_code&) override {}

  unsigned lines_ = 0;
};

}  // namespace zv::server
