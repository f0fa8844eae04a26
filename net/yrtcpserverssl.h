#pragma once
// The HTTPS listener: accepts like the plain listener and wraps each
// connection in TLS, with the certificate and key named by its options.

#include <cstdint>
#include <map>
#include <string>

#include "net/yrinterface.h"
#include "net/yrtlsconnection.h"

class YRFrimoInterfaceDeviceHTTPS2 : public YRFrimoInterfaceDeviceHTTP {
 public:
  /// Reads the options "cacertificate" and "privatekey". Throws
  /// YRException_SSL "(SSL) can't find ca certificate and/or private key"
  /// when either is missing, and "(SSL) problem with SSL key pair" when the
  /// files cannot be used.
  YRFrimoInterfaceDeviceHTTPS2(const std::string& address, uint32_t port,
                               const std::map<std::string, std::string>& options,
                               YRFrimoApplication* application);

 protected:
  YRStandardIOBuffer* _make_connection(YRSocketIPvx* client) override;

 private:
  static const std::string& _required_option(const std::map<std::string, std::string>& options,
                                             const std::string& name);

  std::string _certificateFile;
  std::string _privateKeyFile;
  YRTLSServerContext _context;
};
