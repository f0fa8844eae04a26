#pragma once
// Messages that devices exchange in their envelopes. Envelopes own their
// messages and delete them through the virtual destructor.

#include <cstdint>
#include <memory>
#include <string>

/// Where a driver is reached: a leading word, three texts and two numbers.
struct YRDeviceAddress {
  /// Carried with the record; no operation reads or compares it.
  uint32_t leadingWord = 0;
  std::string textA;
  std::string textB;
  int32_t numberA = 0;
  std::string textC;
  int32_t numberB = 0;
};

class YRMessage {
 public:
  YRMessage() = default;
  YRMessage(const YRMessage&) = delete;
  YRMessage& operator=(const YRMessage&) = delete;
  virtual ~YRMessage();

  virtual int32_t Type() const = 0;
  virtual std::string Name() const = 0;
  virtual uint32_t ExtraA() const = 0;
  virtual uint32_t ExtraB() const = 0;
};

/// A request to connect to the driver at an address.
class YRDriverConnectMessage : public YRMessage {
 public:
  static constexpr int32_t kType = 256;

  int32_t Type() const override;
  /// The text the message was made with.
  std::string Name() const override;
  uint32_t ExtraA() const override;
  uint32_t ExtraB() const override;

  std::string textA;
  std::string textB;
  int32_t numberA = 0;
  std::string textC;
  std::string name;
  int32_t numberB = 0;
};

/// A connect message for `address`, named `text`.
std::unique_ptr<YRDriverConnectMessage> make_connect_message(const YRDeviceAddress& address,
                                                             const std::string& text);

/// The empty text, the driver messages' answer where they have no text.
std::string empty_driver_text();
