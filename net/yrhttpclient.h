#pragma once
// One data source: a GET of an "http" URL over plain TCP, the reading of a
// local file given by a "file" URL, or the writing of such a file. The fetch
// runs in small steps, each waiting at most one poll of the connection, and
// keeps a log of every request and response header it handles. An answer is
// read as HTTP/1.1 frames it, whatever packets its bytes come in, or refused:
// none is handed on in part.

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "foundation/yrbytebuffer.h"
#include "net/yranswerbody.h"
#include "net/yrhttpclientheader.h"
#include "net/yriobuffer.h"
#include "net/yrurl.h"

class YRDataSourceRegistry;

namespace yrclient {

/// Bytes the receive buffer grows by; also what a file source reads per step.
constexpr uint32_t kReceiveBufferStep = 16384;
/// The largest document handed on: the checker holds it in memory.
constexpr uint32_t kMaxDocumentBytes = 16u * 1024u * 1024u;
/// Redirects followed before the fetch gives up.
constexpr int32_t kMaxRedirects = 3;
/// The exchange log keeps the first this many bytes of requests and headers
/// and only counts the rest: a response of many parts with padded headers
/// would otherwise make a log far larger than itself.
constexpr uint32_t kMaxExchangeLogBytes = 64 * 1024;

/// Why a document over kMaxDocumentBytes is refused.
std::string document_limit_text();

}  // namespace yrclient

/// Why a fetch ended without a whole response, as the client saw it.
enum class YRFetchFailure {
  /// None: the fetch runs, or it ended with a whole response.
  kNone,
  /// The peer closed (or the connection's deadline passed) first.
  kConnectionEnded,
  /// The response could not be read; the detail says why.
  kUnreadable,
  /// The document exceeds yrclient::kMaxDocumentBytes.
  kTooLarge,
  kRedirectToHttps,
  /// A redirect beyond yrclient::kMaxRedirects.
  kTooManyRedirects,
  /// The address redirected to could not be connected.
  kRedirectUnreachable,
};

/// What a source saw of its fetch, for a caller that tells why no document came.
struct YRFetchOutcome {
  YRFetchFailure failure = YRFetchFailure::kNone;
  /// The client's words for the failure, as its exchange log has them.
  std::string detail;
  /// Status code and reason phrase of the last response header; 0 and "" before one.
  int32_t status = 0;
  std::string reason;
  /// A response header to the current request (after the last redirect) was read.
  bool answered = false;
};

/// A connection a descriptor may hold besides its current one: the URL it
/// goes to, the connection and its receive buffer. Nothing makes one yet; a
/// descriptor that holds one deletes it.
struct YRDataSourceConnectionRecord {
  YRURL url;
  std::unique_ptr<YRStandardIOBufferTCPIP> connection;
  std::unique_ptr<YRByteBuffer> receive;
};

class YRDataSourceDescriptor {
 public:
  /// Results of Step; callers stop at any result above kMultipartProgress.
  static constexpr int32_t kProgress = 1;
  /// A redirect was followed: what the caller's buffer holds belongs to it.
  static constexpr int32_t kRedirected = 2;
  /// A multipart body goes on; the bytes of its parts so far are in the buffer.
  static constexpr int32_t kMultipartProgress = 3;
  static constexpr int32_t kComplete = 4;
  /// Nothing (more) can be fetched: the source is not readable or failed.
  static constexpr int32_t kNothing = 5;

  /// Parses the URL. User and password are dropped: nothing sends or reads
  /// credentials, so none are kept.
  /// Throws YRException for a URL that the parser refuses, a missing
  /// registry, and control characters or blanks in host, path, query or
  /// fragment (they would end up in the request).
  YRDataSourceDescriptor(YRDataSourceRegistry* registry, const std::string& urlText,
                         int32_t direction, const std::string& user, const std::string& password);
  YRDataSourceDescriptor(const YRDataSourceDescriptor&) = delete;
  YRDataSourceDescriptor& operator=(const YRDataSourceDescriptor&) = delete;
  /// Takes over the receive buffer, the files, the connection and the
  /// connection record with the flags and the body's reading, and copies the
  /// URL and the registry; the source keeps none of the owned objects. The
  /// redirect URL, the status and the log start empty, so a descriptor is
  /// moved between fetches or right after Open.
  YRDataSourceDescriptor(YRDataSourceDescriptor&& source);
  ~YRDataSourceDescriptor();

