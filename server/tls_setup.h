#pragma once
// The service's TLS: TLS 1.2 and 1.3 only, forward-secret AEAD cipher suites
// only, and the certificate chain and key read from their PEM files with a
// message per file and problem. Called by service.cpp at start and on SIGHUP.

#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zv::server {

struct TlsSetup {
  std::shared_ptr<boost::asio::ssl::context> context;  // null on failure
  std::string error;                                   // which file and why
  std::vector<std::string> warnings;                   // e.g. an expired certificate
};

// Never blocks on the files (a FIFO is refused, not read) and never asks
// for a pass phrase (an encrypted key is refused).
TlsSetup load_tls(const std::string& cert_path, const std::string& key_path);

}  // namespace zv::server
