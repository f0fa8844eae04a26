#pragma once
// The response under construction for one request: status, header values,
// body, the finished header text, and what the server does with contexts
// after sending (one to register under some frimoids, frimoids to drop).
// BuildHeader is the one place where every response header is written.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/yrsharedtext.h"
#include "net/yrrequestcontext.h"

struct YRAnswerSignal;

class YRHTMLoutHeader {
 public:
  YRHTMLoutHeader();
  YRHTMLoutHeader(const YRHTMLoutHeader&) = delete;
  YRHTMLoutHeader& operator=(const YRHTMLoutHeader&) = delete;
  /// Deletes a context that is still held.
  ~YRHTMLoutHeader();

  /// Empties the record for the next request (state 0); whoever completes
  /// the response notifies the given signal.
  void Reset(std::shared_ptr<YRAnswerSignal> completionSignal);
  /// Writes status line, header fields, blank line and, for 301 to 303, the
  /// redirect body. A code of 0 means the status field; kind is a MIME id.
  std::string BuildHeader(int32_t code, const std::string& reason, int32_t length, int32_t kind,
                          int32_t bodyInMemoryFlag);
  /// Replaces the body by a copy of the bytes.
  void SetBody(const char* bytes, uint32_t size);
  /// An HTML page as the whole answer (200, or 201 when created is set).
  void SetContent(const std::string& text);
  /// The same, taking the text over: a large page is then held once, not twice.
  void SetContent(std::string&& text);
  /// The same, sharing a text that others hold as well.
  void SetContent(const YRSharedText& text);
  /// Bytes of unknown type as the whole answer; nothing for an empty block.
  void SetContentBytes(const char* bytes, uint32_t length);
  /// Sends the browser elsewhere (301 to 303) or answers with a bare code.
  void SetStatus(const std::string& redirectTarget, int32_t code);
  void SetCreated(int32_t flag, const std::string& text);
  /// A frimoid to remove from the context registry after sending.
  void AddDropId(const std::string& frimoid);
  const std::vector<std::string>& DropIds() const { return _dropList; }
  /// Hands a context over; a different one already held is deleted. Null
  /// releases the held one without deleting it.
  void SetContext(YRRequestContext* kontext);
  YRRequestContext* Context() const { return _ownedContext; }
  const std::string& Body() const { return _body.Text(); }
  /// Moves the body out, for the connection that sends it.
  YRSharedText TakeBody() { return std::move(_body); }
  const std::string& RedirectTarget() const { return _redirectTarget; }
  int32_t Created() const { return _created; }
  const std::string& CreatedText() const { return _createdText; }

  std::string mimeVersion;
  std::string server;
  /// Local time in the fixed asctime form, without its line end.
  std::string date;
  std::string contentTypeText;
  /// Body bytes the sender sends after the header text.
  int32_t contentLength = 0;
  std::string lastModified;
  /// The last result of BuildHeader.
  std::string headerText;
  /// The request path of the file chosen for a static answer.
  std::string servedPath;
  /// 264 and 265 stand for 200 and 201 of a page set by SetContent.
  int32_t status = 500;
  /// 1: the body is Body(); 0: the sender streams the resolved file on 200.
  int32_t bodyInMemory = 0;
  /// 0 idle, 1 being answered, 2 complete and ready to send.
  std::atomic<int32_t> state{3};
  uint32_t bytesSent = 0;
  /// Frimoids for the handed-over context: 0 marks the current one, 1 the others.
  std::map<std::string, int32_t> ids;
  /// Header fields given by a CGI program; "Name@n" sends "Name" once more.
  std::map<std::string, std::string> extraHeaderFields;
  /// Woken when the state becomes 2 (yrresponsestate.h).
  std::shared_ptr<YRAnswerSignal> completionSignal;

 private:
  /// 200 (or 201 once created is set) for a body held in memory.
  void _build_success_header(int32_t mimeKind);

  std::string _redirectTarget;
  YRSharedText _body;
  YRRequestContext* _ownedContext = nullptr;
  int32_t _created = 0;
  std::string _createdText;
  std::vector<std::string> _dropList;
};
