#pragma once
// What the checker page does for each of its commands: check a document
// fetched by address ("loadurl") or uploaded ("loadfile") and answer the
// rebuilt page, answer the uploaded document to the page's frame
// ("/kolvey-localfile.html"), or answer the page with an empty check.

#include <string>

#include "net/yrinheader.h"
#include "net/yroutheader.h"

class YRHTMLStartKontextN;

/// The page's elements are found by their ids: the address box "idurltext",
/// the result line "ctildrslt" and the analysis area "cifrmdsply".
/// `lastSource` and `lastSourceIsUrl` are what the page keeps of the last
/// document for its frame: its address, or the uploaded text itself.
/// A check waits its turn while the documents being checked at once would
/// exceed yrchecker::kMaxBytesCheckedAtOnce.
void run_checker_command(YRHTMLStartKontextN& page, std::string& lastSource,
                         bool& lastSourceIsUrl, YRHTMLinHeader& in, YRHTMLoutHeader& out,
                         const std::string& command);
