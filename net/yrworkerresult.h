#pragma once
// What a connection's worker hands to the server jobs: the frimoid of a
// request just read, or the context bookkeeping of a response just taken.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/yroutheader.h"


struct YRWorkerResult {
  YRWorkerResult() = default;
  YRWorkerResult(const YRWorkerResult&) = delete;
  YRWorkerResult& operator=(const YRWorkerResult&) = delete;
  /// Deletes a context that nobody has taken over.
  ~YRWorkerResult() { delete context; }

  /// The request's "frimoid" parameter (may be empty).
  std::string frimoid;
  /// Frimoids under which the context below is to be registered.
  std::map<std::string, int32_t> ids;
  /// A context handed over by the response; owned until taken (set to null).
  YRRequestContext* context = nullptr;
  /// Frimoids to remove from the registry.
  std::vector<std::string> dropList;
};
