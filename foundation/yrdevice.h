#pragma once
// Devices that pass messages to the devices they are connected to, through an
// inbox and an outbox of envelopes; and the registry of driver objects that
// every context holds.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/yrdrivermessage.h"

class YRDevice_w_queue;

/// What sits in a queue; it owns its messages.
struct YRDeviceEnvelope {
  YRDevice_w_queue* sender = nullptr;
  /// Set for outbox entries only.
  YRDevice_w_queue* recipient = nullptr;
  std::vector<std::unique_ptr<YRMessage>> messages;
};

using YRDeviceEnvelopes = std::list<std::unique_ptr<YRDeviceEnvelope>>;

class YRDevice_w_queue {
 public:
  /// `owner` is kept for the subclass (contexts pass their job scheduler).
  explicit YRDevice_w_queue(void* owner);
  YRDevice_w_queue(const YRDevice_w_queue&) = delete;
  YRDevice_w_queue& operator=(const YRDevice_w_queue&) = delete;
  /// Disconnects from every device, so that none keeps a pointer to this one,
  /// and deletes the envelopes still queued.
  virtual ~YRDevice_w_queue();

  /// Hooks for a subclass that processes a queue itself: nonzero skips the default.
  virtual int HandleInbox();
  virtual int HandleOutbox();
  /// Only the first call processes: 99 passes over both queues, a millisecond apart.
  virtual void Run();

  void* Owner() const;
  bool IsConnected(YRDevice_w_queue* device);
  /// Connects both ways; null and this device are ignored.
  void ConnectTo(YRDevice_w_queue* device);
  void AddSource(YRDevice_w_queue* device);
  void RemoveTarget(YRDevice_w_queue* device);
  void RemoveSource(YRDevice_w_queue* device);

  /// Queues an envelope from a connected sender in the inbox (it is deleted
  /// otherwise), then runs.
  void Deliver(std::unique_ptr<YRDeviceEnvelope> envelope, YRDevice_w_queue* sender);
  void DeliverMessage(std::unique_ptr<YRMessage> message, YRDevice_w_queue* sender);
  /// Queues an envelope for a connected recipient in the outbox (it is deleted
  /// otherwise), then runs.
  void PostEnvelope(std::unique_ptr<YRDeviceEnvelope> envelope, YRDevice_w_queue* recipient);
  void PostMessage(std::unique_ptr<YRMessage> message, YRDevice_w_queue* recipient);

 protected:
  // For subclasses that process a queue in their hook: take the queue's lock.
  std::mutex _inbox_mutex;
  YRDeviceEnvelopes _inbox;
  std::mutex _outbox_mutex;
  YRDeviceEnvelopes _outbox;

 private:
  void _process_inbox();
  void _process_outbox();

  void* const _owner;
  // Guards the connection sets and serialises the queueing operations; the
  // device lock comes before the queue locks and before other devices' locks.
  std::recursive_mutex _device_mutex;
  std::set<YRDevice_w_queue*> _targets;
  std::set<YRDevice_w_queue*> _sources;
  std::mutex _run_mutex;
  bool _running = false;
};

/// An object kept in a YRDeviceRegistry, which owns it and ends it with Release.
class YRRegisteredObject {
 public:
  YRRegisteredObject() = default;
  YRRegisteredObject(const YRRegisteredObject&) = delete;
  YRRegisteredObject& operator=(const YRRegisteredObject&) = delete;
  virtual ~YRRegisteredObject();
  virtual void Release();

  std::string name;
  /// Owned values of any type; "address" holds a YRDeviceAddress.
  std::map<std::string, std::shared_ptr<void>> properties;
};

class YRDeviceRegistry {
 public:
  YRDeviceRegistry();
  YRDeviceRegistry(const YRDeviceRegistry&) = delete;
  YRDeviceRegistry& operator=(const YRDeviceRegistry&) = delete;
  /// Releases every registered object.
  ~YRDeviceRegistry();

  /// The object's id (1, 2, 3 in order of registration; 0 for null), and
  /// `user` noted among its users. A new object is named after its id.
  uint32_t Register(YRRegisteredObject* object, const void* user);
  /// Id of the first object whose "address" is the same as `address`; 0 when none.
  uint32_t FindByAddress(const YRDeviceAddress* address);
  /// Compares all but the last number.
  static bool SameAddress(const YRDeviceAddress& a, const YRDeviceAddress& b);

  /// Null when the object has no such property.
  void* GetProperty(YRRegisteredObject* object, const std::string& name);
  /// Releases a value already stored under the name, then stores `value`.
  void SetProperty(YRRegisteredObject* object, const std::string& name,
                   std::shared_ptr<void> value);
  void* GetChannel(YRRegisteredObject* object);
  void SetChannel(YRRegisteredObject* object, std::shared_ptr<void> value);

  /// The users that registered the object with this id.
  std::set<const void*> Users(uint32_t id);

 private:
  std::recursive_mutex _registry_mutex;
  std::recursive_mutex _second_mutex;
  std::map<uint32_t, YRRegisteredObject*> _objects;
  std::map<uint32_t, std::set<const void*>> _users;
};
