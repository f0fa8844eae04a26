#pragma once
// The fetch of a document that the user names by address, through the
// system's HTTP client. Only http addresses are fetched: a file address
// would show the server's own files to the browser.

#include <cstdint>
#include <string>

#include "checker/yrcheckerlimits.h"

struct YRFetchedDocument {
  /// The document in UTF-8 (read in the encoding that it or its Content-Type
  /// declares) up to its first zero byte; after a failed transfer, the text
  /// that says so.
  std::string content;
  /// The client's record of the exchange.
  std::string exchangeLog;
  /// Why there is nothing to check (refused address, fetch that could not
  /// start, document too large); empty when there is.
  std::string refusal;
  /// The transfer ended without a failure: the browser may load the address itself.
  bool loaded = false;
};

/// Fetches the address, waiting on its connection, for at most `seconds`
/// (whole seconds, as the clock counts them) or until the server stops.
YRFetchedDocument fetch_document(const std::string& address,
                                 int64_t seconds = yrchecker::kFetchSeconds);