  /// Connects (http) or opens the file. Throws YRException when the host
  /// cannot be reached, the file cannot be opened or the kind is not served.
  void Open();
  /// One step of the fetch; body bytes are appended to `buffer`.
  int32_t Step(YRByteBuffer& buffer);
  /// For a complete response: kComplete, or kRedirected after connecting to
  /// the redirect URL. Throws "too much redirections" on the fourth.
  int32_t FollowRedirect();
  /// For a file sink: writes the buffer's bytes to the file and empties it.
  int32_t WriteToSink(YRByteBuffer& buffer);
  /// The log of requests and headers since the last call; when it outgrew
  /// its bound, a last line says how many bytes were left out.
  std::string TakeResult();
  /// The status of the last response header read; 0 before one, and for files.
  int32_t Status() const { return _status; }
  /// The Content-Type of the document: of the last response header read,
  /// or of the first part that has one in a multipart answer; "" without one.
  const std::string& ContentType() const;
  /// How the fetch has gone so far.
  YRFetchOutcome Outcome() const;

 private:
  enum Flag : uint32_t {
    kOpen = 1,
    kSent = 2,
    kFailed = 8,
  };
  class DocumentSink;

  void _open_file();
  void _connect();
  int32_t _step_http(YRByteBuffer& buffer);
  int32_t _step_file(YRByteBuffer& buffer);
  void _send_request();
  /// Flushes, then receives once; notes a connection that has ended.
  void _receive_once();
  void _take_input();
  int32_t _read_header(YRByteBuffer& buffer);
  /// Reads the next header of the receive buffer, passing over interim
  /// answers. False while none has come whole, or when it failed.
  bool _take_final_header(YRClientHeader& header, YRStatusLine& statusLine);
  bool _take_redirect(const YRClientHeader& header);
  /// The connection to the redirect URL; what fails there is noted first.
  void _connect_redirect();
  /// Sets out how the body is read; none for an answer that has no body.
  bool _take_framing(const YRClientHeader& header, const YRStatusLine& statusLine);
  /// The boundary of a multipart answer; none for other answers.
  bool _take_multipart_type(std::optional<std::string>& boundary);
  /// A body state's step: receives once, then reads what came.
  int32_t _read_body_state(YRByteBuffer& buffer);
  /// Reads the body bytes that have come; gives the step's result.
  int32_t _read_body(YRByteBuffer& buffer);
  /// Appends body bytes, counting them against the document limit.
  void _deliver(YRByteBuffer& buffer, const void* bytes, uint32_t count);
  bool _would_exceed_document(uint64_t more) const;
  /// Adds a request or header to the exchange log, within its bound.
  void _log(const std::string& text);
  /// Notes why the fetch ends, for Outcome, and logs it (also past the
  /// log's bound); for failures that leave Step as exceptions.
  void _note_failure(YRFetchFailure failure, const std::string& why);
  /// Notes the failure and sets failed; gives kNothing.
  int32_t _fail(const std::string& why, YRFetchFailure failure = YRFetchFailure::kUnreadable);
  int32_t _fail_too_large();
  bool _has(uint32_t flag) const { return (_flags & flag) != 0; }

  YRDataSourceRegistry* _registry;
  YRURL _url;
  std::unique_ptr<YRByteBuffer> _receive;
  std::unique_ptr<std::ifstream> _inputFile;
  std::unique_ptr<std::ofstream> _outputFile;
  std::unique_ptr<YRStandardIOBufferTCPIP> _connection;
  std::unique_ptr<YRDataSourceConnectionRecord> _connectionRecord;
  uint32_t _flags = 0;
  YRHeaderSearch _headerSearch;
  // The body of the answer whose header was read; none before one.
  std::unique_ptr<YRAnswerBody> _body;
  YRURL _redirectUrl;
  int32_t _status = 0;
  std::string _reason;
  std::string _contentType;
  // A response header to the current connection's request was read.
  bool _answered = false;
  int32_t _redirectCount = 0;
  std::string _exchangeLog;
  uint64_t _exchangeLogOmitted = 0;
  // Body bytes (and part lengths) of the current answer handed to callers.
  uint64_t _documentBytes = 0;
  YRFetchFailure _failure = YRFetchFailure::kNone;
  std::string _failureDetail;
  // Why the current connection can bring nothing more; empty while it can.
  std::string _connectionEnded;
};
