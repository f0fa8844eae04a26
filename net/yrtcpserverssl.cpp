/*
 * Builds the HTTPS listener from the plain one: it requires certificate and key options, makes a
 * single TLS context from them, and wraps each accepted client in a TLS buffered connection that
 * uses that context.
 */
#include "net/yrtcpserverssl.h"

#include "foundation/yrexception.h"
#include "net/yrnetlimits.h"

YRFrimoInterfaceDeviceHTTPS2::YRFrimoInterfaceDeviceHTTPS2(
    const std::string& address, uint32_t port, const std::map<std::string, std::string>& options,
    YRFrimoApplication* application)
    : YRFrimoInterfaceDeviceHTTP(address, port, application),
      _certificateFile(_required_option(options, "cacertificate")),
      _privateKeyFile(_required_option(options, "privatekey")),
      _context(_certificateFile, _privateKeyFile) {
  _scheme = "https";
}

YRStandardIOBuffer* YRFrimoInterfaceDeviceHTTPS2::_make_connection(YRSocketIPvx* client) {
  // Every connection gets input and output buffers of equal size and a pointer to the one shared
  // context.
  return new YRStandardIOBufferTCPIP_SSL2(yrnet::kConnectionBufferBytes,
                                          yrnet::kConnectionBufferBytes, client, _context.Get());
}

const std::string& YRFrimoInterfaceDeviceHTTPS2::_required_option(
    const std::map<std::string, std::string>& options, const std::string& name) {
  const auto found = options.find(name);
  if (found == options.end()) {
    throw YRException_SSL("can't find ca certificate and/or private key", __LINE__, "yrtcpserverssl");
  }
  return found->second;
}
