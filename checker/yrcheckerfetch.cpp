#include "checker/yrcheckerfetch.h"

#include <algorithm>

#include "checker/yrcheckerlimits.h"
#include "foundation/yrbytebuffer.h"
#include "foundation/yrdocumentencoding.h"
#include "foundation/yrexception.h"
#include "foundation/yrscheduler.h"
#include "foundation/yrtime.h"
#include "net/yrdatasource.h"
#include "net/yrurl.h"

namespace {

const char kLoadFailedText[] =
    "<body>error loading the data, maybe due to forwarding via HTTPS (currently not "
    "supported).</body>";
const char kOnlyHttpText[] = "only http addresses can be fetched";
// The buffer grows by whole steps, copying what it holds each time: small
// steps would make a document of some MiB cost seconds of copying.
constexpr uint32_t kBufferStep = 1024 * 1024;

/// Steps the transfer until it ends, its time is up or the server stops; a
/// redirect makes what came before it worthless.
void transfer(YRDataSourceRegistry& registry, YRDataSourceID id, YRByteBuffer& buffer,
              int64_t seconds) {
  const int64_t start = now_seconds();
  while (now_seconds() - start <= seconds && !yr_job_stopping()) {
    const int32_t result = registry.Fetch(id, buffer);
    if (result > YRDataSourceDescriptor::kMultipartProgress) return;
    if (result == YRDataSourceDescriptor::kRedirected) buffer.Clear();
  }
}

}  // namespace

YRFetchedDocument fetch_document(const std::string& address, int64_t seconds) {
  YRFetchedDocument fetched;
  YRDataSourceRegistry registry;
  YRDataSourceID id = 0;
  try {
    if (YRURL(address, YR_PROTOCOL_IN).Kind() != YR_PROTOCOL_HTTP) {
      fetched.refusal = kOnlyHttpText;
      return fetched;
    }
    id = registry.Create(address, YR_PROTOCOL_IN, "", "");
  } catch (const YRException& error) {
    fetched.refusal = error.what();
    return fetched;
  }
  YRByteBuffer buffer(kBufferStep);
  try {
    transfer(registry, id, buffer, seconds);
    fetched.content = document_in_utf8(std::string(buffer.Data(), buffer.Length()),
                                       registry.ContentType(id));
    // A zero byte ends the document; in UTF-16 it is one only once converted.
    fetched.content.resize(std::min(fetched.content.find('\0'), fetched.content.size()));
    fetched.loaded = true;
  } catch (...) {
    // Whatever the client throws (a fourth redirect, a redirect to https)
    // becomes a text that the check shows.
    fetched.content = kLoadFailedText;
  }
  if (registry.DocumentTooLarge(id)) {
    fetched.content.clear();
    fetched.refusal = yrclient::document_limit_text();
    fetched.loaded = false;
  }
  fetched.exchangeLog = registry.Result(id);
  return fetched;
}
