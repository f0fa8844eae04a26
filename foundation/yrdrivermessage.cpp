/*
 * Implements the connect message and its factory: Type reports kType (256), Name gives back the
 * text the message was made with, and both extras are 0.
 */
#include "foundation/yrdrivermessage.h"

YRMessage::~YRMessage() = default;

int32_t YRDriverConnectMessage::Type() const { return kType; }

std::string YRDriverConnectMessage::Name() const { return name; }

uint32_t YRDriverConnectMessage::ExtraA() const { return 0; }

uint32_t YRDriverConnectMessage::ExtraB() const { return 0; }

// Copies the address's three texts and two numbers into the message; leadingWord is not carried
// over.
std::unique_ptr<YRDriverConnectMessage> make_connect_message(const YRDeviceAddress& address,
                                                             const std::string& text) {
  auto message = std::make_unique<YRDriverConnectMessage>();
  message->textA = address.textA;
  message->textB = address.textB;
  message->numberA = address.numberA;
  message->textC = address.textC;
  message->name = text;
  message->numberB = address.numberB;
  return message;
}

std::string empty_driver_text() { return std::string(); }
