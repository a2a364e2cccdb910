// The service's HTTPS: a message per certificate/key file and problem (and
// no hang on a FIFO or a pass phrase), warnings on an expired certificate or
// a key readable by everyone, TLS 1.2/1.3 with forward-secret AEAD suites
// only, and a reload that keeps open connections. Certificates are made
// here with OpenSSL; loopback only.
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/backends.h"
#include "server/tests/service_harness.h"
#include "server/tls_setup.h"

namespace zv::server::testing {
namespace {

// Makes self-signed certificates in memory, writes them to the test's folder and checks what TLS
// does with them, at two levels. Some tests hand file paths straight to the loader and read its
// error and warnings; the others start a service on the same files and meet it from outside with
// an OpenSSL client on a raw socket. The files have to be in place before the service starts, and
// a later change reaches it only through an explicit reload. One certificate is generated once and
// shared; tests that need a different name or age make their own.
struct Pem {
  std::string cert, key, encrypted_key;
};

// Takes ownership of b. The text is copied before the free, because data points into the BIO's own
// buffer.
std::string bio_text(BIO* b) {
  char* data = nullptr;
  long n = BIO_get_mem_data(b, &data);
  std::string out(data, static_cast<std::size_t>(n));
  BIO_free(b);
  return out;
}

// A self-signed RSA certificate for `cn`, valid between the given days from now.
Pem make_cert(const std::string& cn, long from_days, long to_days) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* x = X509_new();
  // The field counts from zero: 2 means X.509 v3.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  // Offsets are in seconds from now: -60 and -1 days give -5184000 and -86400, a certificate that
  // ended yesterday.
  X509_gmtime_adj(X509_getm_notBefore(x), from_days * 86400);
  X509_gmtime_adj(X509_getm_notAfter(x), to_days * 86400);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  // Issuer equal to subject, signed with its own key: self-signed. The signature covers the fields
  // set so far, so signing comes last.
  X509_set_issuer_name(x, name);
  X509_sign(x, key, EVP_sha256());
  Pem out;
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, x);
  out.cert = bio_text(b);
  b = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
  out.key = bio_text(b);
  b = BIO_new(BIO_s_mem());
  unsigned char pass[] = "secret";
  PEM_write_bio_PrivateKey(b, key, EVP_aes_128_cbc(), pass, 6, nullptr, nullptr);
  out.encrypted_key = bio_text(b);
  X509_free(x);
  EVP_PKEY_free(key);
  return out;
}

// Generated on the first call and kept until the program ends, so the tests share one slow RSA key
// generation.
const Pem& cert_one() {
  static const Pem pem = make_cert("one", 0, 30);
  return pem;
}

// The temporary stream closes at the end of its statement, before the chmod. The chmod is needed
// because the umask cuts the mode of a new file and truncating an existing one keeps its old mode.
void write_file(const std::string& path, const std::string& text, mode_t mode = 0600) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  chmod(path.c_str(), mode);
}

// Each test gets a valid pair on disk but no service yet, so it can change the files or the
// settings first.
class TlsTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    cert = dir + "/cert.pem";
    key = dir + "/key.pem";
    write_file(cert, cert_one().cert);
    write_file(key, cert_one().key);
  }
  void TearDown() override {
    // The service goes first, while the database and folder of the base fixture are still there.
    service_.reset();
    BackendTest::TearDown();
  }
  void start() {
    Settings s = test_settings(db_url);
    s.plain_http = false;
    s.cert = cert;
    s.key = key;
    s.threads = 2;
    service_ = std::make_unique<RunningService>(s);
  }

  int svc_port() const { return service_->port(); }

  std::string cert, key;
  std::unique_ptr<RunningService> service_;
};

