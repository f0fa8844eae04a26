#pragma once
// A server on 127.0.0.1 that plays a script of answers: one answer per
// accepted connection, in order. Each answer is a list of pieces written one
// after another with a pause between them, so that the client reads them
// apart. "{PORT}" in a piece is replaced by the server's port. A connection
// the server has closed never waits in TIME_WAIT on its side.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FakeAnswer {
  std::vector<std::string> pieces;
  /// Close the connection after the last piece; otherwise it stays open
  /// (silent) until the server is destroyed.
  bool closeAfter = false;
  /// Long enough by default that the client has taken the previous piece
  /// in its own read.
  std::chrono::milliseconds pause{60};
};

class FakeHttpServer {
 public:
  explicit FakeHttpServer(std::vector<FakeAnswer> answers);
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;
  ~FakeHttpServer();

  /// Plays a new script from the next connection on, as a fresh server on
  /// the same port would: what the last one left (connections open or not
  /// yet accepted, the requests seen) is dropped. A caller that plays many
  /// scripts keeps one listener, whose port stays the same.
  void Play(std::vector<FakeAnswer> answers);
  /// Ends the script being played: its connections close, those not yet
  /// accepted included, and its thread has ended when this returns. The
  /// requests it saw stay readable until the next script.
  void End();

  int32_t Port() const { return _port; }
  /// "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path) const;
  /// The request header of each connection so far (up to and with its empty line).
  std::vector<std::string> Requests() const;
  /// How many connections were accepted.
  size_t Connections() const;

 private:
  void _start();
  void _serve();
  /// Waits until the descriptor is readable; false when the script is to end.
  bool _readable(int32_t descriptor) const;
  bool _accept_one(int32_t& client);
  std::string _read_request(int32_t client);
  void _play(int32_t client, const FakeAnswer& answer);

  std::vector<FakeAnswer> _answers;
  int32_t _listener = -1;
  /// Readable while a script is to end, so no wait outlasts it.
  int32_t _wake = -1;
  int32_t _port = 0;
  std::atomic<bool> _stop{false};
  mutable std::mutex _mutex;
  std::vector<std::string> _requests;
  std::vector<int32_t> _openClients;
  std::thread _thread;
};

/// The pieces as one answer that stays open after its last piece.
FakeAnswer Answer(std::vector<std::string> pieces);
/// The pieces as one answer that closes after its last piece.
FakeAnswer ClosingAnswer(std::vector<std::string> pieces);
/// The data as one chunk of the chunked coding: its size line, the data and CR LF.
std::string Chunk(const std::string& data);
/// The answer's bytes sent in pieces of `pieceBytes` (a byte at a time by
/// default), with a short pause between them; it closes after its last
/// byte when it did before.
FakeAnswer Trickled(const FakeAnswer& answer, size_t pieceBytes = 1);
