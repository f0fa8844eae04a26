#pragma once
// A connection's worker: reads each request from the connection's input,
// hands it to a context, and queues the context's answer in the output. The
// server jobs drive it: the manage job receives, reads and dispatches; the
// manage request job sends and flushes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/yrsharedtext.h"
#include "net/yranswersinflight.h"
#include "net/yrinheader.h"
#include "net/yriobuffer.h"
#include "net/yroutheader.h"
#include "net/yrresponsestate.h"
#include "net/yrworkerresult.h"

#include "net/yrrequestcontext.h"

/// The interface the server jobs see; owns the connection.
class YRStandardWorkerObject {
 public:
  explicit YRStandardWorkerObject(YRStandardIOBuffer* connection);
  YRStandardWorkerObject(const YRStandardWorkerObject&) = delete;
  YRStandardWorkerObject& operator=(const YRStandardWorkerObject&) = delete;
  /// Deletes the connection, which closes its socket.
  virtual ~YRStandardWorkerObject();

  /// One step of sending; a result only when a response has just been taken.
  virtual std::unique_ptr<YRWorkerResult> SendResponse() { return nullptr; }
  /// Hands a complete request to the context (or answers 404 without one).
  virtual int32_t Dispatch(YRRequestContext*, bool) { return 0; }
  /// No request in progress.
  virtual bool IsIdle() { return false; }
  virtual std::unique_ptr<YRWorkerResult> Send() { return SendResponse(); }
  /// Reads what the input holds; complete tells whether a request waits for
  /// dispatch. A result only for a request that carries "frimoid".
  virtual std::unique_ptr<YRWorkerResult> ReadRequest(bool& complete,
                                                      const std::shared_ptr<YRAnswerSignal>& completionSignal);
  virtual int32_t DispatchTo(YRRequestContext* context, bool toContext) {
    return Dispatch(context, toContext);
  }
  /// 1 when there is something to read, 0 when nothing arrived; throws when
  /// the connection has timed out or closed.
  virtual int32_t Receive() { return _connection->Receive(); }
  virtual void Flush() { _connection->Flush(); }
  /// The connection is done with: closed, or ended after an error.
  virtual bool IsFinished() { return false; }
  /// Marks the connection closed.
  virtual void Close() { _connection->closed = true; }

  /// Gives up one job's hold; the new count, or 1 when none was held (so a
  /// count that was never raised deletes nothing).
  uint32_t _release();

  YRStandardIOBuffer* Connection() const { return _connection; }

  /// Guards jobCount.
  std::mutex countMutex;
  /// How many server jobs hold the worker; the last one deletes it.
  uint32_t jobCount = 0;
  /// Cleared to end the manage job's loop.
  std::atomic<bool> running{true};

 protected:
  YRStandardIOBuffer* const _connection;
};

/// The HTTP/1.1 request state machine of one connection.
class YRStandardWorkerObjectHTTP : public YRStandardWorkerObject {
 public:
  /// The request states; sending runs 8 -> 9 -> 6 -> 4 -> 0.
  enum class State : int32_t {
    Idle = 0,
    ReadingHeader = 1,
    HeaderComplete = 2,
    Complete = 3,
    BodyOut = 4,
    ReadingBody = 5,
    HeaderOut = 6,
    Dispatched = 8,
    Taken = 9,
  };
  /// Why the connection ends once the current answer is out.
  enum ErrorFlag : uint32_t {
    kHeaderTooLong = 1,
    kBadRequestLine = 2,
    kRefused = 4,
    kFileBodyBroken = 8,
    /// "Connection: close", or HTTP/1.0 without keep-alive.
    kCloseAsked = 16,
  };

  /// Properties: "type", "host", "port", "protocol" of the connection. The
  /// bodies it sends count in the answers in flight, when given.
  YRStandardWorkerObjectHTTP(YRStandardIOBuffer* connection,
                             std::map<std::string, std::string> properties,
                             YRAnswersInFlight* answersInFlight = nullptr);
  ~YRStandardWorkerObjectHTTP() override;

