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
/// A connection attempt to an address that does not answer gives up after this long.
constexpr int32_t kConnectTimeoutMs = 10000;
/// A flush looks at its deadline at least this often while it waits to write.
constexpr int32_t kWritablePollMs = 500;
/// Capacities the server and the client give every connection.
constexpr uint32_t kConnectionBufferBytes = 8192;

}  // namespace yrnet
