/*
 * Runs each checker command, then records in the shared kept-results table what the page now
 * holds. A new result is kept and may make other pages drop theirs through
 * _drop_result_unless_busy; a re-view is only recorded. Freed memory is given back whenever
 * something was dropped.
 */
#include "checker/yrcheckercommand.h"
#include "checker/yrcheckerpage.h"
#include "checker/yrcheckerpageresults.h"
#include "foundation/yrmemoryreuse.h"

void YRHTMLKontextKolveWEBbase::CheckerHandler(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                               std::string command) {
  const YRShownResult shown =
      run_checker_command(*this, lastSource, lastSourceIsUrl, lastSourceCharset, lastSourceNumber,
                          in, out, command);
  // A frame answer leaves the page unchanged, so there is nothing to recount.
  if (shown == YRShownResult::kNone) return;
  // What the page keeps: the page as answered, and an uploaded document for its frame.
  const uint64_t keptBytes = out.Body().size() + (lastSourceIsUrl ? 0 : lastSource.Size());
  YRKeptResults& results = kept_checker_results();
  const int dropped =
      shown == YRShownResult::kNew
          ? results.Keep(this, keptBytes, [this] { return _drop_result_unless_busy(); })
          : results.Viewed(this, keptBytes);
  if (dropped > 0) give_back_freed_memory();
}
