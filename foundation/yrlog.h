#pragma once
// Nine numbered log channels. Writers ask for a channel by number and write
// plain lines to it; every channel starts on one file stream.
//
//   yrlog.Channel(5) << "request read" << std::endl;
//
// A statement's output is collected first and handed to the channel's stream
// in one piece under the channels' own lock, so writers on any thread never
// interleave inside a statement and never race on the shared stream.

#include <cstdint>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

class YRLogChannels;

/// One write statement on a channel; delivers its text when the statement ends.
class YRLogWriter {
 public:
  YRLogWriter(YRLogChannels& channels, uint32_t channel);
  YRLogWriter(const YRLogWriter&) = delete;
  YRLogWriter& operator=(const YRLogWriter&) = delete;
  ~YRLogWriter();

  template <typename T>
  YRLogWriter& operator<<(const T& value) {
    _text << value;
    return *this;
  }
  /// std::endl and std::flush also flush the channel's stream.
  YRLogWriter& operator<<(std::ostream& (*manipulator)(std::ostream&));

 private:
  YRLogChannels& _channels;
  uint32_t _channel;
  std::ostringstream _text;
  bool _flush = false;
};

class YRLogChannels {
 public:
  static constexpr uint32_t kChannelCount = 9;

  /// Opens (truncating) the file at `path`; all channels write to it until rebound.
  explicit YRLogChannels(const std::string& path);
  YRLogChannels(const YRLogChannels&) = delete;
  YRLogChannels& operator=(const YRLogChannels&) = delete;

  /// Channel 0 to 8; any number above 8 writes to channel 0.
  YRLogWriter Channel(uint32_t channel);
  /// Rebinds channel 0 to 8 to `stream` (not owned); a number above 8 changes nothing.
  void SetChannel(uint32_t channel, std::ostream* stream);
  /// For writers whose several statements must stay together (the access log).
  std::mutex& Mutex();

 private:
  friend class YRLogWriter;
  void _deliver(uint32_t channel, const std::string& text, bool flush) noexcept;

  std::ostream* _channels[kChannelCount];
  std::ofstream _file;
  /// The file is the null device: what goes to it is dropped before it costs
  /// a system call under the lock.
  const bool _fileDiscards;
  std::mutex _mutex;
  // Guards the channel table and every write to a channel's stream. Separate
  // from Mutex(): the access-log writer holds that one while it writes.
  std::mutex _writeMutex;
};

/// The process-wide channels on "/dev/null", built at first use so that
/// objects built before main may log.
YRLogChannels& YRGlobalLogChannels();

/// `yrlog`: the access point to the process-wide channels. It needs no
/// construction at run time, so it is usable from any static initialiser.
class YRGlobalLog {
 public:
  YRLogWriter Channel(uint32_t channel) const { return YRGlobalLogChannels().Channel(channel); }
  void SetChannel(uint32_t channel, std::ostream* stream) const {
    YRGlobalLogChannels().SetChannel(channel, stream);
  }
  std::mutex& Mutex() const { return YRGlobalLogChannels().Mutex(); }
};

inline constexpr YRGlobalLog yrlog{};