TEST_P(TlsTest, EveryCertificateOrKeyProblemSaysWhichFileAndWhy) {
  Pem other = make_cert("other", 0, 30);
  const std::string fifo = dir + "/fifo.pem", garbage = dir + "/garbage.pem", empty = dir + "/empty.pem";
  const std::string encrypted = dir + "/encrypted.pem", foreign = dir + "/foreign.pem";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  write_file(garbage, "not a certificate\n");
  write_file(empty, "");
  write_file(encrypted, cert_one().encrypted_key);
  write_file(foreign, other.key);
  struct Case {
    // names is the path the error has to mention, why a piece of its reason. A row spoils one of
    // the two files and leaves the other good, which shows that the right one is blamed.
    std::string cert, key, names, why;
  } cases[] = {
      {dir + "/missing.pem", key, dir + "/missing.pem", "No such file"},
      {fifo, key, fifo, "not a regular file"},  // read, it would wait forever
      {dir, key, dir, "not a regular file"},
      {empty, key, empty, "empty"},
      {garbage, key, garbage, "no usable certificate"},
      {cert, dir + "/missing.pem", dir + "/missing.pem", "No such file"},
      {cert, fifo, fifo, "not a regular file"},
      {cert, garbage, garbage, "no usable private key"},
      {cert, encrypted, encrypted, "encrypted"},  // would ask for a pass phrase
      {cert, foreign, foreign, "does not belong to the certificate"},
  };
  for (const Case& c : cases) {
    TlsSetup t = load_tls(c.cert, c.key);
    EXPECT_FALSE(t.context) << c.names;
    EXPECT_NE(t.error.find(c.names), std::string::npos) << t.error;
    EXPECT_NE(t.error.find(c.why), std::string::npos) << t.error;
  }
}

TEST_P(TlsTest, WarnsOnAnExpiredCertificateAndAKeyReadableByEveryone) {
  TlsSetup fine = load_tls(cert, key);
  ASSERT_TRUE(fine.context) << fine.error;
  EXPECT_TRUE(fine.warnings.empty());

  Pem expired = make_cert("old", -60, -1);
  write_file(cert, expired.cert);
  write_file(key, expired.key, 0644);
  TlsSetup warned = load_tls(cert, key);
  ASSERT_TRUE(warned.context) << "still served: the operator decides";
  ASSERT_EQ(warned.warnings.size(), 2u);
  EXPECT_NE(warned.warnings[0].find(cert + " expired on"), std::string::npos) << warned.warnings[0];
  EXPECT_NE(warned.warnings[1].find(key + " is readable by everyone"), std::string::npos) << warned.warnings[1];
}

