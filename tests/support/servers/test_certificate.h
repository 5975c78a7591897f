// A self-signed certificate for 127.0.0.1, made when a test needs one
// (a P-256 key, valid from an hour ago for a day), and written as PEM into
// the test's own folder, for the client to trust that file alone.
#pragma once

#include <string>

struct evp_pkey_st;
struct x509_st;

class TestCertificate {
public:
  // Writes the certificate to the path (a file of the test's own folder).
  explicit TestCertificate(const std::string& pemPath);
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  const std::string& PemPath() const { return pemPath_; }
  evp_pkey_st* Key() const { return key_; }
  x509_st* Certificate() const { return certificate_; }

private:
  std::string pemPath_;
  evp_pkey_st* key_ = nullptr;
  x509_st* certificate_ = nullptr;
};