  std::unique_ptr<YRWorkerResult> SendResponse() override;
  int32_t Dispatch(YRRequestContext* context, bool toContext) override;
  bool IsIdle() override;
  std::unique_ptr<YRWorkerResult> ReadRequest(bool& complete,
                                              const std::shared_ptr<YRAnswerSignal>& completionSignal) override;
  /// Also reports a following request that is already buffered, so it is
  /// read without waiting for more bytes. While an answer is pending it
  /// reads ahead only up to the next request's header (or 64 KiB), then waits
  /// for the answer to go out. Throws once the worker is finished, and once
  /// the peer has finished sending and every request it sent is answered.
  int32_t Receive() override;
  bool IsFinished() override;
  /// Before the worker goes: a connection that the server ends after an
  /// answer lingers (YRStandardIOBuffer::Linger) unless the peer has
  /// finished sending, so that a peer still sending receives the answer.
  void Linger();

  /// MIME kind of a served path by its extension: 2 ".js", 3 ".css",
  /// 1 ".htm*", 0 anything else.
  static int32_t _file_kind(const std::string& path);

  /// The records of the current request (tests and the access log read them).
  YRHTMLinHeader& Request() { return _request; }
  YRHTMLoutHeader& Response() { return _response; }
  State CurrentState();
  uint32_t ErrorFlags() const { return _errorFlags; }

 private:
  /// A request has been read and its answer is not yet all in the output.
  bool _answer_pending() const;
  /// The input holds the next request's header, or as much as is read ahead.
  bool _holds_next_request();
  void _begin_request(uint32_t inputLength, const std::shared_ptr<YRAnswerSignal>& completionSignal);
  void _find_header_end(YRByteBuffer& input);
  State _parse_header(const std::string& rawHeader, std::string& separator);
  void _parse_request_line(const std::string& line);
  /// False when Content-Length is not a plain decimal number.
  bool _read_header_values();
  /// The request asks for the connection to end after its answer.
  bool _asks_to_close() const;
  State _refuse(int32_t status, uint32_t flag);
  void _read_body(YRByteBuffer& input);
  std::unique_ptr<YRWorkerResult> _frimoid_result();
  void _rearm_deadline();

  std::unique_ptr<YRWorkerResult> _take_response();
  void _write_access_log();
  void _settle_status();
  void _queue_header();
  /// Opens the resolved file of a 200 answer; the not-found page when it
  /// cannot be opened (or the status is another).
  void _open_file_body();
  void _queue_body();
  /// Takes the body in memory from the response to send it; past the bound
  /// of answers in flight, the refusal's page instead.
  void _take_body();
  /// The body is out, or will never be: it no longer counts.
  void _release_body();
  /// The open file's next piece: through the output (TLS), or straight
  /// from the file to the socket.
  void _copy_file_piece();
  void _send_file_piece();
  /// The next piece of a body in memory, through the output.
  void _copy_body_piece();
  /// After a piece: the file is done when nothing is left or it ended early.
  void _file_piece_sent(uint64_t wanted, uint64_t got);
  void _close_file();
  /// The error page of the status (the response's own for code 0) as the body.
  void _set_error_page(int32_t code, const std::string& reason);

  State _state = State::Idle;
  int64_t _bodyLeft = 0;
  uint32_t _searchOffset = 0;
  uint32_t _inputLengthSeen = 0;
  YRHTMLoutHeader _response;
  YRHTMLinHeader _request;
  std::atomic<uint32_t> _errorFlags{0};
  /// The answer status of a refused request (0: none).
  int32_t _refusedStatus = 0;
  /// Error flags that end the connection once the answer is queued.
  uint32_t _flagsAfterAnswer = 0;
  std::string _rawHeader;
  /// The file being sent as the body, or -1.
  int32_t _file = -1;
  uint64_t _fileOffset = 0;
  uint64_t _fileBytesLeft = 0;
  std::vector<char> _chunk;
  YRAnswersInFlight* const _answersInFlight;
  /// The body in memory being sent.
  YRSharedText _bodyOut;
  std::mutex _stateMutex;
  /// Signalled, under the state mutex, when an answer is all in the output.
  std::condition_variable _answerOut;
  std::map<std::string, std::string> _properties;
};
