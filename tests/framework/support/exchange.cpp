/*
 * Builds one request's in and out headers from a target string and passes them to a context's GET,
 * POST or other handler on the calling thread. Answered then polls until the out header is ready,
 * for handlers that complete the response later.
 */
#include "framework/support/exchange.h"

#include <thread>

#include "framework/yrkontext.h"
#include "net/yrresponsestate.h"

Exchange::Exchange(const std::string& target, int32_t methodCode,
                   const std::map<std::string, std::string>& fields) {
  in.methodCode = methodCode;
  in.requestTarget = target;
  // The query is parsed first, so given form fields then override query parameters of the same
  // name.
  in.ParseQuery();
  for (const auto& [name, value] : fields) in.parameters[name] = value;
  // Example: "/a/b.html?x=1" gives the path "/a/b.html", the directory "/a" and the file name
  // "b.html"; a path without a slash becomes both directory and file name, because npos + 1 wraps
  // to 0.
  in.path = target.substr(0, target.find('?'));
  const size_t slash = in.path.rfind('/');
  in.directory = in.path.substr(0, slash);
  in.fileName = in.path.substr(slash + 1);
  out.Reset(nullptr);
}

bool Exchange::Answered(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Polls every millisecond and gives false once the limit passes without a ready response.
  while (!yr_response_ready(out)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Exchange::AnswerBy(YRHTMLStartKontext& context) {
  // Code 0 goes to the GET handler, 1 to the POST handler, and any other value to _HTMLFrimoIN.
  switch (in.methodCode) {
    case 0:
      context._HTMLGetIN(in, out);
      break;
    case 1:
      context._HTMLPostIN(in, out);
      break;
    default:
      context._HTMLFrimoIN(in, out);
      break;
  }
}
