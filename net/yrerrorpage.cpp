/*
 * Builds the HTML body the server sends with an error status. A 404 keeps its fixed not-found
 * wording. Any other status gets a title from its number and reason phrase, and a sentence from
 * explanation. Both go through the not-found page type with a link back to "/".
 */
#include "net/yrerrorpage.h"

#include "model/yrnotfoundpage.h"
#include "net/yrhttplimits.h"
#include "net/yrhttpstatus.h"

namespace {

// The page shows kMaxBodyBytes shifted right by 20, so this assert makes sure no remainder below a
// MiB is dropped and the stated limit is the real one.
static_assert(yrhttp::kMaxBodyBytes % (1 << 20) == 0, "the page names the limit in MiB");

// One plain sentence on what went wrong, for the user who sees the page.
std::string explanation(int32_t status) {
  switch (status) {
    case 400: return "The request could not be read.";
    // A 413 can come from either body limit, the byte size or the form field count, so the
    // sentence names both.
    case 413:
      return "The upload is larger than the limit of " +
             std::to_string(yrhttp::kMaxBodyBytes >> 20) + " MiB or holds more than " +
             std::to_string(yrhttp::kMaxFormFields) + " form fields.";
    case 431:
      return "The request header is larger than the limit of " +
             std::to_string(yrhttp::kMaxHeaderBytes) + " bytes.";
    case 500: return "The server could not answer this request.";
    case 501: return "The server does not handle this kind of request.";
    case 503: return "The server is busy. Please try again in a moment.";
    default: return "The request could not be answered.";
  }
}

}  // namespace

std::string yr_error_page(int32_t status) {
  std::string title = "Error 404 - not found";
  std::string text = "<h1>Error 404 - not found</h1>The requested page was not found or the "
                     "project was timed out.";
  if (status != 404) {
    title = "Error " + std::to_string(status) + " - " + error_reason(status);
    text = "<h1>" + title + "</h1>" + explanation(status);
  }
  return YRHTML_ErrorMsg404(title, text, "/", "Startseite").ToString();
}
