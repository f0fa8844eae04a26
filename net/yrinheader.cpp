/*
 * Fills and empties the per-request record and serves its lookups. Reset sets every per-request
 * field back but leaves host, protocol, content type, method code and path as they were.
 * ParseQuery and ParseBody each replace the parameters wholly, so only the one that ran last
 * counts.
 */
#include "net/yrinheader.h"

#include <ctime>

#include "foundation/yrpath.h"
#include "foundation/yrstring.h"
#include "model/yrelement.h"

namespace {

constexpr uint32_t kBodyGrowthStep = 10024;
constexpr int32_t kDefaultKeepAliveSeconds = 86400;

}  // namespace

YRHTMLinHeader::YRHTMLinHeader() { Reset(); }

void YRHTMLinHeader::Reset() {
  method.clear();
  requestTarget.clear();
  directory.clear();
  subPart.clear();
  fileName.clear();
  referer.clear();
  resolvedFile.clear();
  hasReferer = 0;
  contentLength = 0;
  // A fresh body buffer each time, so the body of one request is freed rather than carried into
  // the next.
  body = std::make_unique<YRByteBuffer>(kBodyGrowthStep);
  keepAliveSeconds = kDefaultKeepAliveSeconds;
  headerFields.clear();
  parameters.clear();
  malformed = false;
  dispatched = false;
  requestTime.SetTime(std::time(nullptr));
}

YRByteBuffer* YRHTMLinHeader::BodyBuffer(uint32_t capacity) {
  // With capacity 0, an existing buffer is handed back unchanged, with its bytes still in it.
  if (capacity != 0 || !body) body = std::make_unique<YRByteBuffer>(capacity);
  return body.get();
}

bool YRHTMLinHeader::GetParameter(std::string& name, std::string& value) const {
  name = to_lower(name);
  const auto found = parameters.find(name);
  if (found == parameters.end()) return false;
  value = found->second;
  return true;
}

bool YRHTMLinHeader::GetHeaderField(const std::string& name, std::string& value) const {
  const auto found = headerFields.find(to_lower(name));
  if (found == headerFields.end()) return false;
  value = found->second;
  return true;
}

std::string YRHTMLinHeader::GetPath() const {
  std::string joined = directory;
  if (!subPart.empty()) joined += "/" + subPart;
  // For example, directory "/docs", sub part "v" and file "a.html" give "/docs/v/a.html"; without
  // a sub part they give "/docs/a.html".
  return joined + "/" + fileName;
}

void YRHTMLinHeader::ParseQuery() {
  parameters.clear();
  const auto question = requestTarget.find('?');
  if (question == std::string::npos) return;
  // Only the text after the first "?" is split, with "&" between pairs and "=" inside each.
  parameters = parse_key_values(requestTarget.substr(question + 1), "&", "=");
}

int32_t YRHTMLinHeader::ParseBody() {
  parameters.clear();
  // A contentLength of 0 yields no parameters even when the buffer holds bytes.
  if (contentLength == 0 || !body) return 0;
  parameters = parse_key_values(body->CStr(), "&", "=");
  return static_cast<int32_t>(parameters.size());
}

bool is_derived_entry(std::string_view key) { return !key.empty() && key[0] == '#'; }

bool check_directory_path(std::string& path) {
  if (path.empty()) {
    path = "./";
    return true;
  }
  if (path.back() != '/') path += '/';
  // Opened with its "/", so that "/" itself is the root and a file is no directory.
  return ensure_directory(path, false);
}

std::string YRRequestMapRecord::TextA() const { return textA; }

void YRRequestMapRecord::Reset() {
  // The element's children are deleted but the element itself is not. textA, textB, number and the
  // pointer all stay as they are.
  if (element != nullptr) element->DeleteAllChildren();
  values.clear();
}
