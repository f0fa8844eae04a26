#pragma once
// Sizes and time-outs of the socket layer and the buffered connections, in
// one place so that their reasons stay next to them.

#include <cstdint>

namespace yrnet {

/// One transport read lands here before it joins the input buffer.
constexpr uint32_t kReadAreaBytes = 4096;
/// A receive waits at most this long for input, so no job blocks for long.
constexpr int32_t kReceivePollMs = 500;
/// A read only happens after a poll this short said the socket is readable.
constexpr int32_t kReadyPollMs = 1;
/// A fresh connection that stays silent this long is given up.
constexpr int32_t kFirstDeadlineSeconds = 60;
/// A write to a peer that stopped reading gives up after this long.
constexpr int32_t kSendTimeoutMs = 10000;
/// A browser that the server answers may take no byte for this long before
/// its connection is given up. It reads a large result only as fast as it
/// lays it out, and stops reading while it does: the 183 MB result of a
/// 16 MiB page comes in at about 0.4 MB/s, with pauses past 10 s. 60 s (as
/// nginx's send time-out) lets it read on; one that never reads still frees
/// its worker and its answer.
constexpr int32_t kReaderStallMs = 60000;
/// A connection attempt to an address that does not answer gives up after this long.
constexpr int32_t kConnectTimeoutMs = 10000;
/// A wait until a socket can write (a flush, a connect) looks at least this
/// often at its deadline and whether its job is to end.
constexpr int32_t kWritablePollMs = 500;
/// A connection closed after an answer while its peer may still be sending
/// (a refused upload) first reads and drops what comes: closed with bytes
/// unread, it would be reset, and the peer would lose the answer. For at
/// most this long, this many bytes, and this long without a byte.
constexpr int32_t kLingerMs = 30000;
constexpr uint64_t kLingerBytes = 64 * 1024 * 1024;
constexpr int32_t kLingerSilenceMs = 5000;
/// What lingering reads at once.
constexpr uint32_t kLingerReadBytes = 65536;
/// Capacities the server and the client give every connection.
constexpr uint32_t kConnectionBufferBytes = 8192;

}  // namespace yrnet
