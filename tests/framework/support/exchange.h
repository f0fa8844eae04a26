#pragma once
// One request's records, as a connection's worker holds them, for tests that
// hand requests to a context without a server.

#include <chrono>
#include <map>
#include <string>

#include "net/yrinheader.h"
#include "net/yroutheader.h"

class YRHTMLStartKontext;

struct Exchange {
  /// The target's query becomes the parameters (a POST's form fields are given).
  explicit Exchange(const std::string& target, int32_t methodCode = 0,
                    const std::map<std::string, std::string>& fields = {});
  /// Waits for the context to complete the response.
  bool Answered(std::chrono::milliseconds limit = std::chrono::seconds(60));
  /// Runs the context's handler for the method on this thread.
  void AnswerBy(YRHTMLStartKontext& context);

  YRHTMLinHeader in;
  YRHTMLoutHeader out;
};
