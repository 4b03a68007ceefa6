#include "support/fake_tls_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vellumio::test_support {
namespace {

void add_extension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) throw std::runtime_error("fake TLS server: extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A self-signed certificate for 127.0.0.1, its own authority, valid a day.
X509* make_certificate(EVP_PKEY* key) {
  X509* certificate = X509_new();
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  add_extension(certificate, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
  add_extension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
  if (X509_sign(certificate, key, EVP_sha256()) == 0)
    throw std::runtime_error("fake TLS server: sign");
  return certificate;
}

}  // namespace

FakeTlsServer::FakeTlsServer() {
  handler_ = [](const std::string&) { return FakeResponse{}; };
  std::string pattern = (std::filesystem::temp_directory_path() / "vellumio-tls-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("fake TLS server: mkdtemp");
  folder_ = pattern;
  certificate_file_ = folder_ / "certificate.pem";

  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("fake TLS server: key");
  X509* certificate = make_certificate(key);
  if (FILE* out = std::fopen(certificate_file_.c_str(), "w")) {
    PEM_write_X509(out, certificate);
    std::fclose(out);
  }
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate(context, certificate);
  SSL_CTX_use_PrivateKey(context, key);
  X509_free(certificate);
  EVP_PKEY_free(key);
  context_ = context;

  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listen_fd_ < 0 ||
      ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("fake TLS server: bind");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

FakeTlsServer::~FakeTlsServer() {
  // Wakes the blocked accept; the loop ends on its failure.
  ::shutdown(listen_fd_, SHUT_RDWR);
  thread_.join();
  ::close(listen_fd_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string FakeTlsServer::base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }

void FakeTlsServer::set_handler(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<std::string> FakeTlsServer::paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

void FakeTlsServer::serve() {
  for (;;) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // A client that stalls mid-handshake must not keep the destructor waiting.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      const std::size_t start = request.find(' ');
      const std::size_t end = request.find(' ', start + 1);
      if (start != std::string::npos && end != std::string::npos) {
        std::string path = request.substr(start + 1, end - start - 1);
        Handler handler;
        {
          std::lock_guard lock(mutex_);
          paths_.push_back(path);
          handler = handler_;
        }
        FakeResponse response = handler(path);
        std::string out = "HTTP/1.1 " + std::to_string(response.status) + " X\r\n";
        for (const auto& [header, value] : response.headers) out += header + ": " + value + "\r\n";
        out += "Content-Length: " + std::to_string(response.body.size()) +
               "\r\nConnection: close\r\n\r\n" + response.body;
        SSL_write(ssl, out.data(), static_cast<int>(out.size()));
        SSL_shutdown(ssl);
      }
    }
    SSL_free(ssl);
    ::close(fd);
  }
}

}  // namespace vellumio::test_support
