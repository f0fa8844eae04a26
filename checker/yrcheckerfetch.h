#pragma once
// The fetch of a document that the user names by address, through the
// system's HTTP client. Only http addresses are fetched: a file address
// would show the server's own files to the browser.

#include <cstdint>
#include <string>

#include "checker/yrcheckerlimits.h"

struct YRFetchedDocument {
  /// The document in UTF-8 (read in the encoding that it or its Content-Type
  /// declares), whole as an upload of the same bytes is; empty when refused.
  std::string content;
  /// The client's record of the exchange.
  std::string exchangeLog;
  /// Why there is nothing to check, in the user's words: a refused address,
  /// a fetch that could not start, and every fetch that did not end with a
  /// whole answer of a status that brings the document (2xx but 204, 205,
  /// 206 and 226) and a document in it; empty when there is.
  std::string refusal;
  /// The document came whole: the browser may load the address itself.
  bool loaded = false;
};

/// Fetches the address, waiting on its connection, for at most `seconds`
/// (whole seconds, as the clock counts them) or until the server stops.
YRFetchedDocument fetch_document(const std::string& address,
                                 int64_t seconds = yrchecker::kFetchSeconds);
