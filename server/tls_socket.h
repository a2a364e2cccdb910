#pragma once
// A TLS connection that OpenSSL reads and writes on the socket itself, with
// Asio only waiting for the socket to be ready. Asio's own ssl::stream keeps
// two 17 KB record buffers per connection and OpenSSL's BIO pair two more,
// about 60 KB more for every idle connection; here OpenSSL holds its record
// buffers only while a record is under way (SSL_MODE_RELEASE_BUFFERS). An AsyncReadStream
// and AsyncWriteStream for Beast and asio::async_write. Used by connection.h.

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/compose.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <cstddef>
#include <utility>

namespace zv::server {

class TlsSocket {
 public:
  using executor_type = boost::asio::ip::tcp::socket::executor_type;
  using error_code = boost::system::error_code;

  TlsSocket(boost::asio::ip::tcp::socket socket, SSL_CTX* ctx) : socket_(std::move(socket)), ssl_(SSL_new(ctx)) {
    error_code ignored;
    socket_.non_blocking(true, ignored);
    if (ssl_) {
      SSL_set_fd(ssl_, static_cast<int>(socket_.native_handle()));
      SSL_set_accept_state(ssl_);
      SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
  }
  ~TlsSocket() { SSL_free(ssl_); }
  TlsSocket(const TlsSocket&) = delete;
  TlsSocket& operator=(const TlsSocket&) = delete;

  executor_type get_executor() { return socket_.get_executor(); }
  boost::asio::ip::tcp::socket& socket() { return socket_; }

  // Each completes with (error, bytes).
  template <class Token>
  auto async_handshake(Token&& token) {
    return run([this] { return SSL_do_handshake(ssl_); }, std::forward<Token>(token));
  }

  // Sends close_notify; does not wait for the client's.
  template <class Token>
  auto async_shutdown(Token&& token) {
    return run(
        [this] {
          int r = SSL_shutdown(ssl_);
          return r >= 0 ? 1 : r;
        },
        std::forward<Token>(token));
  }

  template <class Buffers, class Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    boost::asio::mutable_buffer b = first(buffers);
    return run([this, b] { return b.size() ? SSL_read(ssl_, b.data(), clamp(b.size())) : 0; },
               std::forward<Token>(token), b.size() == 0, true);
  }

  template <class Buffers, class Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    boost::asio::const_buffer b = first_const(buffers);
    return run([this, b] { return b.size() ? SSL_write(ssl_, b.data(), clamp(b.size())) : 0; },
               std::forward<Token>(token), b.size() == 0);
  }

 private:
  static int clamp(std::size_t n) { return static_cast<int>(n > (1u << 30) ? (1u << 30) : n); }

  template <class Buffers>
  static boost::asio::mutable_buffer first(const Buffers& buffers) {
    for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers); ++it) {
      boost::asio::mutable_buffer b(*it);
      if (b.size()) return b;
    }
    return {};
  }
  template <class Buffers>
  static boost::asio::const_buffer first_const(const Buffers& buffers) {
    for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers); ++it) {
      boost::asio::const_buffer b(*it);
      if (b.size()) return b;
    }
    return {};
  }

  // Calls `step` (an SSL_* call) until it gets somewhere, waiting for the
  // socket whenever OpenSSL wants to read or write.
  // A read waits for the socket first unless OpenSSL holds bytes already,
  // rather than asking OpenSSL for a record that has not arrived.
  template <class Step, class Token>
  auto run(Step step, Token&& token, bool nothing_to_do = false, bool is_read = false) {
    return boost::asio::async_compose<Token, void(error_code, std::size_t)>(
        [this, step, nothing_to_do, is_read, started = false](auto& self, error_code ec = {}) mutable {
          // The first step runs through the executor, so that an operation
          // never completes inside the call that started it (pipelined
          // requests would otherwise recurse one reply deeper each).
          if (!started) {
            started = true;
            if (is_read && ssl_ && !nothing_to_do && !SSL_has_pending(ssl_)) {
              return socket_.async_wait(boost::asio::ip::tcp::socket::wait_read, std::move(self));
            }
            return boost::asio::post(socket_.get_executor(), std::move(self));
          }
          if (ec) return self.complete(ec, 0);
          if (nothing_to_do) return self.complete({}, 0);
          if (!ssl_) return self.complete(boost::asio::error::no_memory, 0);
          // Closed meanwhile: its descriptor may already belong to another connection.
          if (!socket_.is_open()) return self.complete(boost::asio::error::operation_aborted, 0);
          ERR_clear_error();
          int n = step();
          if (n > 0) return self.complete({}, static_cast<std::size_t>(n));
          switch (SSL_get_error(ssl_, n)) {
            case SSL_ERROR_WANT_READ:
              return socket_.async_wait(boost::asio::ip::tcp::socket::wait_read, std::move(self));
            case SSL_ERROR_WANT_WRITE:
              return socket_.async_wait(boost::asio::ip::tcp::socket::wait_write, std::move(self));
            case SSL_ERROR_ZERO_RETURN:
              return self.complete(boost::asio::error::eof, 0);
            default:
              ERR_clear_error();
              return self.complete(boost::asio::error::connection_aborted, 0);
          }
        },
        token, socket_);
  }

  boost::asio::ip::tcp::socket socket_;
  SSL* ssl_;
};

}  // namespace zv::server
