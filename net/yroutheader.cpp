/*
 * Fills in and formats the response record for one request. Reset empties the record for reuse.
 * The SetContent variants and SetContentBytes store a body in memory and build a 200 or 201 header
 * through _build_success_header, while SetStatus builds a redirect or bare-code header. Each of
 * these paths ends in BuildHeader, which writes the status line and default fields and merges a
 * CGI program's extra fields over them. The record holds one context pointer at a time; Reset, a
 * replacement or the destructor deletes it, unless SetContext(nullptr) has released it.
 */
#include "net/yroutheader.h"

#include <stdexcept>

#include "foundation/yrlog.h"
#include "foundation/yrstring.h"
#include "foundation/yrtime.h"
#include "model/yrmimetype.h"
#include "net/yrhttpstatus.h"

namespace {

constexpr int32_t kBrokenAnswerStatus = 500;

// The code a CGI program asks for in its "Status" field; a value without a
// number in front is a broken answer.
int32_t status_of(const std::string& value) {
  try {
    // std::stoi skips leading blanks and stops at the first non-digit, so "302 Found" gives 302. A
    // value without digits, or one out of range, throws a logic_error subclass and gives 500.
    return std::stoi(value);
  } catch (const std::logic_error&) {
    return kBrokenAnswerStatus;
  }
}

// A program's fields replace ours whatever their case, but never the status
// (taken apart) or a field that names the program.
void merge_extra_fields(std::map<std::string, std::string>& fields,
                        const std::map<std::string, std::string>& extra) {
  for (const auto& [key, value] : extra) {
    const std::string lowered = to_lower(key);
    if (lowered == "status" || lowered == "x-powered-by") continue;
    const std::string trimmed = trim_left(value, " ");
    // A case-blind match keeps our spelling of the key and takes only the value: a program's
    // "content-type" replaces the "Content-Type" default.
    auto same = fields.begin();
    while (same != fields.end() && to_lower(same->first) != lowered) ++same;
    if (same != fields.end()) {
      same->second = trimmed;
    } else {
      // A key such as "Set-Cookie@2" never matches "Set-Cookie", so it is added as its own entry,
      // and BuildHeader sends it under the name before the '@'.
      fields[key] = trimmed;
    }
  }
}

}  // namespace

YRHTMLoutHeader::YRHTMLoutHeader() { Reset(nullptr); }

YRHTMLoutHeader::~YRHTMLoutHeader() { delete _ownedContext; }

void YRHTMLoutHeader::Reset(std::shared_ptr<YRAnswerSignal> signal) {
  mimeVersion = "1.0";
  server = "tarnoxi/0.2.1";
  date = now_text();
  contentTypeText = "text/html";
  lastModified = date;
  headerText.clear();
  servedPath.clear();
  status = 500;
  _redirectTarget.clear();
  _body = YRSharedText();
  bodyInMemory = 0;
  state.store(0);
  bytesSent = 0;
  // A context still held when the record is reused is deleted here.
  delete _ownedContext;
  _ownedContext = nullptr;
  ids.clear();
  _created = 0;
  _createdText.clear();
  _dropList.clear();
  extraHeaderFields.clear();
  completionSignal = std::move(signal);
}

