/*
 * Exercises YRDevice_w_queue, YRDeviceRegistry and the driver connect message from a single
 * thread. Devices link to each other in both directions. An envelope or message delivered from a
 * linked sender is queued with that sender recorded, while one from an unlinked sender is deleted.
 * The registry hands out ids from 1 in order, keeps named properties per object and releases its
 * objects when it goes. KeepingDevice counts HandleInbox calls and exposes its queue, and the
 * counted messages let each test see exactly when a message is deleted.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/yrdevice.h"
#include "foundation/yrdrivermessage.h"
#include "support/counted_message.h"

namespace {

using CountedMessage = CountedMessageOf<int>;

// Keeps what arrives instead of discarding it, and counts its hook calls.
class KeepingDevice : public YRDevice_w_queue {
 public:
  // No owner is given; Owner() only echoes the pointer passed in, as the first test shows.
  KeepingDevice() : YRDevice_w_queue(nullptr) {}
  // Counting calls lets tests tell whether, and how often, a run reached the hook.
  int HandleInbox() override {
    ++inboxCalls;
    return 1;
  }
  size_t InboxSize() {
    std::lock_guard<std::mutex> lock(_inbox_mutex);
    return _inbox.size();
  }
  // Returns null on an empty queue, otherwise the sender stored on the front envelope.
  YRDevice_w_queue* FirstSender() {
    std::lock_guard<std::mutex> lock(_inbox_mutex);
    return _inbox.empty() ? nullptr : _inbox.front()->sender;
  }
  int inboxCalls = 0;
};

std::unique_ptr<YRDeviceEnvelope> EnvelopeWith(int* destroyed) {
  auto envelope = std::make_unique<YRDeviceEnvelope>();
  envelope->messages.push_back(std::make_unique<CountedMessage>(destroyed));
  return envelope;
}

// A registered object that reports its release.
class ReleasedObject : public YRRegisteredObject {
 public:
  explicit ReleasedObject(int* released) : _released(released) {}
  // Counts first, then lets the base release run, so the registry test can check each object is
  // released once even when registered twice.
  void Release() override {
    ++*_released;
    YRRegisteredObject::Release();
  }

 private:
  int* _released;
};

}  // namespace

// Repeating a connection, passing null or connecting a device to itself is ignored, while
// RemoveTarget drops only a's side and leaves b still linked to a.
TEST(Device, ConnectToConnectsBothWaysOnce) {
  int owner = 0;
  YRDevice_w_queue a(&owner), b(nullptr);
  EXPECT_EQ(a.Owner(), &owner);
  a.ConnectTo(&b);
  a.ConnectTo(&b);
  a.ConnectTo(nullptr);
  a.ConnectTo(&a);
  EXPECT_TRUE(a.IsConnected(&b));
  EXPECT_TRUE(b.IsConnected(&a));
  EXPECT_FALSE(a.IsConnected(&a));
  EXPECT_FALSE(a.IsConnected(nullptr));

  a.RemoveTarget(&b);
  EXPECT_FALSE(a.IsConnected(&b));
  EXPECT_TRUE(b.IsConnected(&a));
}

TEST(Device, DestroyingADeviceDisconnectsItEverywhere) {
  YRDevice_w_queue a(nullptr), c(nullptr);
  auto b = std::make_unique<YRDevice_w_queue>(nullptr);
  YRDevice_w_queue* gone = b.get();
  a.ConnectTo(gone);
  gone->ConnectTo(&c);
  // Destroying b must unlink it both from a, which targeted it, and from c, which it targeted.
  b.reset();
  // Only the address is compared; neither keeps it.
  EXPECT_FALSE(a.IsConnected(gone));
  EXPECT_FALSE(c.IsConnected(gone));
}

TEST(Device, DeliveryFromAStrangerIsDeletedAndStillRuns) {
  int destroyed = 0;
  KeepingDevice receiver;
  YRDevice_w_queue stranger(nullptr);
  receiver.Deliver(EnvelopeWith(&destroyed), &stranger);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(receiver.InboxSize(), 0u);
  // The hook ran 99 times here, the same count an explicit Run gives below, though nothing was
  // queued.
  EXPECT_EQ(receiver.inboxCalls, 99);  // the run happened

  receiver.DeliverMessage(std::make_unique<CountedMessage>(&destroyed), &stranger);
  EXPECT_EQ(destroyed, 2);
}

TEST(Device, ConnectedSenderIsRecordedOnTheEnvelope) {
  int destroyed = 0;
  KeepingDevice receiver;
  YRDevice_w_queue sender(nullptr);
  sender.ConnectTo(&receiver);
  receiver.Deliver(EnvelopeWith(&destroyed), &sender);
  receiver.DeliverMessage(std::make_unique<CountedMessage>(&destroyed), &sender);
  EXPECT_EQ(receiver.InboxSize(), 2u);
  EXPECT_EQ(receiver.FirstSender(), &sender);
  EXPECT_EQ(destroyed, 0);
  receiver.Deliver(nullptr, &sender);  // a null envelope changes nothing
  EXPECT_EQ(receiver.InboxSize(), 2u);
}

TEST(Device, PostedMessagePassesToTheRecipientWhichDiscardsIt) {
  int destroyed = 0;
  YRDevice_w_queue a(nullptr), b(nullptr);
  a.ConnectTo(&b);
  // A plain YRDevice_w_queue recipient discards what it receives, so the counter rises straight
  // away.
  a.PostMessage(std::make_unique<CountedMessage>(&destroyed), &b);
  EXPECT_EQ(destroyed, 1);

  // A recipient that is not connected never sees it.
  YRDevice_w_queue c(nullptr), stranger(nullptr);
  // c has no link to stranger, so the envelope is deleted.
  c.PostEnvelope(EnvelopeWith(&destroyed), &stranger);
  EXPECT_EQ(destroyed, 2);
}

TEST(Device, OnlyTheFirstRunProcesses) {
  int destroyed = 0;
  KeepingDevice receiver;
  YRDevice_w_queue sender(nullptr);
  sender.ConnectTo(&receiver);
  receiver.Run();
  EXPECT_EQ(receiver.inboxCalls, 99);

  receiver.Run();  // returns at once: no second round of passes
  EXPECT_EQ(receiver.inboxCalls, 99);
  // Later deliveries stay queued; the device deletes them when it goes.
  receiver.Deliver(EnvelopeWith(&destroyed), &sender);
  EXPECT_EQ(receiver.inboxCalls, 99);
  EXPECT_EQ(receiver.InboxSize(), 1u);
  EXPECT_EQ(destroyed, 0);
}

TEST(Device, QueuedEnvelopesGoWithTheirDevice) {
  int destroyed = 0;
  {
    KeepingDevice receiver;
    YRDevice_w_queue sender(nullptr);
    sender.ConnectTo(&receiver);
    receiver.Deliver(EnvelopeWith(&destroyed), &sender);
    EXPECT_EQ(destroyed, 0);
  }
  // Leaving the scope destroys receiver, which deletes the envelope still queued.
  EXPECT_EQ(destroyed, 1);
}

TEST(DeviceRegistry, IdsRunInOrderAndSameObjectKeepsItsId) {
  int released = 0;
  {
    YRDeviceRegistry registry;
    auto* first = new ReleasedObject(&released);
    auto* second = new ReleasedObject(&released);
    auto* third = new ReleasedObject(&released);
    int userA = 0, userB = 0;
    EXPECT_EQ(registry.Register(first, &userA), 1u);
    EXPECT_EQ(registry.Register(second, &userA), 2u);
    first->name = "renamed";
    // Registering the same object again, even for another user, returns its first id and only adds
    // the user.
    EXPECT_EQ(registry.Register(first, &userB), 1u);
    EXPECT_EQ(registry.Register(third, &userA), 3u);
    EXPECT_EQ(registry.Register(nullptr, &userA), 0u);
    EXPECT_EQ(first->name, "renamed");
    // An object is named after its id at first registration; renaming first afterwards survives
    // its re-registration.
    EXPECT_EQ(second->name, "2");
    EXPECT_EQ(third->name, "3");
    EXPECT_EQ(registry.Users(1), (std::set<const void*>{&userA, &userB}));
    EXPECT_EQ(registry.Users(2), (std::set<const void*>{&userA}));
  }
  // Three objects and four registrations give three releases: each object is released once when
  // the registry is destroyed.
  EXPECT_EQ(released, 3);
}

TEST(DeviceRegistry, FindByAddressIgnoresTheLeadingWordAndTheLastNumber) {
  YRDeviceRegistry registry;
  const YRDeviceAddress wanted{1, "host", "driver", 7, "port", 1};
  EXPECT_EQ(registry.FindByAddress(&wanted), 0u);
  EXPECT_EQ(registry.FindByAddress(nullptr), 0u);

  auto* plain = new YRRegisteredObject;
  auto* elsewhere = new YRRegisteredObject;
  auto* here = new YRRegisteredObject;
  registry.Register(plain, nullptr);
  registry.Register(elsewhere, nullptr);
  registry.Register(here, nullptr);
  registry.SetProperty(elsewhere, "address",
                       std::make_shared<YRDeviceAddress>(YRDeviceAddress{1, "host", "driver", 8, "port", 1}));
  registry.SetProperty(here, "address",
                       std::make_shared<YRDeviceAddress>(YRDeviceAddress{2, "host", "driver", 7, "port", 99}));
  // elsewhere differs in the fourth field (8 against 7) and plain has no address, while here
  // differs only in the first and last numbers (2 and 99), so here, with id 3, is the match.
  EXPECT_EQ(registry.FindByAddress(&wanted), 3u);
}

TEST(DeviceRegistry, PropertiesReplaceAndReleaseTheirValues) {
  YRDeviceRegistry registry;
  auto* object = new YRRegisteredObject;
  registry.Register(object, nullptr);
  EXPECT_EQ(registry.GetChannel(object), nullptr);
  EXPECT_TRUE(object->properties.empty());  // asking adds nothing

  auto first = std::make_shared<int>(1);
  std::weak_ptr<int> firstWatch = first;
  registry.SetChannel(object, std::move(first));
  EXPECT_EQ(*static_cast<int*>(registry.GetChannel(object)), 1);
  registry.SetChannel(object, std::make_shared<int>(2));
  // Setting a new channel drops the registry's hold on the old value; with no other owner left, it
  // is freed.
  EXPECT_TRUE(firstWatch.expired());
  EXPECT_EQ(*static_cast<int*>(registry.GetProperty(object, "channel")), 2);
}

TEST(DriverMessage, ConnectMessageCarriesTheAddressAndName) {
  const YRDeviceAddress address{9, "a", "b", 3, "c", 5};
  std::unique_ptr<YRMessage> message = make_connect_message(address, "printer");
  EXPECT_EQ(message->Type(), 256);
  EXPECT_EQ(message->Name(), "printer");
  EXPECT_EQ(message->ExtraA(), 0u);
  EXPECT_EQ(message->ExtraB(), 0u);
  // The cast relies on the message being a YRDriverConnectMessage; the three address strings and
  // the numbers 3 and 5 are carried over, while the leading 9 is not among the checked fields.
  const auto& connect = static_cast<const YRDriverConnectMessage&>(*message);
  EXPECT_EQ(connect.textA, "a");
  EXPECT_EQ(connect.textB, "b");
  EXPECT_EQ(connect.numberA, 3);
  EXPECT_EQ(connect.textC, "c");
  EXPECT_EQ(connect.name, "printer");
  EXPECT_EQ(connect.numberB, 5);
  EXPECT_EQ(empty_driver_text(), "");
}
