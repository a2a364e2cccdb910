/*
 * Reads the certificate and key from their PEM files and builds from them a server context for TLS
 * 1.2 and later. Both files go through read_pem before any OpenSSL call, so a problem with a path
 * or file is reported by name. The certificate is then loaded first and the key checked against
 * it. The first failure ends the work with an error and a null context, while dates and file
 * permissions only add warnings.
 */
#include "server/tls_setup.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zv::server {
namespace {

namespace ssl = boost::asio::ssl;

// 1,048,576 bytes; a file of exactly that size is still read. The bound also lets the key's length
// fit the int that BIO_new_mem_buf takes.
constexpr off_t kMaxPemBytes = 1 << 20;

// TLS 1.2 suites with an ephemeral key exchange and an AEAD cipher; TLS 1.3
// has only such suites.
constexpr const char* kTls12Suites =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// Either error is set or text holds the content. info stays after the descriptor is closed, for
// the permission check in load_tls.
struct PemFile {
  std::string text;
  std::string error;
  struct stat info {};
};

// Opened without blocking: a FIFO or a device would wait forever for data.
PemFile read_pem(const std::string& what, const std::string& path) {
  PemFile f;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    f.error = "cannot read the " + what + " " + path + ": " + std::strerror(errno);
    return f;
  }
  // Asked of the open descriptor, not of the path, so the type, size and mode belong to the very
  // file read below.
  if (fstat(fd, &f.info) != 0 || !S_ISREG(f.info.st_mode)) {
    f.error = "the " + what + " " + path + " is not a regular file";
  } else if (f.info.st_size > kMaxPemBytes) {
    f.error = "the " + what + " " + path + " is too large for a PEM file";
  } else {
    f.text.resize(static_cast<std::size_t>(f.info.st_size));
    std::size_t done = 0;
    // One read may return less than asked, so each continues at done. If the file shrank since
    // fstat, the loop stops early and the resize drops the unfilled tail.
    while (done < f.text.size()) {
      ssize_t n = ::read(fd, f.text.data() + done, f.text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    f.text.resize(done);
    if (f.text.empty()) f.error = "the " + what + " " + path + " is empty";
  }
  ::close(fd);
  return f;
}

// Takes the newest queued error, then empties the queue so that a later call doesn't report it
// again.
std::string openssl_reason() {
  unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  const char* r = e ? ERR_reason_error_string(e) : nullptr;
  return r ? r : "not PEM";
}

std::string asn1_time(const ASN1_TIME* t) {
  BIO* bio = BIO_new(BIO_s_mem());
  std::string out;
  if (bio && ASN1_TIME_print(bio, t)) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own memory, so it is copied before BIO_free.
    out.assign(data, static_cast<std::size_t>(n));
  }
  BIO_free(bio);
  return out;
}

}  // namespace

TlsSetup load_tls(const std::string& cert_path, const std::string& key_path) {
  TlsSetup out;
  PemFile cert = read_pem("certificate", cert_path);
  if (!cert.error.empty()) return out.error = cert.error, out;
  PemFile key = read_pem("key", key_path);
  if (!key.error.empty()) return out.error = key.error, out;
  // The word stands in both forms of encrypted PEM key, in the BEGIN line or in the Proc-Type
  // header. Looking for it first gives a clearer message than a failed parse.
  if (key.text.find("ENCRYPTED") != std::string::npos) {
    out.error = "the key " + key_path + " is encrypted with a pass phrase; the service needs it unencrypted";
    return out;
  }

  auto ctx = std::make_shared<ssl::context>(ssl::context::tls_server);
  SSL_CTX* native = ctx->native_handle();
  SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
  SSL_CTX_set_options(native, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
  SSL_CTX_set_mode(native, SSL_MODE_RELEASE_BUFFERS);
  // Resumption by tickets, which the client keeps: no session of every
  // client in the service's memory.
  SSL_CTX_set_session_cache_mode(native, SSL_SESS_CACHE_OFF);
  SSL_CTX_set_num_tickets(native, 1);
  SSL_CTX_set_cipher_list(native, kTls12Suites);
  // No pass phrase prompt on the terminal, whatever the key holds.
  SSL_CTX_set_default_passwd_cb(native, [](char*, int, int, void*) { return 0; });
  ERR_clear_error();

  boost::system::error_code ec;
  ctx->use_certificate_chain(boost::asio::buffer(cert.text), ec);
  if (ec) {
    out.error = "the certificate " + cert_path + " holds no usable certificate (" + ec.message() + ")";
    return out;
  }
  BIO* bio = BIO_new_mem_buf(key.text.data(), static_cast<int>(key.text.size()));
  // This call doesn't go through the context, so it needs its own callback to keep OpenSSL from
  // prompting.
  EVP_PKEY* pkey = bio ? PEM_read_bio_PrivateKey(bio, nullptr, [](char*, int, int, void*) { return 0; }, nullptr)
                       : nullptr;
  BIO_free(bio);
  if (!pkey) {
    out.error = "the key " + key_path + " holds no usable private key (" + openssl_reason() + ")";
    return out;
  }
  // The context takes its own reference to the key, so ours is freed whether or not the key
  // matches.
  bool matches = SSL_CTX_use_PrivateKey(native, pkey) == 1 && SSL_CTX_check_private_key(native) == 1;
  EVP_PKEY_free(pkey);
  if (!matches) {
    ERR_clear_error();
    out.error = "the key " + key_path + " does not belong to the certificate " + cert_path;
    return out;
  }

  if (X509* x = SSL_CTX_get0_certificate(native)) {
    // The comparison gives a negative result for a past time, a positive one for a future time and
    // 0 for a date it can't read, which adds no warning.
    if (X509_cmp_current_time(X509_get0_notAfter(x)) < 0) {
      out.warnings.push_back("warning: the certificate " + cert_path + " expired on " +
                             asn1_time(X509_get0_notAfter(x)));
    } else if (X509_cmp_current_time(X509_get0_notBefore(x)) > 0) {
      out.warnings.push_back("warning: the certificate " + cert_path + " is valid only from " +
                             asn1_time(X509_get0_notBefore(x)));
    }
  }
  // Mode 0644 warns, 0640 does not: only the read bit for others counts.
  if (key.info.st_mode & S_IROTH) {
    out.warnings.push_back("warning: the key " + key_path + " is readable by everyone (chmod 600 it)");
  }
  out.context = std::move(ctx);
  return out;
}

}  // namespace zv::server
