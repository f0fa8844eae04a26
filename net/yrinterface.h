#pragma once
// Listener records and listener devices. A record says where to listen and
// with which protocol; the "interface" job turns it into a device, which
// binds its socket and turns each accepted connection into a worker.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class YRFrimoApplication;
class YRSocketIPvx;
class YRStandardIOBuffer;
class YRStandardWorkerObject;
class YRFrimoInterfaceDevice;

/// Kinds of listener records; any other kind makes no device.
constexpr uint32_t YR_INTERFACE_HTTP = 3;
constexpr uint32_t YR_INTERFACE_HTTPS = 4;

class YRInterfaceRecord {
 public:
  YRInterfaceRecord(const std::string& address, uint32_t port, uint32_t kind);
  YRInterfaceRecord(const std::string& address, uint32_t port, uint32_t kind,
                    const std::map<std::string, std::string>& options);
  /// Copies every field, the device pointer included: only copy records without a device.
  YRInterfaceRecord(const YRInterfaceRecord& other);
  YRInterfaceRecord& operator=(const YRInterfaceRecord&) = delete;
  /// Deletes the device.
  ~YRInterfaceRecord();

  std::string address;
  /// As configured; the device holds the port actually bound.
  uint32_t port;
  uint32_t kind;
  /// Set by the record's "interface" job while the bind of another record
  /// may look for its own device among all records.
  std::atomic<YRFrimoInterfaceDevice*> device{nullptr};
  std::map<std::string, std::string> options;
};

class YRFrimoInterfaceDevice {
 public:
  virtual ~YRFrimoInterfaceDevice();
  /// 1 once bound.
  virtual int32_t IsBound();
  virtual void Bind();
  /// A worker for the next connection within the time-out, or null.
  virtual YRStandardWorkerObject* Accept(int32_t timeoutMs);
};

/// The plain HTTP listener. The TLS listener derives from it and replaces
/// only the connection it wraps around an accepted socket.
class YRFrimoInterfaceDeviceHTTP : public YRFrimoInterfaceDevice {
 public:
  YRFrimoInterfaceDeviceHTTP(const std::string& address, uint32_t port,
                             YRFrimoApplication* application);
  YRFrimoInterfaceDeviceHTTP(const YRFrimoInterfaceDeviceHTTP&) = delete;
  YRFrimoInterfaceDeviceHTTP& operator=(const YRFrimoInterfaceDeviceHTTP&) = delete;
  ~YRFrimoInterfaceDeviceHTTP() override;

  int32_t IsBound() override;
  /// Binds once; tells the application where it listens.
  void Bind() override;
  /// Waits on all listening descriptors at once.
  YRStandardWorkerObject* Accept(int32_t timeoutMs) override;

  uint32_t Port() const { return _port; }
  const std::string& Scheme() const { return _scheme; }

 protected:
  /// The buffered connection over an accepted socket, which it takes over.
  virtual YRStandardIOBuffer* _make_connection(YRSocketIPvx* client);

  YRFrimoApplication* _application;
  YRSocketIPvx* _listener;
  uint32_t _port;
  std::string _address;
  int32_t _bound = 0;
  std::string _scheme = "http";
  /// Kept ready for the next accepted connection.
  YRSocketIPvx* _spare = nullptr;
};

/// The device for a record: HTTP for kind 3; null for a kind without a device.
/// Throws when the device cannot be made.
YRFrimoInterfaceDevice* make_interface_device(const YRInterfaceRecord& record,
                                              YRFrimoApplication* application);
