/*
 * Devices pass envelopes of messages along one-way connections. ConnectTo records a target, and
 * the target records this device as its source; each queueing operation accepts only a peer
 * connected in either direction. Posting stamps the envelope and puts it in this device's outbox,
 * and delivering puts it in the recipient's inbox. After queueing, each operation calls Run, which
 * makes a fixed number of passes over both queues. YRDeviceRegistry holds registered objects by
 * id, together with the set of users for each id, and looks up untyped properties on them under
 * its locks.
 */
#include "foundation/yrdevice.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

// The one processing run of a device: passes over both queues, a millisecond apart.
constexpr int kRunPasses = 99;
constexpr std::chrono::milliseconds kRunPause{1};

}  // namespace

// The owner is only stored and handed back by Owner.
YRDevice_w_queue::YRDevice_w_queue(void* owner) : _owner(owner) {}

YRDevice_w_queue::~YRDevice_w_queue() {
  // Both sides are unlinked under the device lock, so no peer keeps this device in its sets.
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  for (YRDevice_w_queue* target : _targets) target->RemoveSource(this);
  for (YRDevice_w_queue* source : _sources) source->RemoveTarget(this);
}

// The default returns 0, which lets the default processing run; an override that returns nonzero
// skips it for that pass.
int YRDevice_w_queue::HandleInbox() { return 0; }

int YRDevice_w_queue::HandleOutbox() { return 0; }

void YRDevice_w_queue::Run() {
  {
    std::lock_guard<std::mutex> lock(_run_mutex);
    // The flag is checked and set under _run_mutex, so two concurrent callers cannot both start
    // passes; nothing in this file clears it.
    if (_running) return;
    _running = true;
  }
  // 99 passes with a 1 ms pause between them, so a call that does the processing blocks its caller
  // for roughly 99 ms.
  for (int pass = 0; pass < kRunPasses; ++pass) {
    _process_inbox();
    _process_outbox();
    std::this_thread::sleep_for(kRunPause);
  }
}

void* YRDevice_w_queue::Owner() const { return _owner; }

