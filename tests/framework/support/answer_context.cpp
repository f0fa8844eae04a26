/*
 * Provides a user context whose only work function, "/answer", puts the caller's bytes into the
 * response, a factory that makes such contexts, and a generator of test bytes. Both the factory
 * and the work function capture the answer string by reference, so that string has to stay alive
 * for as long as contexts can answer.
 */
#include "framework/support/answer_context.h"

#include "framework/yrstartkontext.h"
#include "net/yrapplication.h"
#include "net/yroutheader.h"

namespace {

class AnsweringContext : public YRHTMLStartKontextN {
 public:
  AnsweringContext(YRFrimoApplication* application, const std::string& answer)
      : YRHTMLStartKontextN(application, 1, "answering", application->Options(), nullptr, "",
                            [](YRHTMLStartKontextN*, YRFrimoApplication*) { return nullptr; }) {
    workFunctions["/answer"] = [&answer](YRHTMLStartKontextN*, YRHTMLinHeader&,
                                         YRHTMLoutHeader& out, std::string) {
      // The response gets a pointer into the caller's string, with the length narrowed to
      // uint32_t.
      out.SetContentBytes(answer.data(), static_cast<uint32_t>(answer.size()));
    };
  }
};

}  // namespace

YRContextFactory answering_context_factory(const std::string& answer) {
  return [&answer](YRHTMLStartKontextN*, YRFrimoApplication* application) {
    return new AnsweringContext(application, answer);
  };
}

std::string answer_bytes(size_t size) {
  std::string bytes(size, '\0');
  // Each byte steps by 31, and i / 977 adds one more every 977 bytes, so the sequence shifts over
  // the length.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 977);
  return bytes;
}
