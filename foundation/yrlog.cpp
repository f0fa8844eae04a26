#include "foundation/yrlog.h"

YRLogWriter::YRLogWriter(YRLogChannels& channels, uint32_t channel)
    : _channels(channels), _channel(channel) {}

YRLogWriter::~YRLogWriter() {
  // The copy of the line may fail when memory has run out: the line is lost,
  // the caller (often unwinding from that very failure) goes on.
  try {
    _channels._deliver(_channel, _text.str(), _flush);
  } catch (...) {
  }
}

YRLogWriter& YRLogWriter::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
  manipulator(_text);
  _flush = true;
  return *this;
}

YRLogChannels::YRLogChannels(const std::string& path)
    : _file(path, std::ios::out | std::ios::trunc), _fileDiscards(path == "/dev/null") {
  for (std::ostream*& stream : _channels) stream = &_file;
}

YRLogWriter YRLogChannels::Channel(uint32_t channel) {
  return YRLogWriter(*this, channel < kChannelCount ? channel : 0);
}

void YRLogChannels::SetChannel(uint32_t channel, std::ostream* stream) {
  if (channel >= kChannelCount) return;
  std::lock_guard<std::mutex> lock(_writeMutex);
  _channels[channel] = stream;
}

std::mutex& YRLogChannels::Mutex() { return _mutex; }

void YRLogChannels::_deliver(uint32_t channel, const std::string& text, bool flush) noexcept {
  std::lock_guard<std::mutex> lock(_writeMutex);
  std::ostream* stream = _channels[channel];
  if (stream == nullptr || (stream == &_file && _fileDiscards)) return;
  // Logging never fails its caller, whatever exceptions a rebound stream has enabled.
  try {
    stream->write(text.data(), static_cast<std::streamsize>(text.size()));
    if (flush) stream->flush();
  } catch (...) {
  }
}

YRLogChannels& YRGlobalLogChannels() {
  static YRLogChannels channels("/dev/null");
  return channels;
}