bool YRDevice_w_queue::IsConnected(YRDevice_w_queue* device) {
  if (device == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  return _targets.count(device) != 0 || _sources.count(device) != 0;
}

void YRDevice_w_queue::ConnectTo(YRDevice_w_queue* device) {
  if (device == nullptr || device == this) return;
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  // insert reports whether the target is new, so connecting twice does not call AddSource twice.
  if (_targets.insert(device).second) device->AddSource(this);
}

void YRDevice_w_queue::AddSource(YRDevice_w_queue* device) {
  if (device == nullptr || device == this) return;
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  _sources.insert(device);
}

void YRDevice_w_queue::RemoveTarget(YRDevice_w_queue* device) {
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  _targets.erase(device);
}

void YRDevice_w_queue::RemoveSource(YRDevice_w_queue* device) {
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  _sources.erase(device);
}

void YRDevice_w_queue::Deliver(std::unique_ptr<YRDeviceEnvelope> envelope,
                               YRDevice_w_queue* sender) {
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  // A null envelope or an unconnected sender is dropped: the reset below destroys whatever was not
  // queued. Run is called in either case.
  if (envelope != nullptr && IsConnected(sender)) {
    envelope->sender = sender;
    // The inbox mutex is taken inside the device lock, the same order _process_inbox relies on.
    std::lock_guard<std::mutex> inboxLock(_inbox_mutex);
    _inbox.push_back(std::move(envelope));
  }
  envelope.reset();
  Run();
}

void YRDevice_w_queue::DeliverMessage(std::unique_ptr<YRMessage> message,
                                      YRDevice_w_queue* sender) {
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  if (message != nullptr && IsConnected(sender)) {
    // A single message is wrapped in a new envelope of its own.
    auto envelope = std::make_unique<YRDeviceEnvelope>();
    envelope->sender = sender;
    envelope->messages.push_back(std::move(message));
    std::lock_guard<std::mutex> inboxLock(_inbox_mutex);
    _inbox.push_back(std::move(envelope));
  }
  message.reset();
  Run();
}

void YRDevice_w_queue::PostEnvelope(std::unique_ptr<YRDeviceEnvelope> envelope,
                                    YRDevice_w_queue* recipient) {
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  if (envelope != nullptr && IsConnected(recipient)) {
    // The sender is always set to this device, whatever the envelope held.
    envelope->sender = this;
    envelope->recipient = recipient;
    std::lock_guard<std::mutex> outboxLock(_outbox_mutex);
    _outbox.push_back(std::move(envelope));
  }
  envelope.reset();
  Run();
}

void YRDevice_w_queue::PostMessage(std::unique_ptr<YRMessage> message,
                                   YRDevice_w_queue* recipient) {
  std::lock_guard<std::recursive_mutex> lock(_device_mutex);
  if (message != nullptr && IsConnected(recipient)) {
    auto envelope = std::make_unique<YRDeviceEnvelope>();
    envelope->sender = this;
    envelope->recipient = recipient;
    envelope->messages.push_back(std::move(message));
    std::lock_guard<std::mutex> outboxLock(_outbox_mutex);
    _outbox.push_back(std::move(envelope));
  }
  message.reset();
  Run();
}

// The default inbox processing discards what arrives.
void YRDevice_w_queue::_process_inbox() {
  // An override that returns nonzero keeps the inbox as it is.
  if (HandleInbox() != 0) return;
  std::lock_guard<std::mutex> lock(_inbox_mutex);
  _inbox.clear();
}

void YRDevice_w_queue::_process_outbox() {
  if (HandleOutbox() != 0) return;
  // The device lock first, as in the queueing operations.
  std::lock_guard<std::recursive_mutex> deviceLock(_device_mutex);
  std::lock_guard<std::mutex> lock(_outbox_mutex);
  while (!_outbox.empty()) {
    std::unique_ptr<YRDeviceEnvelope> envelope = std::move(_outbox.front());
    _outbox.pop_front();
    YRDevice_w_queue* recipient = envelope->recipient;
    // The connection is checked again at delivery time; an envelope whose recipient is no longer
    // connected is destroyed when it goes out of scope.
    if (IsConnected(recipient)) recipient->Deliver(std::move(envelope), this);
  }
}

YRRegisteredObject::~YRRegisteredObject() = default;

void YRRegisteredObject::Release() { delete this; }

YRDeviceRegistry::YRDeviceRegistry() = default;

YRDeviceRegistry::~YRDeviceRegistry() {
  for (auto& [id, object] : _objects) {
    std::lock_guard<std::recursive_mutex> registryLock(_registry_mutex);
    std::lock_guard<std::recursive_mutex> secondLock(_second_mutex);
    // exchange leaves a null pointer in the map, so the object cannot be released twice.
    YRRegisteredObject* released = std::exchange(object, nullptr);
    if (released != nullptr) released->Release();
  }
  _objects.clear();
  _users.clear();
}

uint32_t YRDeviceRegistry::Register(YRRegisteredObject* object, const void* user) {
  if (object == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> registryLock(_registry_mutex);
  std::lock_guard<std::recursive_mutex> secondLock(_second_mutex);
  uint32_t id = 0;
  // A linear scan, so registering the same object again answers its existing id and only adds the
  // user.
  for (const auto& [knownId, known] : _objects) {
    if (known == object) id = knownId;
  }
  if (id == 0) {
    // Ids start at 1, so 0 can mean no object: with ids 1 and 2 held, the next id is 3.
    id = static_cast<uint32_t>(_objects.size()) + 1;
    _objects[id] = object;
    object->name = std::to_string(id);
  }
  // Users form a set, so the same user registered twice is held once.
  _users[id].insert(user);
  return id;
}

uint32_t YRDeviceRegistry::FindByAddress(const YRDeviceAddress* address) {
  if (address == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(_registry_mutex);
  for (const auto& [id, object] : _objects) {
    if (object == nullptr) continue;
    auto property = object->properties.find("address");
    if (property == object->properties.end() || property->second == nullptr) continue;
    // The cast only holds if every "address" property points to a YRDeviceAddress.
    if (SameAddress(*static_cast<const YRDeviceAddress*>(property->second.get()), *address)) {
      return id;
    }
  }
  return 0;
}

bool YRDeviceRegistry::SameAddress(const YRDeviceAddress& a, const YRDeviceAddress& b) {
  return a.textA == b.textA && a.textB == b.textB && a.numberA == b.numberA &&
         a.textC == b.textC;
}

void* YRDeviceRegistry::GetProperty(YRRegisteredObject* object, const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(_registry_mutex);
  // The object must not be null; the pointer is dereferenced without a check.
  auto property = object->properties.find(name);
  return property != object->properties.end() ? property->second.get() : nullptr;
}

void YRDeviceRegistry::SetProperty(YRRegisteredObject* object, const std::string& name,
                                   std::shared_ptr<void> value) {
  std::lock_guard<std::recursive_mutex> lock(_registry_mutex);
  // emplace alone would keep an existing value, so the old one is erased first.
  object->properties.erase(name);
  object->properties.emplace(name, std::move(value));
}

void* YRDeviceRegistry::GetChannel(YRRegisteredObject* object) {
  return GetProperty(object, "channel");
}

void YRDeviceRegistry::SetChannel(YRRegisteredObject* object, std::shared_ptr<void> value) {
  SetProperty(object, "channel", std::move(value));
}

std::set<const void*> YRDeviceRegistry::Users(uint32_t id) {
  std::lock_guard<std::recursive_mutex> lock(_registry_mutex);
  auto users = _users.find(id);
  // Answers a copy of the set; an unknown id gives an empty set.
  return users != _users.end() ? users->second : std::set<const void*>();
}
