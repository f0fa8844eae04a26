#pragma once
// Bounds of one check, each with its reason.

#include <cstdint>

#include "net/yrhttpclient.h"

namespace yrchecker {

/// A fetch that has not ended after this many whole seconds is checked with
/// what has arrived, so one slow server cannot hold the page for longer.
constexpr int64_t kFetchSeconds = 39;
/// The largest document checked, fetched or uploaded: it is held in memory
/// several times over while it is parsed and written back.
constexpr uint32_t kMaxDocumentBytes = yrclient::kMaxDocumentBytes;
/// The documents being checked at once, of all pages together: a check holds
/// its document many times over (some GB for a page of the largest size), so
/// two of the largest at most; a check beyond waits its turn.
constexpr uint64_t kMaxBytesCheckedAtOnce = 2 * uint64_t{kMaxDocumentBytes};
/// The results that the pages keep for their later views, of all pages
/// together: a result takes about 14 times its document and stays until its
/// page expires, so a few users could otherwise pin many GB. Past this, the
/// results of the pages idle longest are dropped.
constexpr uint64_t kMaxKeptResultBytes = uint64_t{512} << 20;
/// The parse tree of a smaller document is too small to hand back before
/// its listing is written: asking what lies freed costs a small check more
/// than that would save.
constexpr uint32_t kTreeHandBackDocumentBytes = 1 << 20;
/// Only this many first bytes decide whether a text is HTML.
constexpr uint32_t kHtmlMarkerWindow = 2000;

}  // namespace yrchecker
