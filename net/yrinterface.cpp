/*
 * Builds listener devices from records and turns accepted sockets into workers. Bind runs once per
 * device and reports the bound address to the application. Accept then polls the listener's
 * descriptors and accepts into a socket kept ready between calls. It wraps that socket in a
 * buffered connection through _make_connection, the hook the TLS listener replaces, and hands it
 * to a new HTTP worker together with the application's in-flight counter. Without an application,
 * the default send time-out is used and no counter is shared.
 */
#include "net/yrinterface.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <map>
#include <vector>

#include "foundation/yrlog.h"
#include "net/yrapplication.h"
#include "net/yriobuffer.h"
#include "net/yrnetlimits.h"
#include "net/yrsocket.h"
#include "net/yrworker.h"
#ifdef YR_WITH_TLS
#include "net/yrtcpserverssl.h"
#endif

namespace {
// Connections waiting for the accept job; with fewer, a burst of browsers
// overflows the queue and their connection attempts are retried after a second.
constexpr int32_t kListenBacklog = SOMAXCONN;
}

YRInterfaceRecord::YRInterfaceRecord(const std::string& address_, uint32_t port_, uint32_t kind_)
    : address(address_), port(port_), kind(kind_) {}

YRInterfaceRecord::YRInterfaceRecord(const std::string& address_, uint32_t port_, uint32_t kind_,
                                     const std::map<std::string, std::string>& options_)
    : address(address_), port(port_), kind(kind_), options(options_) {}

YRInterfaceRecord::YRInterfaceRecord(const YRInterfaceRecord& other)
    : address(other.address),
      port(other.port),
      kind(other.kind),
      device(other.device.load()),
      options(other.options) {}

YRInterfaceRecord::~YRInterfaceRecord() { delete device; }

YRFrimoInterfaceDevice::~YRFrimoInterfaceDevice() = default;

int32_t YRFrimoInterfaceDevice::IsBound() { return 0; }

void YRFrimoInterfaceDevice::Bind() {}

YRStandardWorkerObject* YRFrimoInterfaceDevice::Accept(int32_t) { return nullptr; }

YRFrimoInterfaceDeviceHTTP::YRFrimoInterfaceDeviceHTTP(const std::string& address, uint32_t port,
                                                       YRFrimoApplication* application)
    : _application(application), _listener(new YRSocketIPvx()), _port(port), _address(address) {}

YRFrimoInterfaceDeviceHTTP::~YRFrimoInterfaceDeviceHTTP() {
  delete _spare;
  delete _listener;
}

int32_t YRFrimoInterfaceDeviceHTTP::IsBound() { return _bound; }

void YRFrimoInterfaceDeviceHTTP::Bind() {
  if (_bound) return;
  // The port goes through a local and is copied back after binding, so _port holds whatever value
  // the listener's Bind left in it.
  int32_t port = static_cast<int32_t>(_port);
  _listener->Bind(_address, port, kListenBacklog);
  // An unbound listener leaves _bound at 0, so a later Bind tries again.
  if (!_listener->IsBound()) return;
  _port = static_cast<uint32_t>(port);
  yrlog.Channel(1) << "socket bound" << std::endl;
  _bound = 1;
  if (_application) _application->InterfaceListening(_address, _port, _scheme, this);
}

YRStandardWorkerObject* YRFrimoInterfaceDeviceHTTP::Accept(int32_t timeoutMs) {
  // The spare socket survives calls that accept nothing, so a new one is made only after the last
  // was handed on.
  if (_spare == nullptr) _spare = new YRSocketIPvx();
  std::vector<pollfd> waiting;
  // A negative descriptor is skipped. With none left, nothing is polled and null comes back.
  for (int32_t fd : {_listener->Descriptor1(), _listener->Descriptor2()}) {
    if (fd >= 0) waiting.push_back({fd, POLLIN, 0});
  }
  // poll gives 0 on time-out and -1 on failure; both give null.
  if (waiting.empty() || poll(waiting.data(), waiting.size(), timeoutMs) <= 0) return nullptr;
  int32_t accepted = -1;
  for (const pollfd& ready : waiting) {
    // The first ready descriptor whose accept succeeds wins; any other ready one stays pending for
    // the next call.
    if ((ready.revents & POLLIN) && (accepted = _spare->AcceptFrom(ready.fd)) >= 0) break;
  }
  if (accepted < 0) return nullptr;
  YRSocketIPvx* client = _spare;
  // The accepted socket leaves the device here; the next Accept makes a new spare.
  _spare = nullptr;
  // The application's stall time is read at each accept, so a change applies to later connections.
  client->SetSendTimeout(_application != nullptr ? _application->readerStallMs.load()
                                                 : yrnet::kReaderStallMs);
  YRStandardIOBuffer* connection = _make_connection(client);
  std::map<std::string, std::string> properties = {{"type", "socket"},
                                                   {"host", client->Host()},
                                                   {"port", client->Service()},
                                                   {"protocol", _scheme}};
  try {
    return new YRStandardWorkerObjectHTTP(
        connection, std::move(properties),
        _application != nullptr ? &_application->answersInFlight : nullptr);
  } catch (...) {
    delete connection;
    throw;
  }
}

YRStandardIOBuffer* YRFrimoInterfaceDeviceHTTP::_make_connection(YRSocketIPvx* client) {
  return new YRStandardIOBufferTCPIP(yrnet::kConnectionBufferBytes, yrnet::kConnectionBufferBytes,
                                     client);
}

YRFrimoInterfaceDevice* make_interface_device(const YRInterfaceRecord& record,
                                              YRFrimoApplication* application) {
  // HTTPS records make a device only in builds with YR_WITH_TLS. Otherwise they give null, like
  // any other unknown kind.
  switch (record.kind) {
    case YR_INTERFACE_HTTP:
      return new YRFrimoInterfaceDeviceHTTP(record.address, record.port, application);
#ifdef YR_WITH_TLS
    case YR_INTERFACE_HTTPS:
      return new YRFrimoInterfaceDeviceHTTPS2(record.address, record.port, record.options,
                                              application);
#endif
    default:
      return nullptr;
  }
}
