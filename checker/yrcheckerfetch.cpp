#include "checker/yrcheckerfetch.h"

#include <exception>

#include "checker/yrcheckerlimits.h"
#include "foundation/yrbytebuffer.h"
#include "foundation/yrdocumentencoding.h"
#include "foundation/yrexception.h"
#include "foundation/yrscheduler.h"
#include "foundation/yrtime.h"
#include "net/yrdatasource.h"
#include "net/yrurl.h"

namespace {

const char kOnlyHttpText[] = "only http addresses can be fetched";
const char kEmptyDocumentText[] = "the address gave an empty document";
// The buffer grows by whole steps, copying what it holds each time: small
// steps would make a document of some MiB cost seconds of copying.
constexpr uint32_t kBufferStep = 1024 * 1024;

/// Steps the transfer until it ends, its time is up or the server stops; a
/// redirect makes what came before it worthless. Gives the step's result
/// that ended it, or 0 when the time or the server did.
int32_t transfer(YRDataSourceRegistry& registry, YRDataSourceID id, YRByteBuffer& buffer,
                 int64_t seconds) {
  const int64_t start = now_seconds();
  while (now_seconds() - start <= seconds && !yr_job_stopping()) {
    const int32_t result = registry.Fetch(id, buffer);
    if (result > YRDataSourceDescriptor::kMultipartProgress) return result;
    if (result == YRDataSourceDescriptor::kRedirected) buffer.Clear();
  }
  return 0;
}

/// What the user is told of a fetch that the client gave up; `thrown` is
/// what left the client when it did not say why itself.
std::string failure_text(const YRFetchOutcome& outcome, const std::string& thrown) {
  switch (outcome.failure) {
    case YRFetchFailure::kNone:
      return "the fetch failed" + (thrown.empty() ? std::string() : " (" + thrown + ")");
    case YRFetchFailure::kConnectionEnded:
      return outcome.answered ? "the connection closed before the document was complete"
                              : "the connection closed without an answer";
    case YRFetchFailure::kUnreadable:
      return "the answer could not be read (" + outcome.detail + ")";
    case YRFetchFailure::kTooLarge:
      return yrclient::document_limit_text();
    case YRFetchFailure::kRedirectToHttps:
      return "redirected to an https address, which is not fetched";
    case YRFetchFailure::kTooManyRedirects:
      return "redirected more than " + std::to_string(yrclient::kMaxRedirects) + " times";
    case YRFetchFailure::kRedirectUnreachable:
      return "the address redirected to could not be reached (" + outcome.detail + ")";
  }
  return "the fetch failed";
}

/// A fetch that its time ended: the loop runs while at most `seconds` whole
/// seconds have passed on the clock, about one more in all.
std::string time_up_text(const YRFetchOutcome& outcome, int64_t seconds) {
  const std::string bound = std::to_string(seconds + 1) + " s";
  return outcome.answered ? "the document was not complete within " + bound
                          : "no answer within " + bound;
}

/// A success whose content is the document asked for: not 204 or 205,
/// which have none, nor 206 or 226, which hold a part or a change of it.
bool brings_the_document(int32_t status) {
  return status >= 200 && status <= 299 && status != 204 && status != 205 && status != 206 &&
         status != 226;
}

/// Why the transfer's end brings nothing to check; "" for a whole answer
/// that brings the document. `ended` is what transfer gave.
std::string why_not_checked(int32_t ended, const YRFetchOutcome& outcome, int64_t seconds) {
  if (ended == 0) return time_up_text(outcome, seconds);
  if (ended != YRDataSourceDescriptor::kComplete) return failure_text(outcome, "");
  if (brings_the_document(outcome.status)) return "";
  return "the server answered " + std::to_string(outcome.status) +
         (outcome.reason.empty() ? "" : " " + outcome.reason);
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
    fetched.refusal = error.Message();
    return fetched;
  }
  YRByteBuffer buffer(kBufferStep);
  try {
    const int32_t ended = transfer(registry, id, buffer, seconds);
    fetched.refusal = why_not_checked(ended, registry.Outcome(id), seconds);
    if (fetched.refusal.empty()) {
      fetched.content = document_in_utf8(std::string(buffer.Data(), buffer.Length()),
                                         registry.ContentType(id));
    }
  } catch (const std::exception& error) {
    fetched.refusal = failure_text(registry.Outcome(id), error.what());
  } catch (...) {
    // The client notes why it throws (a redirect to https among others).
    fetched.refusal = failure_text(registry.Outcome(id), "");
  }
  fetched.exchangeLog = registry.Result(id);
  if (!fetched.refusal.empty()) return fetched;
  if (fetched.content.empty()) {
    fetched.refusal = kEmptyDocumentText;
    return fetched;
  }
  fetched.loaded = true;
  return fetched;
}
