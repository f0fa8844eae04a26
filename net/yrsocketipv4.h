#pragma once
// The abstract IPv4 socket: one descriptor and its port, and the IPv4
// operations its kinds share. The server's own TCP sockets are YRSocketIPvx;
// a kind of this one opens its descriptor in Open (YRUDPSocket: datagrams).
// Status numbers as with YRSocketIPvx: 0 success, 2 failed connect,
// 3 incomplete send.

#include <cstdint>
#include <string>

class YRSocket {
 public:
  /// Writes "Socket created" to standard output.
  YRSocket();
  YRSocket(const YRSocket&) = delete;
  YRSocket& operator=(const YRSocket&) = delete;

  /// Makes the descriptor; gives 0, or -1 when it opened nothing.
  virtual int32_t Open() = 0;
  /// Shuts down and closes the descriptor; "socket closed, port " on log channel 1.
  virtual ~YRSocket();
  /// One send of the block; gives 0 when all of it went, else 3.
  virtual int32_t Send(const void* bytes, uint32_t length, uint32_t& sent) = 0;
  /// One receive; `got` is 0 when nothing came. Gives 0.
  virtual int32_t Receive(void* buffer, uint32_t length, uint32_t& got) = 0;
  /// Empty: no kind here keeps its peer's address.
  virtual std::string Host() const;
  virtual std::string Service() const;

  /// Binds the dotted address (loopback when empty, never every address) and
  /// port; port 0 is read back. A stream socket then listens with the backlog.
  /// With `retry`, an address in use is tried again every second until it is
  /// free. Gives 0 or the error number.
  int32_t Bind(const std::string& address, int32_t port, int32_t backlog, bool retry);
  /// Accepts one connection, non-blocking and close-on-exec with TCP
  /// keep-alive on; gives its descriptor (the caller owns it) or -1.
  int32_t Accept();
  /// Connects to the first IPv4 address of the host; a connection still in
  /// progress counts as made. Gives 0 or 2.
  int32_t Connect(const std::string& host, int32_t port);
  /// 1 when the descriptor is writable at once and carries no error, else 0.
  int32_t WaitWritable();
  /// Waits up to 10 milliseconds for input; gives the poll result.
  int32_t WaitReadable();
  /// Polls for input once and writes the events that came to standard output.
  int32_t Poll(int32_t timeoutMs);

  int32_t Port() const { return _port; }
  int32_t Descriptor() const { return _descriptor; }

 protected:
  int32_t _port = -1;
  int32_t _descriptor = -1;
};
