#pragma once
// A self-signed certificate and its private key for 127.0.0.1, made by the
// openssl command in a temporary folder that is removed again.

#include <string>

struct TLSCertificate {
  TLSCertificate();
  ~TLSCertificate();
  TLSCertificate(const TLSCertificate&) = delete;
  TLSCertificate& operator=(const TLSCertificate&) = delete;

  /// One pair shared by the tests of a program.
  static const TLSCertificate& Shared();

  std::string folder;
  std::string certificate;
  std::string privateKey;
};
