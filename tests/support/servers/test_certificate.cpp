#include "tests/support/servers/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>

namespace {

void AddExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // Issuer and subject are the same certificate, as it signs itself.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension || !X509_add_ext(certificate, extension, -1)) throw std::runtime_error("certificate extension");
  // X509_add_ext stores a copy, so this one is freed here.
  X509_EXTENSION_free(extension);
}

}  // namespace

TestCertificate::TestCertificate(const std::string& pemPath) : pemPath_(pemPath) {
  key_ = EVP_EC_gen("P-256");
  certificate_ = X509_new();
  if (!key_ || !certificate_) throw std::runtime_error("test certificate: no key");
  // The field counts from 0, so 2 means version 3, which extensions need.
  X509_set_version(certificate_, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
  // Valid from an hour ago until a day from now.
  X509_gmtime_adj(X509_getm_notBefore(certificate_), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate_), 24 * 3600);
  X509_set_pubkey(certificate_, key_);
  X509_NAME* name = X509_get_subject_name(certificate_);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate_, name);
  AddExtension(certificate_, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(certificate_, NID_key_usage, "critical,digitalSignature,keyCertSign");
  // Clients match an IP address against this extension.
  AddExtension(certificate_, NID_subject_alt_name, "IP:127.0.0.1");
  // Signed last, since the signature covers the fields set above.
  if (!X509_sign(certificate_, key_, EVP_sha256())) throw std::runtime_error("test certificate: not signed");

  BIO* memory = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(memory, certificate_);
  char* bytes = nullptr;
  const long size = BIO_get_mem_data(memory, &bytes);
  // The bytes belong to the BIO, so they are written before it is freed.
  std::ofstream(pemPath_, std::ios::binary).write(bytes, size);
  BIO_free(memory);
}

TestCertificate::~TestCertificate() {
  X509_free(certificate_);
  EVP_PKEY_free(key_);
}