std::string YRHTMLoutHeader::BuildHeader(int32_t code, const std::string& reason, int32_t length,
                                         int32_t kind, int32_t bodyInMemoryFlag) {
  // With the body in memory, the given length is ignored and the body's size is announced instead.
  if (bodyInMemoryFlag != 0) length = static_cast<int32_t>(_body.Size());
  bodyInMemory = bodyInMemoryFlag;
  contentLength = length;
  if (code == 0) code = status;
  yrlog.Channel(5) << "statuscode: " << code << std::endl;
  yrlog.Channel(5) << "contentlength:" << contentLength << std::endl;

  const auto statusField = extraHeaderFields.find("Status");
  // A program's Status field overrides whatever code was passed in, including 0.
  if (statusField != extraHeaderFields.end()) code = status_of(statusField->second);

  std::map<std::string, std::string> fields;
  std::string statusLine;
  std::string redirectBody;
  if (is_redirect(code)) {
    redirectBody = "<html><head /><body>will be forwarded to " + _redirectTarget + "</body></html>";
    contentLength = 0;  // the body travels inside the header text
    statusLine = std::to_string(code) + " Reset Content\r\n";
    fields = {{"Server", server},
              {"Date", date},
              {"Content-Length", std::to_string(redirectBody.size())},
              {"Location", _redirectTarget},
              {"Content-Location", _redirectTarget}};
    yrlog.Channel(5) << "Redirection to: " << _redirectTarget << std::endl;
  } else if (code == 404) {
    statusLine = "404 not found\r\n";
    fields = {{"Server", server}, {"Date", date}, {"Content-Length", std::to_string(contentLength)}};
  } else {
    statusLine = std::to_string(code) + " " + reason + "\r\n";
    fields = {{"MIME-Version", mimeVersion},
              {"Server", server},
              {"Date", date},
              {"Content-Length", std::to_string(contentLength)},
              {"Cache-Control", "max-age=0, no-cache"},
              {"Last-Modified", lastModified},
              {"Content-Type", YRMimeTypeTable().Mime(kind)}};
  }
  merge_extra_fields(fields, extraHeaderFields);

  std::string text = "HTTP/1.1 " + statusLine;
  // std::map sorts its keys, so the fields go out in byte order of their names, not in the order
  // written above.
  for (const auto& [key, value] : fields) {
    text += key.substr(0, key.find('@')) + ": " + value + "\r\n";
  }
  // The blank line ends the header; redirectBody is empty unless this is a redirect.
  text += "\r\n" + redirectBody;
  headerText = text;
  yrlog.Channel(7) << "\n<<<< created http-out-header:\n" << headerText << std::endl;
  return headerText;
}

void YRHTMLoutHeader::SetBody(const char* bytes, uint32_t size) {
  _body = YRSharedText(std::string(bytes, size));
}

void YRHTMLoutHeader::SetContent(const std::string& text) { SetContent(std::string(text)); }

void YRHTMLoutHeader::SetContent(std::string&& text) {
  _body = YRSharedText(std::move(text));
  _build_success_header(YR_MIME_TYPE_TEXT_HTML);
}

void YRHTMLoutHeader::SetContent(const YRSharedText& text) {
  _body = text;
  _build_success_header(YR_MIME_TYPE_TEXT_HTML);
}

void YRHTMLoutHeader::SetContentBytes(const char* bytes, uint32_t length) {
  // A null or empty block leaves the body and the header text as they were.
  if (bytes == nullptr || length == 0) return;
  _body = YRSharedText(std::string(bytes, length));
  _build_success_header(YR_MIME_TYPE_NONE);
}

void YRHTMLoutHeader::_build_success_header(int32_t mimeKind) {
  // 264 and 265 are markers that the sending code turns back into 200 and 201; the length of 0 is
  // replaced by the body's size.
  if (_created == 1) {
    status = 265;
    BuildHeader(201, "Created", 0, mimeKind, 1);
  } else {
    status = 264;
    BuildHeader(200, "OK", 0, mimeKind, 1);
  }
}

void YRHTMLoutHeader::SetStatus(const std::string& redirectTarget, int32_t code) {
  _redirectTarget = redirectTarget;
  status = code;
  BuildHeader(code, "", 0, 0, 0);
}

void YRHTMLoutHeader::SetCreated(int32_t flag, const std::string& text) {
  _created = flag;
  _createdText = text;
}

void YRHTMLoutHeader::AddDropId(const std::string& frimoid) { _dropList.push_back(frimoid); }

void YRHTMLoutHeader::SetContext(YRRequestContext* kontext) {
  // Handing over the held context again must not delete it.
  if (kontext == _ownedContext) return;
  // Null only releases the pointer, so whoever took it, as the sending code does, then owns it.
  if (kontext != nullptr) delete _ownedContext;
  _ownedContext = kontext;
}
