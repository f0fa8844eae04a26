#pragma once
// Sizes and time-outs of request reading, response sending and CGI programs,
// each with the reason it exists.

#include <cstddef>
#include <cstdint>

namespace yrhttp {

/// A header not ended within this many bytes is refused (431): it is either
/// garbage or an attempt to make the server buffer without end.
constexpr uint32_t kMaxHeaderBytes = 8000;
/// Header lines after this many are ignored.
constexpr uint32_t kMaxHeaderLines = 100;
/// A body announced larger than this is refused (413); the whole body is held
/// in memory, and uploads of checked documents are far smaller.
constexpr int64_t kMaxBodyBytes = 32 * 1024 * 1024;
/// A form that would make more fields is refused (413): every field costs
/// map entries, so a body of separators alone could fill memory.
constexpr uint32_t kMaxFormFields = 10000;
/// User contexts kept at once: each visit of "/" makes one (about 22 KiB with
/// the checker's page), so without a bound a single client fills memory long
/// before the first one expires. At the limit the one idle longest goes.
constexpr size_t kMaxUserContexts = 10000;
/// While an answer is pending, no more than this of what the peer sends next
/// is read (unless a whole next header came sooner); the rest waits in TCP.
constexpr uint32_t kMaxUnreadInputBytes = 64 * 1024;
/// Bounds of the idle time a request may ask for with "Keep-Alive".
constexpr int32_t kMinKeepAliveSeconds = 1;
constexpr int32_t kMaxKeepAliveSeconds = 86400;
/// A body copied through the output (an answer in memory, or a file over
/// TLS or no larger than this) goes in pieces of this size, so a large file
/// never sits in memory whole and a large answer is never copied whole.
constexpr uint32_t kFileChunkBytes = 20480;
/// A file body sent straight from the file goes in pieces of this size;
/// between pieces the connection's next request may be read ahead.
constexpr uint64_t kFileSendPieceBytes = 4 * 1024 * 1024;
/// The bodies that answers in flight hold together (a body that several
/// connections send counts once): a reader may take nothing for a minute,
/// and the page of a large check is some hundred MB, so a few hundred
/// connections would otherwise hold GBs. Past it a new large answer is
/// refused with 503; an answer while nothing else is in flight always goes.
constexpr uint64_t kMaxAnswerBytesInFlight = uint64_t{512} << 20;
/// Answers no larger than this are never refused.
constexpr uint64_t kAnswerAlwaysSentBytes = 64 * 1024;
/// A CGI program running longer is killed with its process group.
constexpr int32_t kCgiTimeLimitMs = 30000;
/// CGI output beyond this is cut off (and the program killed).
constexpr uint32_t kCgiMaxOutputBytes = 32 * 1024 * 1024;
/// One read of CGI output.
constexpr uint32_t kCgiReadBytes = 65535;
/// The CGI pipes are polled this often, so the time limit is noticed.
constexpr int32_t kCgiPollMs = 20;

}  // namespace yrhttp