// A TLS client with a chosen protocol range and cipher suites, on a socket
// of its own; blocking, for the tests.
class TlsClient {
 public:
  // raw_ opens the TCP connection before the body runs. A failed handshake is recorded, not
  // asserted, since some tests expect one.
  TlsClient(int port, int min_version, int max_version, const char* tls12_suites = nullptr) : raw_(port) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    // Level 0 lets the client offer even what the service must refuse.
    SSL_CTX_set_security_level(ctx_, 0);
    SSL_CTX_set_min_proto_version(ctx_, min_version);
    SSL_CTX_set_max_proto_version(ctx_, max_version);
    // Sets the suites up to TLS 1.2 only; those of TLS 1.3 have a separate setting.
    if (tls12_suites) SSL_CTX_set_cipher_list(ctx_, tls12_suites);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, raw_.fd());
    connected_ = raw_.connected() && SSL_connect(ssl_) == 1;
    // A refused handshake leaves errors in the thread's queue, where they would mislead a later
    // SSL_get_error.
    ERR_clear_error();
  }
  ~TlsClient() {
    // raw_ closes the socket after this body; SSL_set_fd did not hand it over.
    SSL_free(ssl_);
    SSL_CTX_free(ctx_);
  }

  bool connected() const { return connected_; }

  // Sends all the requests at once, in one TLS record or in one record
  // each; how many 200 replies come back (waiting at most kPatience for each read).
  int pipelined_ok_replies(const std::vector<std::string>& requests, bool one_record) {
    timeval limit{kPatience.count(), 0};
    setsockopt(raw_.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::vector<std::string> records = requests;
    if (one_record) {
      records.assign(1, "");
      for (const std::string& r : requests) records[0] += r;
    }
    for (const std::string& r : records) {
      if (SSL_write(ssl_, r.data(), static_cast<int>(r.size())) <= 0) return -1;
    }
    std::string replies;
    int ok = 0;
    char buf[4096];
    while (ok < static_cast<int>(requests.size())) {
      int n = SSL_read(ssl_, buf, sizeof buf);
      if (n <= 0) break;
      replies.append(buf, static_cast<std::size_t>(n));
      // Counted afresh over all the text, because a read can end inside a status line: HTTP/1 in
      // one, .1 200 in the next.
      ok = 0;
      for (auto at = replies.find("HTTP/1.1 200"); at != std::string::npos; at = replies.find("HTTP/1.1 200", at + 1)) {
        ++ok;
      }
    }
    return ok;
  }

  std::string peer_name() const {
    // get1 adds a reference, hence the X509_free below. Without a handshake there is no
    // certificate and the name is empty.
    X509* x = SSL_get1_peer_certificate(ssl_);
    if (!x) return "";
    char buf[256] = "";
    X509_NAME_get_text_by_NID(X509_get_subject_name(x), NID_commonName, buf, sizeof buf);
    X509_free(x);
    return buf;
  }

  static std::string list_request(const std::string& extra_headers = "") {
    // The body id=a&hash=4817 is 14 bytes (4 + 1 + 9). Content-Length has to match, or the next
    // request on the connection would start at the wrong byte.
    return "POST /quelmira/ShowHiscore.php HTTP/1.1\r\nHost: x\r\n" + extra_headers +
           "Content-Length: 14\r\n\r\nid=a&hash=4817";
  }

  // Waits, sending nothing, until the service ends the connection (true) or
  // kPatience passes (false). Session tickets that come meanwhile are taken.
  bool closed_by_service() {
    timeval limit{kPatience.count(), 0};
    setsockopt(raw_.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char c;
    const int n = SSL_peek(ssl_, &c, 1);
    // An expired SO_RCVTIMEO shows up as WANT_READ; any other failure means the connection ended.
    // This has to be read before the error queue is cleared.
    const bool timed_out = n < 0 && SSL_get_error(ssl_, n) == SSL_ERROR_WANT_READ;
    ERR_clear_error();
    return n <= 0 && !timed_out;
  }

  // One request, kept alive; the status of its reply.
  int list_status() {
    std::string req = list_request();
    if (SSL_write(ssl_, req.data(), static_cast<int>(req.size())) <= 0) return -1;
    char buf[2048];
    int n = SSL_read(ssl_, buf, sizeof buf);
    // HTTP/1.1 200 is 12 characters, with the code at 9 to 11. There is one read per call, so a
    // reply has to fit in it for the next call to start at a status line.
    if (n < 12) return -1;
    return std::stoi(std::string(buf + 9, 3));
  }

 private:
  RawClient raw_;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  bool connected_ = false;
};

TEST_P(TlsTest, OnlyTls12And13WithForwardSecretAeadSuites) {
  start();
  const int port = svc_port();
  struct Case {
    const char* what;
    // min equal to max pins the version, so no fallback can hide a refusal.
    int min, max;
    const char* suites;
    bool accepted;
  } cases[] = {
      {"TLS 1.3", TLS1_3_VERSION, TLS1_3_VERSION, nullptr, true},
      {"TLS 1.2, ECDHE with AES-GCM", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-RSA-AES128-GCM-SHA256", true},
      {"TLS 1.2, ECDHE with ChaCha20-Poly1305", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-RSA-CHACHA20-POLY1305", true},
      {"TLS 1.1", TLS1_1_VERSION, TLS1_1_VERSION, "ALL", false},
      {"TLS 1.0", TLS1_VERSION, TLS1_VERSION, "ALL", false},
      {"TLS 1.2 without forward secrecy (RSA key exchange)", TLS1_2_VERSION, TLS1_2_VERSION, "AES128-GCM-SHA256",
       false},
      {"TLS 1.2 CBC with SHA-1", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA", false},
      {"TLS 1.2 CBC with SHA-256", TLS1_2_VERSION, TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA256", false},
  };
  for (const Case& c : cases) {
    TlsClient client(port, c.min, c.max, c.suites);
    EXPECT_EQ(client.connected(), c.accepted) << c.what;
    // A TLS 1.3 client finishes before the server has checked its last message, so the reply
    // proves more than the handshake.
    if (c.accepted) EXPECT_EQ(client.list_status(), 200) << c.what;
  }
}

TEST_P(TlsTest, ReloadServesTheNewCertificateAndKeepsOpenConnections) {
  start();
  TlsClient before(svc_port(), TLS1_2_VERSION, TLS1_3_VERSION);
  ASSERT_TRUE(before.connected());
  EXPECT_EQ(before.peer_name(), "one");
  EXPECT_EQ(before.list_status(), 200);

  write_file(cert, "broken");
  EXPECT_NE(service_->service().reload_tls().find("kept the certificate in use: "), std::string::npos);
  EXPECT_EQ(TlsClient(svc_port(), TLS1_2_VERSION, TLS1_3_VERSION).peer_name(), "one");

  Pem two = make_cert("two", 0, 30);
  write_file(cert, two.cert);
  write_file(key, two.key);
  // Both files are replaced before the reload, since a new certificate with the old key would be
  // refused as not belonging together.
  EXPECT_EQ(service_->service().reload_tls().rfind("reloaded the certificate", 0), 0u);
  TlsClient after(svc_port(), TLS1_2_VERSION, TLS1_3_VERSION);
  ASSERT_TRUE(after.connected());
  EXPECT_EQ(after.peer_name(), "two");
  EXPECT_EQ(after.list_status(), 200);
  EXPECT_EQ(before.list_status(), 200) << "the open connection was dropped";
}

// Requests sent together are each answered, wherever the record bounds
// fall: requests of exactly 512 bytes (the first read of a request head)
// leave the next ones held by OpenSSL, not on the socket.
TEST_P(TlsTest, PipelinedRequestsAreEachAnswered) {
  start();
  std::string plain = TlsClient::list_request();
  std::string pad = "X-Pad: \r\n";
  // plain is 86 bytes and the empty header 9, so 417 letters fill the request to 512.
  std::string exact = TlsClient::list_request("X-Pad: " + std::string(512 - plain.size() - pad.size(), 'a') + "\r\n");
  ASSERT_EQ(exact.size(), 512u);
  struct Case {
    const char* what;
    std::string request;
    bool one_record;
  } cases[] = {
      {"three requests in one record", plain, true},
      {"three requests of 512 bytes in one record", exact, true},
      {"three records written at once", plain, false},
  };
  for (const Case& c : cases) {
    TlsClient client(svc_port(), TLS1_2_VERSION, TLS1_3_VERSION);
    ASSERT_TRUE(client.connected()) << c.what;
    EXPECT_EQ(client.pipelined_ok_replies({c.request, c.request, c.request}, c.one_record), 3) << c.what;
    EXPECT_EQ(client.list_status(), 200) << c.what << ", then one more";
  }
}

// Connections that never start their handshake, and others that finish it
// and then send nothing, hold up no TLS client; the deadline ends them all.
TEST_P(TlsTest, IdleAndHalfOpenTlsConnectionsHoldUpNoOne) {
  Settings s = test_settings(db_url);
  s.plain_http = false;
  s.cert = cert;
  s.key = key;
  s.threads = 2;
  s.request_timeout = 1;
  service_ = std::make_unique<RunningService>(s);
  std::vector<std::unique_ptr<RawClient>> silent;
  std::vector<std::unique_ptr<TlsClient>> idle;
  // 100 connections against 2 threads: were a thread tied to each, the clients below would find
  // none free.
  for (int i = 0; i < 50; ++i) {
    silent.push_back(std::make_unique<RawClient>(svc_port()));
    idle.push_back(std::make_unique<TlsClient>(svc_port(), TLS1_2_VERSION, TLS1_3_VERSION));
    ASSERT_TRUE(idle.back()->connected());
  }
  for (int i = 0; i < 10; ++i) {
    TlsClient client(svc_port(), TLS1_2_VERSION, TLS1_3_VERSION);
    ASSERT_TRUE(client.connected());
    EXPECT_EQ(client.list_status(), 200);
  }
  int open = 0;
  for (auto& c : silent) {
    c->read_all();
    open += c->closed() ? 0 : 1;
  }
  EXPECT_EQ(open, 0) << "connections without a handshake outlived the deadline";
  // The idle connection opened last is the one whose deadline passes last.
  EXPECT_TRUE(idle.back()->closed_by_service()) << "an idle TLS connection outlived the deadline";
  EXPECT_EQ(idle.back()->list_status(), -1) << "the closed connection still answered";
}

// SQLite only: the database just backs the service here, and no test compares stores.
INSTANTIATE_TEST_SUITE_P(Backends, TlsTest, ::testing::Values(Backend::Sqlite), backend_name);

}  // namespace
}  // namespace zv::server::testing
