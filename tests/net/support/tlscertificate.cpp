#include "net/support/tlscertificate.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

TLSCertificate::TLSCertificate() {
  char pattern[] = "/tmp/yrtlsXXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) {
    ADD_FAILURE() << "no temporary folder";
    return;
  }
  folder = made;
  certificate = folder + "/cacert.pem";
  privateKey = folder + "/privkey.pem";
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
      " -subj /CN=127.0.0.1 -keyout '" + privateKey + "' -out '" + certificate + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TLSCertificate::~TLSCertificate() {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

const TLSCertificate& TLSCertificate::Shared() {
  static const TLSCertificate shared;
  return shared;
}
