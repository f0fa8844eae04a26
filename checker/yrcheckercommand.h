#pragma once
// What the checker page does for each of its commands: check a document
// fetched by address ("loadurl") or uploaded ("loadfile") and answer the
// rebuilt page, answer the uploaded document to the page's frame
// ("/kolvey-localfile.html"), or answer the page with an empty check.

#include <cstdint>
#include <string>

#include "foundation/yrsharedtext.h"
#include "net/yrinheader.h"
#include "net/yroutheader.h"

class YRHTMLStartKontextN;

/// What a command left the page showing.
enum class YRShownResult {
  /// The frame's document was answered; the page is unchanged.
  kNone,
  /// The page was answered without a new document.
  kEarlier,
  /// The page was answered with the check (or the refusal) of a new document.
  kNew,
};

/// The page's elements are found by their ids: the address box "idurltext",
/// the result line "ctildrslt" and the analysis area "cifrmdsply".
/// `lastSource` and `lastSourceIsUrl` are what the page keeps of the last
/// document for its frame: its address, or the uploaded text itself, which
/// the frame is told to read in `lastSourceCharset`. `lastSourceNumber` grows
/// whenever they change; the frame's address names it, and a frame that names
/// another is answered a note instead of a document.
/// A check waits its turn while the documents being checked at once would
/// exceed yrchecker::kMaxBytesCheckedAtOnce.
YRShownResult run_checker_command(YRHTMLStartKontextN& page, YRSharedText& lastSource,
                                  bool& lastSourceIsUrl, std::string& lastSourceCharset,
                                  uint64_t& lastSourceNumber, YRHTMLinHeader& in,
                                  YRHTMLoutHeader& out, const std::string& command);

/// The page no longer shows its last result: its result line says so and
/// that the document is to be checked again; the analysis area and an
/// uploaded document are given up. Memory that runs out costs only the notice.
void drop_checker_result(YRHTMLStartKontextN& page, YRSharedText& lastSource,
                         bool& lastSourceIsUrl, uint64_t& lastSourceNumber);
